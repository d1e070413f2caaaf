#pragma once

// The transit network over the map, in its four layers from the bottom up:
// depots, lines, stops and the preview (the candidate stop or depot of a
// build tool and the line being drawn with the line tool: its route so far
// and its stops numbered in tapping order). The items themselves are drawn
// by the depot, line and stop painters.
//
// Depots, lines and stops lie in the map's tiles (MapTiles), which are drawn
// off the GUI thread from looks this painter copies out of the network (see
// OverlayScene). Once a frame it works out which items look different since
// the last frame and hands their map areas to the tiles: a stop's look is
// made again when the stop's revision moved on since it was drawn, the
// marker scale changed or what the clock moves (its marks and rings, which
// are worked out every frame) looks different, and kept when the new look is
// the one drawn; a depot's is made again when its revision or its layer's
// moved on, the marker scale changes or a new half game hour moves its works;
// a line's when the line announces a change. The painter keeps what it drew
// and never writes into the network. Riders come and go at stops nearly
// every frame at high speed, so a stop's own area is the common change.
// Progress rings move only every half game hour, so every tile a stop spans
// shows the same moment. The preview changes with every move of a build tool
// and is drawn over the tiles each frame.

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/signal.h"
#include "transit/transit_network.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/overlay_scene.h"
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
    static constexpr double MARK_PERIOD_MINUTES = 30.0;
    static constexpr double MARKER_REACH = StopPainter::MARKER_REACH;
    static constexpr double PLATFORM_REACH = StopPainter::PLATFORM_REACH;
    // Device pixels beyond the screen the preview's picture reaches, so that
    // a pan need not draw it again at once.
    static constexpr int PREVIEW_REACH = 512;

    NetworkPainter() = default;
    NetworkPainter(const NetworkPainter&) = delete;  // the lines' change listeners hold it
    NetworkPainter& operator=(const NetworkPainter&) = delete;

    // The drawing scale of stop markers and depot badges: 1 keeps their own
    // size (the default); the view grows them when zoomed out. A scale that
    // is not a positive number counts as 1. Every marker is drawn again at
    // the next collect_changes.
    void set_marker_scale(double scale);
    double marker_scale() const { return _marker_scale; }

    // What changed since the last call, as map areas to draw again, added to
    // `areas`; the first call for a network gives every item. Call it once a
    // frame.
    void collect_changes(const TransitNetwork& network, double now_minutes,
                         std::vector<Rect2>& areas);
    // The looks the last collect_changes took, into a scene.
    void fill_scene(OverlayScene& scene) const;
    // Depots, lines (the selected one on top) and stops that reach into
    // `area`, as the last collect_changes took them; the painter's transform
    // takes map points to its device.
    void draw(QPainter& painter, const Rect2& area);
    // The preview layer over everything below it, for the view (the painter
    // works in view pixels).
    // `tint`: the light of the hour, as the map's tiles have it baked in.
    void paint_preview(QPainter& painter, const CityViewport& view, const TransitNetwork& network,
                       double now_minutes, const TintLevels& tint = {});

    // The line being drawn, with the painter's current transform as map
    // coordinates: the route so far when it has two points or more, then a
    // numbered disc on each tapped stop.
    static void paint_pending(QPainter& painter, std::span<Stop* const> stops,
                              std::span<const Vec2> path);
    // Map rectangles holding everything drawn of a stop, a line's route and the pending line.
    static Rect2 stop_bounds(const Stop& stop, double marker_scale = 1.0);
    static Rect2 route_bounds(const TransitLine& line);
    static Rect2 pending_bounds(std::span<Stop* const> stops, std::span<const Vec2> path);

private:
    using Layer = TransitNetwork::Layer;

    // One drawn item: which it is (its owner block, so a new item at a freed
    // address is told apart), the revision of it that was drawn and its look.
    template <class T, class Look>
    struct Drawn {
        std::weak_ptr<T> item;
        T* raw = nullptr;  // only to find the record again; `item` says whether it is the same
        std::uint64_t revision = 0;
        std::shared_ptr<const Look> look;
        Rect2 bounds;
        bool marked = false;  // showed works in progress
    };
    struct DrawnLine : Drawn<TransitLine, LineLook> {
        std::shared_ptr<bool> changed;  // set by the line's change listener
        Connection listener;
    };

    void _collect_depots(const TransitNetwork& network, double now, bool all, bool period_moved,
                         std::vector<Rect2>& areas);
    void _collect_lines(const TransitNetwork& network, bool all, std::vector<Rect2>& areas);
    void _collect_stops(const TransitNetwork& network, double now, double marks_at,
                        std::vector<Rect2>& areas);
    bool _revised(const TransitNetwork& network, TransitNetwork::Layer layer);

    // The preview as last drawn, and the picture it was drawn into. Which
    // candidate it shows is told by the preview layer's revision, which moves
    // on whenever another candidate is shown; what the depot candidate looks
    // like by its own revision.
    struct PreviewPicture {
        double scale = 0.0;
        std::uint64_t revision = 0;
        std::optional<StopLook> stop;
        bool depot = false;
        std::uint64_t depot_revision = 0;
        std::vector<std::optional<Vec2>> pending;  // where the tapped stops' numbers stand
        std::vector<Vec2> path;
        double marker_scale = 0.0;
        TintLevels tint;
        QImage image;
        QRect pixels;  // the scaled map's device pixels it covers
        bool same_look(const PreviewPicture& drawn) const;
    };

    StopPainter _stop_painter;  // draws the preview's markers and keeps their catchment pictures
    PreviewPicture _preview;
    OverlayKit _kit;  // draws the items for draw()
    const TransitNetwork* _network = nullptr;
    std::array<std::uint64_t, TransitNetwork::LAYER_COUNT> _revisions{};
    double _mark_period = -1.0;
    double _marker_scale = 1.0;
    double _drawn_scale = 0.0;  // the marker scale of the last collect_changes
    std::vector<Drawn<Depot, DepotLook>> _depots;
    std::vector<DrawnLine> _lines;
    std::vector<Drawn<Stop, StopLook>> _stops;
};
