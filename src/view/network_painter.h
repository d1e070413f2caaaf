#pragma once

// The transit network over the map, in its four layers from the bottom up:
// depots, lines, stops and the preview (the candidate stop or depot of a
// build tool and the line being drawn with the line tool: its route so far
// and its stops numbered in tapping order). The items themselves are drawn
// by the depot, line and stop painters.
//
// Each layer is kept in a picture of its own, and the four are kept summed in
// one more, so that a frame in which nothing changed copies a single picture,
// and of that only the tiles that hold anything (copying a translucent
// full-screen picture costs about a millisecond here, so one per layer would
// eat much of the frame). A layer is painted whole when the network moves its
// revision on, its list of items changes, the marker scale or the zoom
// changes. A stop or depot that asks to be drawn again (needs_redraw) is
// mended alone: only the area it covered and covers now is cleared and drawn
// again, with whatever else lies there; riders come and go at stops nearly
// every frame at high speed, so this is the common change. Each new half game
// hour mends the stops and depots that show progress (works, a broken stop).
// A pan past the pictures' margin moves them along and paints only the strip
// it uncovers.

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "transit/transit_network.h"
#include "view/city_viewport.h"
#include "view/stop_painter.h"

class QPainter;

class NetworkPainter {
public:
    static constexpr double PENDING_PATH_WIDTH = 5.0;
    static constexpr double PENDING_OUTER_RADIUS = 13.0;
    static constexpr double PENDING_INNER_RADIUS = 10.5;
    static constexpr std::uint32_t PENDING_DARK = 0x1f2937;  // 0xRRGGBB
    static constexpr int PENDING_FONT_SIZE = 14;
    static constexpr double PENDING_BASELINE_DROP = 5.0;  // map pixels below the sign point
    // View pixels drawn beyond each side of the view.
    static constexpr double MARGIN = LayerPicture::MARGIN;
    static constexpr double MARK_PERIOD_MINUTES = 30.0;
    // Above this many changed areas in a frame, or this share of the picture,
    // the layers concerned are painted whole instead.
    static constexpr std::size_t MAX_REPAINT_AREAS = 24;
    static constexpr double MAX_REPAINT_SHARE = 0.35;
    // How far a stop marker reaches from its sign at marker scale 1 (shelter,
    // riders and their count), and a tram stop's platform beyond that at map scale.
    static constexpr double MARKER_REACH = 64.0;
    static constexpr double PLATFORM_REACH = 74.0;

    // How much of a layer the last paint drew afresh.
    enum class Repaint { NONE, AREAS, WHOLE };

    NetworkPainter() = default;
    NetworkPainter(const NetworkPainter&) = delete;  // the lines' change listeners hold it
    NetworkPainter& operator=(const NetworkPainter&) = delete;

    // Paints the network with screen = map * zoom + offset; the painter holds
    // no transform of its own (view pixels). Clears the redraw requests of
    // the stops and depots it draws.
    void paint(QPainter& painter, const CityViewport& view, const TransitNetwork& network,
               double now_minutes);
    // Draws the current pictures scaled and moved to this view without
    // painting them again, for the frames of a running pinch or wheel zoom;
    // the view's edges the old pictures do not reach stay bare. Paints them
    // first only when there are none at all.
    void paint_stretched(QPainter& painter, const CityViewport& view, const TransitNetwork& network,
                         double now_minutes);
    // Forces every layer to be drawn whole at the next paint.
    void invalidate() { _valid = false; }
    Repaint last_repaint(TransitNetwork::Layer layer) const { return _repainted[_index(layer)]; }
    // Whether the last paint drew any of that layer afresh rather than copying it.
    bool last_paint_redrew(TransitNetwork::Layer layer) const {
        return last_repaint(layer) != Repaint::NONE;
    }

    // The line being drawn, with the painter's current transform as map
    // coordinates: the route so far when it has two points or more, then a
    // numbered disc on each tapped stop.
    static void paint_pending(QPainter& painter, std::span<Stop* const> stops,
                              std::span<const Vec2> path);
    // Map rectangles holding everything drawn of a stop and of the pending line.
    static Rect2 stop_bounds(const Stop& stop);
    static Rect2 pending_bounds(std::span<Stop* const> stops, std::span<const Vec2> path);

private:
    static constexpr std::size_t LAYERS = TransitNetwork::LAYER_COUNT;
    using Layer = TransitNetwork::Layer;
    static constexpr std::size_t _index(Layer layer) { return static_cast<std::size_t>(layer); }

    // What one layer needs this frame: all of it, some areas (map
    // rectangles), or nothing.
    struct Plan {
        bool whole = false;
        std::vector<Rect2> areas;
    };

    // ---- Pictures ----
    bool _covers(const CityViewport& view) const;
    void _new_frame(const CityViewport& view);
    // Moves the pictures into the frame of a view at the same zoom; false
    // when too little of them would stay. Gives the map areas left to paint.
    bool _scroll(const CityViewport& view, std::vector<Rect2>& uncovered);
    // Device pixels of the pictures that a map rectangle touches, clipped to them.
    QRect _pixels_of(const Rect2& area) const;
    Rect2 _area_of(const QRect& pixels) const;
    void _draw_layer(std::size_t layer, const std::optional<QRect>& pixels,
                     const TransitNetwork& network, double now_minutes);
    // `picture` is the map area the layer's picture covers; `area`, when
    // given, the part of it being mended.
    void _draw_items(QPainter& painter, std::size_t layer, const Rect2* area,
                     const TransitNetwork& network, double now_minutes, const Rect2& picture);
    void _composite(const std::optional<QRect>& pixels);
    // Notes which tiles of the summed picture hold anything, within the pixels or all.
    void _scan_tiles(const std::optional<QRect>& pixels);
    void _blit(QPainter& painter, const CityViewport& view) const;
    void _limit(Plan& plan, std::size_t layer) const;

    // ---- What changed ----
    bool _revised(const TransitNetwork& network, Layer layer);
    void _gather(const TransitNetwork& network);
    void _watch_lines();
    Plan _depot_plan(bool whole, bool period_moved, double now_minutes);
    Plan _line_plan(bool whole);
    Plan _stop_plan(bool whole, bool period_moved, double now_minutes);
    Plan _preview_plan(bool whole, bool revised, const TransitNetwork& network);
    void _remember(const TransitNetwork& network, double now_minutes);
    static bool _has_time_mark(const Stop& stop, double now_minutes);
    static bool _preview_shows(const TransitNetwork& network);
    static Rect2 _route_bounds(const TransitLine& line);

    StopPainter _stop_painter;  // draws the markers and keeps their catchment pictures

    // The frame shared by every picture: view pixels from the map origin at the zoom.
    QRect _region;
    double _zoom = 0.0;
    double _ratio = 0.0;
    bool _valid = false;
    std::array<QImage, LAYERS> _layers;  // null while a layer holds nothing
    QImage _sum;
    // The summed picture in square tiles of device pixels, and which of them
    // hold anything: empty tiles (most of the map) are not copied.
    static constexpr int TILE = 128;
    int _tiles_across = 0;
    std::vector<char> _tile_filled;
    std::array<Repaint, LAYERS> _repainted{};

    const TransitNetwork* _network = nullptr;
    std::array<std::uint64_t, LAYERS> _revisions{};
    double _mark_period = -1.0;
    double _marker_scale = 0.0;

    // The network's items this frame, kept between frames so a frame allocates nothing.
    std::vector<Depot*> _depots;
    std::vector<TransitLine*> _lines;
    std::vector<Stop*> _stops;

    // What the pictures show, item by item.
    std::vector<const Depot*> _drawn_depots;
    std::vector<Rect2> _depot_bounds;
    std::vector<char> _depot_works;  // showed works in progress
    std::vector<const TransitLine*> _drawn_lines;
    std::vector<Connection> _line_connections;
    bool _lines_changed = true;
    std::vector<const Stop*> _drawn_stops;
    std::vector<Rect2> _stop_bounds;
    std::vector<char> _stop_marks;  // showed a time mark
    const Stop* _preview_stop = nullptr;
    const Depot* _preview_depot = nullptr;
    std::vector<const Stop*> _pending;
    std::size_t _pending_points = 0;
    Rect2 _preview_bounds;
};
