/*
 * Paints park trees either by stamping cached pictures or by drawing discs. paint checks the
 * transform with can_stamp, drops the cache when the scale has changed, and gets a picture per
 * rounded radius from _sprite, which makes missing ones with paint_discs. Painting changes the
 * cache without a lock, so two threads must not paint with one object at once.
 */
#include "view/tree_sprites.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

#include "city/city_model.h"
#include "view/city_palette.h"

// For radius 10 the highlight has radius 4.5 and sits 3 up and 3 left, still inside the crown. The
// painter's pen and brush are left changed.
void TreeSprites::paint_discs(QPainter& painter, Vec2 point, double radius) {
    const QPointF p(point.x, point.y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(CityPalette::SHADOW));
    painter.drawEllipse(p + QPointF(SHADOW_OFFSET.x, SHADOW_OFFSET.y), radius, radius);
    painter.setBrush(to_qcolor(CityPalette::TREE));
    painter.drawEllipse(p, radius, radius);
    painter.setBrush(to_qcolor(CityPalette::TREE_LIGHT));
    const double shift = HIGHLIGHT_SHIFT * radius;
    painter.drawEllipse(p - QPointF(shift, shift), HIGHLIGHT_SCALE * radius,
                        HIGHLIGHT_SCALE * radius);
}

bool TreeSprites::can_stamp(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    // Rotation, shear, mirroring and unequal scales fail here, since a cached picture has round
    // discs and its shadow on one fixed side.
    return t.type() <= QTransform::TxScale && t.m11() > 0.0 && t.m11() == t.m22();
}

const TreeSprites::Sprite& TreeSprites::_sprite(int step) {
    auto it = _sprites.find(step);
    if (it != _sprites.end()) return it->second;
    const double r = step * RADIUS_STEP;
    // One spare pixel round the discs for their anti-aliased rims.
    const double pad = 1.0;
    const Vec2 centre{r * _scale + pad, r * _scale + pad};
    // The shadow needs room on the right and bottom only: radius 5 at scale 2 puts the centre at
    // 11 and gives a size of 26 + 2 = 28.
    const int size = static_cast<int>(std::ceil((2.0 * r + SHADOW_OFFSET.x) * _scale + 2.0 * pad));
    Sprite sprite{QImage(size, size, QImage::Format_ARGB32_Premultiplied), centre};
    sprite.image.fill(Qt::transparent);
    {
        QPainter p(&sprite.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(centre.x, centre.y);
        p.scale(_scale, _scale);
        paint_discs(p, Vec2{}, r);
    }
    return _sprites.emplace(step, std::move(sprite)).first->second;
}

void TreeSprites::paint(QPainter& painter, std::span<const ParkTree> trees, const Rect2& area) {
    const bool stamp = can_stamp(painter);
    // Both are read before the transform is replaced below: device places the stamps, world is put
    // back at the end.
    const QTransform device = painter.deviceTransform();
    const QTransform world = painter.transform();
    if (stamp && device.m11() != _scale) {
        _sprites.clear();
        _scale = device.m11();
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    if (stamp)
        painter.setTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));  // device pixels
    for (const ParkTree& tree : trees) {
        const double r = tree.radius;
        const Rect2 box{tree.point - Vec2{r, r}, Vec2{r, r} * 2.0 + SHADOW_OFFSET};
        if (!box.intersects(area) || !(r > 0.0)) continue;
        if (!stamp) {
            paint_discs(painter, tree.point, r);
            continue;
        }
        // A radius of 5.1 is 20.4 steps, so it shares the picture of step 20, drawn with radius 5.
        const Sprite& sprite = _sprite(static_cast<int>(std::lround(r / RADIUS_STEP)));
        const QPointF at = device.map(QPointF(tree.point.x, tree.point.y));
        // Rounded half up, so that a picture moved by whole pixels (a tile of
        // the map) puts every tree on the same pixels as a whole picture does.
        painter.drawImage(QPoint(static_cast<int>(std::floor(at.x() - sprite.centre.x + 0.5)),
                                 static_cast<int>(std::floor(at.y() - sprite.centre.y + 0.5))),
                          sprite.image);
    }
    if (stamp) painter.setTransform(world);
}
