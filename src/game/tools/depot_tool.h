#pragma once

// The depot tool: a tap proposes a depot of the chosen kind on the lot
// there, with its land, demolition and compensation; confirm buys and
// builds it and follows its construction.

#include <optional>

#include "game/tools/map_tool.h"
#include "transit/transit_network.h"

class DepotTool final : public MapTool {
public:
    using MapTool::MapTool;

    void deactivate() override { _cancel(); }
    void tap(Vec2 point) override;
    void confirm() override;
    void follow_money() override;
    std::optional<Mark> mark() const override;

private:
    void _cancel();

    std::optional<DepotCandidate> _candidate;  // only one that carries a depot
};
