#pragma once

// The track, wire and switch tool: taps plan road edges (track or wire) or
// junctions (switches) in the track-and-wire component, in build or removal
// mode; the build panel shows the plan's figures after every change, and
// confirm pays and starts the works. A plan that changed since its figures
// were shown (money, works started, a road gone) is shown again instead of
// being built, so the player always confirms the figures that are paid.

#include <optional>

#include "game/game_hud.h"
#include "game/tools/map_tool.h"

class InfraTool final : public MapTool {
public:
    using MapTool::MapTool;

    void activate() override { _shown.reset(); }
    void deactivate() override { _shown.reset(); }
    void tap(Vec2 point) override;
    void confirm() override;
    void follow_money() override;

    void choose_track_layout(Infrastructure::TrackChoice choice);
    void choose_removal(bool on);

    // The figures of the plan as it stands now.
    InfraPlanSummary summary() const;

private:
    void _tap_switch(Vec2 point);
    void _tap_edge(Vec2 point);
    void _show_refusal(const Infrastructure::PlanResult& result);
    void _show_summary();

    std::optional<InfraPlanSummary> _shown;  // what the build panel shows
    bool _shown_affordable = false;          // whether the money covered it then
};
