#pragma once

// Information bubbles over the vehicles of one line, the line the player has
// selected (or the line of the selected vehicle): the riders' satisfaction as
// a coloured dot and a percentage, riders over places, and a load bar. The
// bubbles keep their screen size whatever the zoom, follow their vehicles
// every frame, and a tap on one selects its vehicle before anything else on
// the map is tried.
//
// The bubbles own neither the line nor its vehicles. A line the player has
// deleted is no longer in the network, and from then on the bubbles behave
// as if no line were shown; the highlighted vehicle is held weakly, so a
// vehicle that was sold simply stops being highlighted.

#include <QFont>
#include <QFontMetricsF>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "view/city_viewport.h"

class Bus;
class QPainter;
class TransitLine;
class TransitNetwork;

class VehicleBubbles {
public:
    // Sizes in screen pixels.
    static constexpr Vec2 SIZE{100.0, 34.0};
    static constexpr Vec2 OFFSET{0.0, -34.0};
    static constexpr double HIT_MARGIN = 4.0;
    static constexpr double MIN_ZOOM = 0.01;
    // 0xRRGGBB, and 0xAARRGGBB where a colour has its own alpha.
    static constexpr std::uint32_t COLOR_PANEL = 0x1d2b3a;
    static constexpr double PANEL_ALPHA = 0.94;
    static constexpr std::uint32_t COLOR_GOOD = 0x2ba36b;
    static constexpr std::uint32_t COLOR_OK = 0xffc72c;
    static constexpr std::uint32_t COLOR_BAD = 0xef5350;
    static constexpr std::uint32_t COLOR_BAR_BACK = 0x2effffff;  // white at 0.18
    static constexpr std::uint32_t COLOR_BAR_FILL = 0x2e86de;
    static constexpr std::uint32_t COLOR_LOAD_TEXT = 0xd9e0eb;  // red 0.85, green 0.88, blue 0.92
    static constexpr int FONT_SIZE = 13;

    // The network tells which lines and vehicles still exist; it must outlive the bubbles.
    explicit VehicleBubbles(const TransitNetwork& network);

    // The camera's zoom factor, set by the game controller every frame.
    double camera_zoom = 1.0;

    // Shows the bubbles of a line (none hides them), with one vehicle's bubble
    // framed in white.
    void show_line(TransitLine* shown, Bus* selected = nullptr);
    // The shown line, or none when none is shown or it has been deleted since.
    TransitLine* line() const;
    // The highlighted vehicle, or none.
    Bus* selected_bus() const { return _selected.lock().get(); }

    // Map pixels per screen pixel of a bubble.
    double scale() const;
    // A vehicle's bubble box in map coordinates.
    Rect2 bubble_rect(const Bus& bus) const;
    // The first vehicle of the shown line, in the line's order, that is in
    // traffic and whose box, grown by HIT_MARGIN screen pixels, holds the point.
    Bus* bus_at(Vec2 point) const;

    static std::uint32_t satisfaction_color(double satisfaction);
    // The load bar's fill colour for a fill ratio.
    static std::uint32_t load_color(double fill_ratio);
    // Satisfaction as shown: a whole percentage.
    static std::string satisfaction_text(double satisfaction);

    // Paints every bubble of the shown line with screen = map * zoom + offset;
    // the painter holds no transform of its own (view pixels). Bubbles wholly
    // outside the view are skipped; the earlier vehicle's bubble lies on top.
    void paint(QPainter& painter, const CityViewport& view) const;
    // Bubbles drawn by the last paint.
    int painted_bubbles() const { return _painted; }

private:
    void _paint_bubble(QPainter& painter, const Bus& bus, std::uint32_t border_rgb) const;

    const TransitNetwork& _network;
    std::weak_ptr<TransitLine> _line;  // a deleted line no longer locks
    std::weak_ptr<Bus> _selected;
    QFont _font;
    QFontMetricsF _metrics;
    mutable int _painted = 0;
};
