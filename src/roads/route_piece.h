#pragma once

// The stretch of one lane that a route drives. Distances are the lane's own,
// from its first point.

#include <algorithm>

class Lane;

struct RoutePiece {
    Lane* lane = nullptr;
    double from = 0.0;
    double to = 0.0;
    bool reverse = false;  // a tram reversal arc

    double length() const { return std::max(to - from, 0.0); }
};
