#pragma once

// The map tools of the game scene. The HUD shows the build panel by tool, so
// the order is fixed.

enum class Tool : int { BROWSE = 0, BUILD_STOP, BUILD_LINE, EDIT_ROUTE, BUILD_INFRA, BUILD_DEPOT };

inline constexpr int TOOL_COUNT = 6;
