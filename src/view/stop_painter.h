#pragma once

// Stop markers over the map: the catchment glow, the tram platform, the
// shelter of upgraded stops, the sign with its glyph, the state marks
// (ruined, broken, being built, upgrading), the line dots and the waiting
// riders.
//
// Markers change rarely, so the whole layer is painted into a picture and
// only copied while nothing changes: the picture is made again when a stop
// asks for it (needs_redraw), the list of stops or the zoom changes, the view
// pans past the picture's margin, or a new half game hour begins (the
// progress rings move). The catchment is
// a large translucent fill, which the raster engine would hand to its thread
// pool; it is kept as a ready-tinted picture at the size it is shown at and
// copied unscaled.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "view/city_viewport.h"

class QPainter;
class RoadNetwork;
class Stop;

// A transit layer drawn once into a picture at the current zoom, in the same
// frame as the static city's picture (view pixels from the map origin), with
// a margin around the view so that panning only moves the copy.
class LayerPicture {
public:
    static constexpr double MARGIN = 160.0;  // view pixels beyond each side of the view

    // The picture was drawn for this zoom and pixel ratio and reaches over the whole view.
    bool covers(const CityViewport& view) const;
    // Draws the picture afresh for the view: `draw` gets a painter whose
    // transform takes map coordinates to the picture.
    void redraw(const CityViewport& view, const std::function<void(QPainter&)>& draw);
    // Copies the picture into a painter that works in view pixels.
    void blit(QPainter& painter, const CityViewport& view) const;
    void clear() { _image = QImage(); }
    const QImage& image() const { return _image; }

private:
    QImage _image;
    QRect _region;  // view pixels from the map origin at the zoom it was drawn for
    double _zoom = 0.0;
    double _ratio = 0.0;
};

class StopPainter {
public:
    // 0xRRGGBB.
    static constexpr std::uint32_t PLATFORM_FILL = 0xcfd2d6;
    static constexpr std::uint32_t DARK_BLUE = 0x0d2a4a;
    static constexpr std::uint32_t GOLD = 0xffc72c;
    static constexpr std::uint32_t SHELTER_ROOF = 0xcfd8dc;
    static constexpr std::uint32_t SHELTER_GLASS = 0x90caf9;
    static constexpr std::uint32_t DISPLAY = 0x263238;
    static constexpr std::uint32_t DISPLAY_TEXT = 0xffca28;
    static constexpr std::uint32_t RUINED_RED = 0xe5534b;
    static constexpr std::uint32_t BUILD_ARC = 0xffc72c;
    static constexpr std::uint32_t UPGRADE_ARC = 0xff9800;
    static constexpr std::uint32_t WAITING_DOT = 0xf59e0b;
    static constexpr double SIGN_SIZE = 14.0;
    static constexpr double SIGN_BORDER = 17.0;
    static constexpr int MAX_DRAWN_PASSENGERS = 10;
    static constexpr int CATCHMENT_IMAGE_SIZE = 128;
    static constexpr double MIN_ARC_SHARE = 0.03;
    static constexpr double MARK_PERIOD_MINUTES = 30.0;  // construction marks move every half game hour

    enum class StateMark { NONE, RUINED, BROKEN, BUILDING };

    // How strongly the catchment shows: 1 for a selected stop or a preview,
    // 0.45 when only asked for, 0 when it is not drawn.
    static double catchment_strength(const Stop& stop);
    // The one state mark a built stop shows, by precedence.
    static StateMark state_mark(const Stop& stop, double now_minutes);
    // Share of the construction time passed, at least 3 % and at most 1.
    static double build_share(const Stop& stop, double now_minutes);
    // Share of the running upgrade, at least 3 %.
    static double upgrade_share(const Stop& stop, double now_minutes);

    // Paints the stops with screen = map * zoom + offset; the painter holds no
    // transform of its own (view pixels). Uses the layer picture while nothing
    // changed and clears the stops' redraw requests. `roads` tells which tram
    // stops stand on a platform; without it none does.
    void paint(QPainter& painter, const CityViewport& view, std::span<Stop* const> stops,
               const RoadNetwork* roads, double now_minutes);
    // Forces the next paint to draw afresh.
    void invalidate() { _valid = false; }
    // Whether the last paint drew afresh rather than copying the picture.
    bool last_paint_redrew() const { return _redrew; }

    // One stop drawn with the painter's current transform as map coordinates.
    void paint_stop(QPainter& painter, const Stop& stop, bool on_platform, double now_minutes);
    // The catchment alone, in map coordinates (no rotation in the transform).
    void paint_catchment(QPainter& painter, const Stop& stop, double strength);

private:
    struct TintedCatchment {
        std::uint32_t argb = 0;  // tint with its alpha
        int pixels = 0;
        QImage image;
    };
    const QImage& _catchment_image(std::uint32_t rgb, double strength, int pixels, double pixels_per_map);
    static const QImage& _gradient();

    void _paint_platform(QPainter& painter, const Stop& stop);
    void _paint_shelter(QPainter& painter, const Stop& stop);
    void _paint_sign(QPainter& painter, const Stop& stop);
    void _paint_ring(QPainter& painter, std::uint32_t under_argb, std::uint32_t arc_rgb, double share);
    void _paint_waiting(QPainter& painter, const Stop& stop, Vec2 along);

    std::vector<TintedCatchment> _catchments;
    LayerPicture _picture;
    std::vector<const Stop*> _drawn;
    double _mark_period = -1.0;
    bool _valid = false;
    bool _redrew = false;
};
