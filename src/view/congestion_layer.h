#pragma once

// Busy and jammed roads tinted from orange to red. The picture is worked out
// twice a second of real time, so it keeps changing while the game is paused
// and costs nothing in the frames between.
//
// The bands lie in the map's tiles: each new picture tells which roads'
// tints changed, and only there are the tiles drawn again. Wide anti-aliased
// strokes are slow in the raster engine, so every road's band is turned into
// an outline once and kept. After the road network is rebuilt, call setup again.

#include <QPainterPath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"

class QPainter;
class RoadEdge;
class RoadNetwork;
struct CongestionLook;

// The roads' centre lines the bands follow, copied once from the road graph
// (they never change after it is built), so that bands can be drawn on any thread.
struct CongestionRoads {
    struct Road {
        std::vector<Vec2> line;  // the trimmed polyline
        double width = 0.0;      // of the carriageway
        Rect2 bounds;            // of the band
    };
    std::vector<Road> roads;  // by edge id
};

// The bands' outlines, made as they are first drawn. Qt fills caches inside a
// path while painting it, so every thread keeps outlines of its own.
class CongestionOutlines {
public:
    const QPainterPath& of(const std::shared_ptr<const CongestionRoads>& roads, int edge_id);

private:
    std::shared_ptr<const CongestionRoads> _roads;  // whose outlines are kept
    std::vector<std::optional<QPainterPath>> _outlines;
};

class CongestionLayer {
public:
    // Channels from 0 to 1.
    struct Rgb {
        double r = 0.0, g = 0.0, b = 0.0;
    };
    struct Tint {
        Rgb color;
        double alpha = 0.0;
        bool operator==(const Tint& o) const {
            return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
                   alpha == o.alpha;
        }
    };
    // One tinted road of the picture.
    struct Band {
        int edge_id = 0;
        Tint tint;
    };

    static constexpr double SHOW_FROM = 0.3;
    static constexpr double REDRAW_SECONDS = 0.5;
    static constexpr Rgb COLOR_BUSY{1.0, 0.6, 0.1};
    static constexpr Rgb COLOR_JAM{0.9, 0.1, 0.1};
    static constexpr double ALPHA_BUSY = 0.18;
    static constexpr double ALPHA_JAM = 0.4;

    // Stores the network; the first advance then makes the first picture.
    void setup(const RoadNetwork& network);
    bool is_set_up() const { return _network != nullptr; }
    const RoadNetwork* network() const { return _network; }

    // Counts real frame seconds down; when the countdown reaches 0 the
    // picture is worked out again and the countdown starts over at
    // REDRAW_SECONDS. True when that happened in this call.
    bool advance(double real_seconds);
    double countdown() const { return _countdown; }
    // The tinted roads of the current picture, in edge id order.
    const std::vector<Band>& bands() const { return _bands; }
    // How many pictures have been worked out since setup.
    int redraws() const { return _redraws; }

    // The map areas of the roads whose tint changed with the pictures worked
    // out since the last call, added to `areas`.
    void collect_changes(std::vector<Rect2>& areas);
    // The picture the last collect_changes took; never null after setup.
    const std::shared_ptr<const CongestionLook>& look() const { return _look; }
    // That picture where it reaches into `area`; the painter's transform
    // takes map points to its device.
    void draw(QPainter& painter, const Rect2& area);
    static void paint(QPainter& painter, const CongestionLook& look, const Rect2& area,
                      CongestionOutlines& outlines);

    // The tint of a road at that congestion; none below SHOW_FROM.
    static std::optional<Tint> tint_for(double congestion);
    // The map rectangle a road's band covers.
    static Rect2 band_bounds(const RoadEdge& edge);

private:
    const RoadNetwork* _network = nullptr;
    double _countdown = 0.0;
    int _redraws = 0;
    std::vector<Band> _bands;
    std::shared_ptr<const CongestionRoads> _roads;
    // Each road's tint as last handed out by collect_changes, by edge id.
    std::vector<std::optional<Tint>> _shown;
    int _shown_redraw = 0;
    std::shared_ptr<const CongestionLook> _look;
    CongestionOutlines _outlines;

    void _redraw();
};

struct CongestionLook {
    std::shared_ptr<const CongestionRoads> roads;
    std::vector<CongestionLayer::Band> bands;  // in edge id order
};
