#pragma once

// The routes of the transit lines over the map: the translucent route band
// (wider and underlaid in white when the line is selected), the direction
// arrows, the turning points of trams and, while the route is edited, the
// waypoint handles.
//
// A route is a long translucent anti-aliased stroke, which the raster engine
// splits over its thread pool at a high fixed cost, so the layer is painted
// into a picture and copied while nothing changes. It is painted afresh when
// a watched line announces a change, the list of lines or the zoom changes,
// or the view pans past the picture's margin.

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "view/city_viewport.h"
#include "view/stop_painter.h"

class QPainter;
class TransitLine;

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

    LinePainter() = default;
    LinePainter(const LinePainter&) = delete;  // the change listeners hold this painter
    LinePainter& operator=(const LinePainter&) = delete;

    // Drawn width of the route.
    static double route_width(const TransitLine& line);
    // Where the arrows go: walking the segments, each time the summed length
    // reaches `spacing` on a segment of some length, at that segment's start.
    static std::vector<Arrow> arrow_marks(std::span<const Vec2> path, double spacing);
    // The arrow colour: white on a selected line, else the line colour halfway to white.
    static std::uint32_t arrow_color(const TransitLine& line);

    // Paints the lines with screen = map * zoom + offset; the painter holds no
    // transform of its own. Uses the layer picture while nothing changed.
    void paint(QPainter& painter, const CityViewport& view, std::span<TransitLine* const> lines);
    void invalidate() { _valid = false; }
    bool last_paint_redrew() const { return _redrew; }

    // One line with the painter's current transform as map coordinates. With
    // a picture area (map pixels) the route is stroked in fixed stretches of
    // CHUNK_POINTS points, only those near the area: Qt strokes a wide
    // translucent polyline whole even where the clip throws it away, and
    // routes run across the map. The stretches do not depend on the area, so
    // a picture mended in parts, or moved, equals one drawn whole even where
    // the route crosses itself. A mend strokes the stretches that reach it.
    static void paint_line(QPainter& painter, const TransitLine& line, const Rect2* picture = nullptr,
                           const Rect2* mend = nullptr);
    // The runs of consecutive path points whose segments come within `margin`
    // of the area, each as [first, last] indices; the whole path without an area.
    static std::vector<std::pair<std::size_t, std::size_t>> runs_near(std::span<const Vec2> path, const Rect2* area,
                                                                       double margin);

private:
    void _watch(std::span<TransitLine* const> lines);

    LayerPicture _picture;
    std::vector<const TransitLine*> _drawn;
    std::vector<Connection> _connections;
    bool _valid = false;
    bool _redrew = false;
};
