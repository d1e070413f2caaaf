#pragma once

// The new-line tool: taps pick stops in order (a second tap on a picked
// stop takes it out again), the network draws the route through them, and
// confirm makes the line from two stops or more.

#include <memory>
#include <string>
#include <vector>

#include "game/tools/map_tool.h"

class Stop;

class LineTool final : public MapTool {
public:
    using MapTool::MapTool;

    void activate() override { _pending.clear(); }
    void deactivate() override;
    void tap(Vec2 point) override;
    void confirm() override;

    // The picked stops that still exist, in order.
    std::vector<Stop*> pending() const;

private:
    void _hand_over();
    std::string _no_route_key() const;

    std::vector<std::weak_ptr<Stop>> _pending;
};
