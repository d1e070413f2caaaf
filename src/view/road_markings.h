#pragma once

// Where the paint goes on a road: the dashed centre line of a two-way street,
// the arrows of one-way streets and roundabouts, the grass median of an
// avenue with its edge lines and lane separators. Everything is laid on the
// trimmed centre line (junction discs carry no markings) and given in map
// coordinates, so the drawing only has to outline and fill it once.

#include <array>
#include <span>
#include <vector>

#include "platform/geometry.h"

class RoadEdge;

struct RoadMarkingSet {
    std::vector<std::vector<Vec2>> median_strips;  // grass, MEDIAN_STRIP_WIDTH wide
    std::vector<std::vector<Vec2>>
        thin_lines;  // solid and dashed avenue lines, THIN_LINE_WIDTH wide
    std::vector<std::vector<Vec2>> centre_dashes;  // CENTRE_LINE_WIDTH wide
    std::vector<std::array<Vec2, 3>> arrows;       // tip, then the two base corners
};

class RoadMarkings {
public:
    static constexpr double DASH_LENGTH = 10.0;
    static constexpr double DASH_GAP = 10.0;
    static constexpr double CENTRE_LINE_WIDTH = 2.0;
    static constexpr double THIN_LINE_WIDTH = 1.5;
    static constexpr double MEDIAN_INSET = 2.0;  // the grass stops short of the median's edge lines
    static constexpr double ARROW_FIRST = 40.0;
    static constexpr double ARROW_SPACING = 90.0;
    static constexpr double ARROW_END_CLEARANCE = 20.0;
    static constexpr double ARROW_DIRECTION_SPAN =
        4.0;  // local direction from this far behind to this far ahead
    static constexpr double ARROW_TIP = 6.0;
    static constexpr double ARROW_BACK = 3.0;
    static constexpr double ARROW_HALF_WIDTH = 3.5;

    // The markings of one edge; none when its trimmed line has fewer than two points.
    static RoadMarkingSet of_edge(const RoadEdge& edge);
    // Adds the markings of one edge to `out`.
    static void add_edge(const RoadEdge& edge, RoadMarkingSet& out);

    // The dashes of a line: `dash` long with `gap` between, the first
    // starting at the first point, the pattern running on across corners (a
    // dash that meets a corner bends with the line).
    static std::vector<std::vector<Vec2>> dashed(std::span<const Vec2> line,
                                                 double dash = DASH_LENGTH, double gap = DASH_GAP);
    // Direction arrows from ARROW_FIRST, every ARROW_SPACING, while short of
    // the end by more than ARROW_END_CLEARANCE.
    static std::vector<std::array<Vec2, 3>> arrows(std::span<const Vec2> line);
};
