#pragma once

// The route editor of one line: a tap near a waypoint removes it, a tap on
// a stop toggles it on the line (unless a new stop fits the tap better, which
// is then proposed and joins the line once built), and a drag of the route
// bends it through a new waypoint. Done selects the line again.

#include <memory>
#include <optional>

#include "game/tools/map_tool.h"
#include "game/tools/route_drag.h"
#include "game/tools/stop_site.h"

class Stop;
class TransitLine;

class RouteTool final : public MapTool {
public:
    explicit RouteTool(Game& game) : MapTool(game), _site(game) {}

    // Takes the line to edit; called right after the tool became active.
    void start(const std::shared_ptr<TransitLine>& line);
    TransitLine* line() const;

    void deactivate() override;
    bool press(Vec2 point) override;
    void move(Vec2 point) override;
    void release(Vec2 point) override;
    void tap(Vec2 point) override;
    void confirm() override;
    bool close() override;
    void follow_money() override { _site.follow_money(); }
    std::optional<Mark> mark() const override { return _site.mark(); }

    std::optional<Vec2> grab_point() const;
    bool has_new_stop() const { return _site.has_site(); }

private:
    bool _new_stop_fits_better(Vec2 point, const Stop& nearby) const;
    void _toggle(Stop& stop);
    void _confirm_new_stop();

    StopSite _site;
    std::weak_ptr<TransitLine> _line;
    std::optional<RouteDrag> _drag;  // the route drag under way
};
