#pragma once

// The routes of the transit lines over the map: the translucent route band
// (wider and underlaid in white when the line is selected), the direction
// arrows, the turning points of trams and, while the route is edited, the
// waypoint handles.
//
// A route is a long translucent anti-aliased stroke, which the raster engine
// splits over its thread pool at a high fixed cost; the routes lie in the
// map's tiles and are drawn again only where a line changed (NetworkPainter).

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/geometry.h"

class QPainter;
class TransitLine;

// Everything a line's route shows, copied out of the line (the map's tiles
// are drawn from it on any thread).
struct LineLook {
    std::vector<Vec2> path;
    std::vector<Vec2> reversal_points;
    std::vector<Vec2> handles;       // the waypoints, while the route is edited
    std::uint32_t color = 0xffffff;  // 0xRRGGBB
    bool selected = false;
};

class LinePainter {
public:
    static constexpr double SELECTED_WIDTH_FACTOR = 1.8;
    static constexpr double UNDERLAY_EXTRA = 4.0;
    static constexpr double ROUTE_ALPHA = 0.9;
    static constexpr double UNDERLAY_ALPHA = 0.75;
    static constexpr double HANDLE_RADIUS = 9.0;
    static constexpr double HANDLE_INNER_RADIUS = 5.0;
    static constexpr std::size_t CHUNK_POINTS = 32;

    // One direction arrow: the start of the path segment it sits on and the
    // unit direction of that segment.
    struct Arrow {
        Vec2 point;
        Vec2 direction;
    };

    // Drawn width of the route.
    static double route_width(const TransitLine& line);
    static double route_width(const LineLook& look);
    static LineLook look_of(const TransitLine& line);
    // A map rectangle holding everything a look draws.
    static Rect2 bounds(const LineLook& look);
    // Where the arrows go: walking the segments, each time the summed length
    // reaches `spacing` on a segment of some length, at that segment's start.
    static std::vector<Arrow> arrow_marks(std::span<const Vec2> path, double spacing);
    // The arrow colour: white on a selected line, else the line colour halfway to white.
    static std::uint32_t arrow_color(const TransitLine& line);
    static std::uint32_t arrow_color(std::uint32_t color, bool selected);

    // One line with the painter's current transform as map coordinates. With
    // a picture area (map pixels) the route is stroked in fixed stretches of
    // CHUNK_POINTS points, only those near the area: Qt strokes a wide
    // translucent polyline whole even where the clip throws it away, and
    // routes run across the map. The stretches do not depend on the area, so
    // a picture mended in parts, or moved, equals one drawn whole even where
    // the route crosses itself. A mend strokes the stretches that reach it.
    static void paint_line(QPainter& painter, const TransitLine& line,
                           const Rect2* picture = nullptr, const Rect2* mend = nullptr);
    static void paint_line(QPainter& painter, const LineLook& line, const Rect2* picture = nullptr,
                           const Rect2* mend = nullptr);
    // The runs of consecutive path points whose segments come within `margin`
    // of the area, each as [first, last] indices; the whole path without an area.
    static std::vector<std::pair<std::size_t, std::size_t>> runs_near(std::span<const Vec2> path,
                                                                      const Rect2* area,
                                                                      double margin);
};
