#pragma once

// Stop markers over the map: the catchment glow, the tram platform, the
// shelter of upgraded stops, the sign with its glyph, the state marks
// (ruined, broken, being built, upgrading), the line dots and the waiting
// riders.
//
// A marker is drawn from a look (StopLook), copied out of the stop on the
// GUI thread, so that the map's tiles can be drawn with it on any thread
// while the game goes on changing the stop; a painter keeps pictures of its
// own, so every thread draws with a painter of its own. The catchment is a
// large translucent fill, which the raster engine would hand to its thread
// pool; it is kept as a ready-tinted picture at the size it is shown at and
// copied unscaled.

#include <QImage>
#include <QPainterPath>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"

class QPainter;
class RoadNetwork;
class Stop;

// Everything a stop's marker shows.
struct StopLook {
    enum class Mark { NONE, RUINED, BROKEN, BUILDING };

    Vec2 sign_point;
    Vec2 curb_point;
    Vec2 platform_back{-1.0, 0.0};
    double radius = 0.0;
    bool tram = false;
    int level = 1;
    std::uint32_t type_color = 0;      // 0xRRGGBB
    std::uint32_t line_highlight = 0;  // 0xAARRGGBB, alpha 0 for none
    bool preview = false;
    bool selected = false;
    bool on_platform = false;
    double catchment = 0.0;  // its strength; 0 draws none
    Mark mark = Mark::NONE;
    double build_share = 0.0;  // with Mark::BUILDING
    bool upgrading = false;
    double upgrade_share = 0.0;  // while upgrading
    int line_dots = 0;           // up to four lines' colours under the sign
    std::array<std::uint32_t, 4> line_colors{};
    std::int64_t waiting = 0;
    double marker_scale = 1.0;

    bool operator==(const StopLook&) const = default;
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
    static constexpr double MARK_PERIOD_MINUTES =
        30.0;  // construction marks move every half game hour
    // How far a marker reaches from its sign at marker scale 1 (the far
    // corner of a crowded stop's "+n" lies 48 away), and a tram stop's
    // platform beyond that at map scale.
    static constexpr double MARKER_REACH = 50.0;
    static constexpr double PLATFORM_REACH = 74.0;

    using StateMark = StopLook::Mark;

    // How strongly the catchment shows: 1 for a selected stop or a preview,
    // 0.45 when only asked for, 0 when it is not drawn.
    static double catchment_strength(const Stop& stop);
    // The one state mark a built stop shows, by precedence.
    static StateMark state_mark(const Stop& stop, double now_minutes);
    // Share of the construction time passed, at least 3 % and at most 1.
    static double build_share(const Stop& stop, double now_minutes);
    // Share of the running upgrade, at least 3 %.
    static double upgrade_share(const Stop& stop, double now_minutes);

    // The look of a stop at a moment: its marks by `now_minutes`, the
    // progress of its rings by `marks_at` (they move only every half game
    // hour), its marker at `marker_scale` (1 keeps the marker's own size; the
    // view grows it when zoomed out so that it keeps its screen size).
    static StopLook look_of(const Stop& stop, bool on_platform, double now_minutes, double marks_at,
                            double marker_scale = 1.0);
    // The part of a look that moves without the stop changing: what the
    // clock brings (marks and the progress of rings) and the road under it.
    static void set_moment(StopLook& look, const Stop& stop, bool on_platform, double now_minutes,
                           double marks_at);
    // A map rectangle holding everything a look draws.
    static Rect2 bounds(const StopLook& look);

    // One stop drawn with the painter's current transform as map coordinates.
    void paint_stop(QPainter& painter, const StopLook& look);
    void paint_stop(QPainter& painter, const Stop& stop, bool on_platform, double now_minutes,
                    double marker_scale = 1.0);
    // The catchment alone, in map coordinates (no rotation in the transform).
    void paint_catchment(QPainter& painter, const StopLook& look, double strength);

private:
    struct TintedCatchment {
        std::uint32_t argb = 0;  // tint with its alpha
        int pixels = 0;
        QImage image;
    };
    const QImage& _catchment_image(std::uint32_t rgb, double strength, int pixels,
                                   double pixels_per_map);
    static const QImage& _gradient();

    void _paint_platform(QPainter& painter, const StopLook& look);
    void _paint_shelter(QPainter& painter, const StopLook& look);
    void _paint_sign(QPainter& painter, const StopLook& look);
    void _paint_ring(QPainter& painter, std::uint32_t under_argb, std::uint32_t arc_rgb,
                     double share);
    void _paint_waiting(QPainter& painter, const StopLook& look, Vec2 along);
    // The outline of the "+n" beside the riders of a crowded stop.
    const QPainterPath& _count_text(std::int64_t more);

    static constexpr std::size_t MAX_COUNT_TEXTS = 256;
    std::vector<TintedCatchment> _catchments;
    std::unordered_map<std::int64_t, QPainterPath> _count_texts;
};
