#pragma once

// The overlay of the selected district, drawn above the city picture: its
// land washed in white and its outline drawn in white. It lies in the map's
// tiles, which are drawn again where the highlight moves from one district to
// another.

#include <QPainterPath>
#include <span>

#include "platform/geometry.h"
#include "view/city_palette.h"

class CityModel;
class District;
class QPainter;
struct CityViewport;

class DistrictHighlight {
public:
    static constexpr RgbColor FILL = RgbColor::hex(0xffffff, 0.16);
    static constexpr RgbColor OUTLINE = RgbColor::hex(0xffffff, 0.85);
    static constexpr double OUTLINE_WIDTH = 3.0;  // map pixels

    // The closed outline of a district; empty for none or fewer than three points.
    static QPainterPath outline_of(const District* district);
    // Paints the city's highlighted district; nothing when none is highlighted
    // or its polygon has fewer than three points. The painter works in view
    // pixels and is left as it was.
    static void paint(QPainter& painter, const CityModel& city, const CityViewport& view);
    static void paint(QPainter& painter, const District* district, const CityViewport& view);
    // The same with the painter's transform taking map points to its device,
    // when the district (its outline) reaches into `area`.
    static void draw(QPainter& painter, const District* district, const Rect2& area);
    static void draw(QPainter& painter, std::span<const Vec2> outline, const Rect2& area);
    // The map rectangle the overlay of a district covers; empty for none.
    static Rect2 bounds_of(const District* district);
    static Rect2 bounds_of(std::span<const Vec2> outline);
};
