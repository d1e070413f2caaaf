#pragma once

// Park trees as small ready-made pictures. A park holds hundreds of trees of
// three discs each, and Qt fills every anti-aliased disc (the shadow one
// translucent) far more slowly than it copies a small picture, so each crown
// size is drawn once per zoom and then stamped. Radii are rounded to
// RADIUS_STEP and positions to whole device pixels, which nobody can see;
// stamping in planting order keeps every tree's shadow over the trees planted
// before it, as disc-by-disc drawing does.

#include <QImage>
#include <map>
#include <span>

#include "city/city_model.h"
#include "platform/geometry.h"

class QPainter;

class TreeSprites {
public:
    static constexpr double RADIUS_STEP = 0.25;  // map pixels
    static constexpr Vec2 SHADOW_OFFSET{3.0, 3.0};
    static constexpr double HIGHLIGHT_SCALE = 0.45;
    static constexpr double HIGHLIGHT_SHIFT = 0.3;

    // Draws one tree as discs in map coordinates (the painter's transform
    // takes map points to its device).
    static void paint_discs(QPainter& painter, Vec2 point, double radius);

    // Whether the painter's transform only scales (equally in x and y) and
    // moves, so that stamped pictures land where the discs would.
    static bool can_stamp(const QPainter& painter);
    // Draws the trees in order: stamped when the transform allows it, else as discs.
    void paint(QPainter& painter, std::span<const ParkTree> trees, const Rect2& area);
    // Pictures made since the last change of scale.
    std::size_t sprite_count() const { return _sprites.size(); }

private:
    struct Sprite {
        QImage image;
        Vec2 centre;  // device pixels from the image's corner to the tree's centre
    };
    const Sprite& _sprite(int step);

    double _scale = 0.0;             // device pixels per map pixel the sprites are drawn for
    std::map<int, Sprite> _sprites;  // by radius in RADIUS_STEPs
};
