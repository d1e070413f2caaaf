#pragma once

// Busy and jammed roads tinted from orange to red. The picture is worked out
// twice a second of real time, so it keeps changing while the game is paused
// and costs little in the frames between.
//
// Wide anti-aliased strokes are slow in the raster engine, so every road's
// band is turned into an outline once and kept; the tinted bands are filled
// into a view-sized image only when the picture or the zoom changes, and
// every frame just lays the tiles of that image that hold a band over the
// city. Panning moves the image until the view leaves its margin. After the
// road network is rebuilt, call setup again.

#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

class MapCamera;
class QPainter;
class QTransform;
class RoadEdge;
class RoadNetwork;

class CongestionLayer {
public:
    // Channels from 0 to 1.
    struct Rgb {
        double r = 0.0, g = 0.0, b = 0.0;
    };
    struct Tint {
        Rgb color;
        double alpha = 0.0;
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
    // View pixels kept beyond each side of the view, so a pan can reuse the image.
    static constexpr double PAN_MARGIN = 192.0;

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

    // Lays the current picture into the painter's device with
    // screen = map * zoom + offset. The painter must hold no transform of its
    // own (view pixels), as the map widget's painter does.
    void paint(QPainter& painter, double zoom, Vec2 offset);
    void paint(QPainter& painter, const MapCamera& camera);

    // The tint of a road at that congestion; none below SHOW_FROM.
    static std::optional<Tint> tint_for(double congestion);

private:
    const RoadNetwork* _network = nullptr;
    double _countdown = 0.0;
    int _redraws = 0;
    std::vector<Band> _bands;
    // Each edge's band as a filled outline in map pixels, made when the edge
    // is first tinted; the road lines never change after the network build.
    std::vector<std::optional<QPainterPath>> _outlines;

    // The image of the bands and what it was filled for.
    QImage _image;
    int _image_redraw = -1;
    double _image_zoom = 0.0;
    Vec2 _image_offset;  // the camera offset the image was filled with
    double _image_ratio = 1.0;
    // Square tiles of the image, in device pixels, that hold any band.
    static constexpr int TILE = 32;
    std::vector<std::uint8_t> _tiles;
    int _tile_cols = 0;
    int _tile_rows = 0;

    void _redraw();
    const QPainterPath& _outline(int edge_id);
    bool _image_fits(double zoom, Vec2 offset, QSizeF view, double ratio) const;
    void _fill_image(double zoom, Vec2 offset, QSizeF view, double ratio);
    bool _tile(int col, int row) const { return _tiles[static_cast<std::size_t>(row * _tile_cols + col)] != 0; }
    void _clear_tiles(QPainter& painter);
    void _mark_tiles(const RoadEdge& edge, const QTransform& to_pixels, double scale);
};
