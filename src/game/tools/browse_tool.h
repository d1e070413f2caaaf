#pragma once

// The browse tool: a tap selects what lies under it, first hit wins: a
// vehicle's bubble, a stop, a depot, a running vehicle (for its line), a
// line's path, then the district (or nothing, which closes the sheet).

#include "game/tools/map_tool.h"

class BrowseTool final : public MapTool {
public:
    using MapTool::MapTool;
    void tap(Vec2 point) override;
};
