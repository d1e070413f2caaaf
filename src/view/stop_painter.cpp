/*
 * Turns a stop into a plain look and paints that look as a map marker. Looks are filled in two
 * steps, first what belongs to the stop, then what depends on the clock and the road, so the
 * second step can be repeated alone. Painting goes from the ground up: the catchment and platform
 * at map scale, then, in a frame centred on the sign and scaled to the marker, the shelter, sign,
 * marks, line dots and waiting riders. Tinted glows and text outlines are kept in small caches
 * inside each painter, so painting changes the painter object.
 */
#include "view/stop_painter.h"

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/balance.h"
#include "platform/text_format.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"

namespace {

// Drops the top byte, so a colour carrying alpha or a flag there still gives its plain RGB;
// opacity comes from the second argument alone.
QColor rgb_color(std::uint32_t rgb, double alpha = 1.0) {
    QColor c = QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffffu));
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor argb_color(std::uint32_t argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

void fill_disc(QPainter& painter, QPointF centre, double radius, const QColor& color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
}

// The scale of the painter's transform: device units per map unit.
double transform_scale(const QPainter& painter) {
    // A uniform scale of 3 has determinant 9 and gives 3. Rotation leaves the determinant alone,
    // and the absolute value takes care of mirroring.
    const QTransform t = painter.worldTransform();
    return std::sqrt(std::abs(t.determinant()));
}

}  // namespace

double StopPainter::catchment_strength(const Stop& stop) {
    if (stop.selected() || stop.preview) return 1.0;
    if (stop.show_catchment()) return 0.45;
    return 0.0;
}

// The order of the tests is the precedence: a ruined stop shows its cross even if it is also
// broken or being built.
StopPainter::StateMark StopPainter::state_mark(const Stop& stop, double now_minutes) {
    if (stop.is_ruined()) return StateMark::RUINED;
    if (stop.is_broken(now_minutes)) return StateMark::BROKEN;
    if (stop.is_building(now_minutes)) return StateMark::BUILDING;
    return StateMark::NONE;
}

// Started at 600 and ready at 720, a stop at 630 gives 0.25. A span of zero or less counts as
// finished; a result that is not finite becomes 0 and is then raised to 0.03, so a sliver of the
// arc stays visible.
double StopPainter::build_share(const Stop& stop, double now_minutes) {
    const double span = stop.ready_at - stop.build_started;
    const double share = span > 0.0 ? (now_minutes - stop.build_started) / span : 1.0;
    return std::clamp(std::isfinite(share) ? share : 0.0, MIN_ARC_SHARE, 1.0);
}

double StopPainter::upgrade_share(const Stop& stop, double now_minutes) {
    const double share = stop.upgrade_progress(now_minutes);
    return std::clamp(std::isfinite(share) ? share : 0.0, MIN_ARC_SHARE, 1.0);
}

// Copies plain values only, so the look holds no pointer back to the stop or its lines.
StopLook StopPainter::look_of(const Stop& stop, bool on_platform, double now_minutes,
                              double marks_at, double marker_scale) {
    StopLook look;
    look.sign_point = stop.sign_point;
    look.curb_point = stop.curb_point;
    look.platform_back = stop.platform_back();
    look.radius = stop.radius;
    look.tram = stop.kind == StopKind::TRAM;
    look.level = stop.level;
    look.type_color = stop.type_color();
    look.line_highlight = stop.line_highlight();
    look.preview = stop.preview;
    look.selected = stop.selected();
    look.catchment = catchment_strength(stop);
    // The marker's transform is scaled by this, so zero, negative and non-finite values fall back
    // to 1.
    look.marker_scale = marker_scale > 0.0 && std::isfinite(marker_scale) ? marker_scale : 1.0;
    if (!stop.preview) {  // a candidate shows neither marks nor riders
        const auto& lines = stop.lines();
        const std::size_t dots = std::min<std::size_t>(lines.size(), look.line_colors.size());
        look.line_dots = static_cast<int>(dots);
        for (std::size_t i = 0; i < dots; ++i) {
            const auto line = lines[i].lock();
            // Live lines have a zero top byte. An expired one gets 0xff there, which tells the
            // painting to leave its place empty.
            look.line_colors[i] = line ? (line->color & 0xffffffu) : 0xff000000u;
        }
        look.waiting = stop.waiting_total();
    }
    set_moment(look, stop, on_platform, now_minutes, marks_at);
    return look;
}

// Can be called again on an existing look. Shares that do not apply are set to 0, so an old
// progress value cannot make two looks that draw alike compare unequal.
void StopPainter::set_moment(StopLook& look, const Stop& stop, bool on_platform, double now_minutes,
                             double marks_at) {
    look.on_platform = on_platform;
    if (stop.preview) return;
    look.mark = state_mark(stop, now_minutes);
    look.build_share = look.mark == StateMark::BUILDING ? build_share(stop, marks_at) : 0.0;
    look.upgrading = stop.is_upgrading();
    look.upgrade_share = look.upgrading ? upgrade_share(stop, marks_at) : 0.0;
}

Rect2 StopPainter::bounds(const StopLook& look) {
    // Only the marker grows with its scale; the platform is added at map size. A tram stop at
    // marker scale 2 reaches 100 + 74 = 174 each way, counted even when no platform is drawn.
    const double reach = MARKER_REACH * look.marker_scale + (look.tram ? PLATFORM_REACH : 0.0);
    Rect2 box{look.sign_point - Vec2{reach, reach}, Vec2{2.0 * reach, 2.0 * reach}};
    // The glow is centred on the curb, not on the sign, so its square is merged in separately. A
    // stop with no glow keeps the small box.
    if (look.catchment > 0.0 && look.radius > 0.0 && std::isfinite(look.radius)) {
        const double r = look.radius + 2.0;
        box = box.merge(Rect2{look.curb_point - Vec2{r, r}, Vec2{2.0 * r, 2.0 * r}});
    }
    return box;
}

// Uses the same time for marks and rings, so here progress follows the clock directly instead of
// moving in steps.
void StopPainter::paint_stop(QPainter& painter, const Stop& stop, bool on_platform,
                             double now_minutes, double marker_scale) {
    paint_stop(painter, look_of(stop, on_platform, now_minutes, now_minutes, marker_scale));
}

void StopPainter::paint_stop(QPainter& painter, const StopLook& look) {
    painter.save();
    // Multiplies the opacity already set, so a caller's own fading is kept. It applies to the glow
    // and platform as well.
    if (look.preview) painter.setOpacity(painter.opacity() * 0.6);

    if (look.catchment > 0.0) paint_catchment(painter, look, look.catchment);
    if (look.on_platform) _paint_platform(painter, look);

    // Everything else keeps its screen size as the map zooms out.
    const Vec2 along = look.platform_back * -1.0;
    // From here on coordinates are relative to the sign's centre, in marker units. The glow and
    // platform must come before this, as they use map coordinates.
    painter.translate(look.sign_point.x, look.sign_point.y);
    painter.scale(look.marker_scale, look.marker_scale);

    if (!look.preview && look.level >= 2) _paint_shelter(painter, look);
    // Alpha 0 means no highlight, whatever the other bytes hold. The white disc comes after the
    // shelter and covers the shelter's near end.
    if (!look.preview && (look.line_highlight >> 24) != 0) {
        painter.setPen(QPen(argb_color(look.line_highlight), 3.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(0, 0), 15.4, 15.4);
    }
    // The sign's corners lie about 12 from its centre, so a radius of 13.3 leaves a thin pale edge
    // showing beyond them.
    if (look.selected) fill_disc(painter, {0, 0}, 13.3, rgb_color(0xffffff, 0.7));
    _paint_sign(painter, look);

    if (!look.preview) {
        const double half = SIGN_BORDER / 2.0;
        switch (look.mark) {
            case StateMark::RUINED: {
                QPen pen(rgb_color(RUINED_RED), 3.0);
                pen.setCapStyle(Qt::RoundCap);
                painter.setPen(pen);
                painter.drawLine(QPointF(-half, -half), QPointF(half, half));
                painter.drawLine(QPointF(-half, half), QPointF(half, -half));
                break;
            }
            case StateMark::BROKEN: {
                // The y axis points down, so this is the sign's upper right corner. The short
                // stroke and the dot below it form an exclamation mark.
                const QPointF corner(half, -half);
                fill_disc(painter, corner, 5.0, rgb_color(RUINED_RED));
                painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
                painter.drawLine(corner + QPointF(0, -2.8), corner + QPointF(0, 0.6));
                fill_disc(painter, corner + QPointF(0, 2.5), 0.9, Qt::white);
                break;
            }
            case StateMark::BUILDING: {
                const QColor under(28, 43, 59,
                                   204);  // red 0.11, green 0.17, blue 0.23 at alpha 0.8
                _paint_ring(painter, under.rgba(), BUILD_ARC, look.build_share);
                break;
            }
            case StateMark::NONE:
                break;
        }
        // Independent of the mark above and drawn after it at the same radius, so it would lie
        // over a building ring.
        if (look.upgrading) _paint_ring(painter, 0x59000000u, UPGRADE_ARC, look.upgrade_share);

        for (int i = 0; i < look.line_dots; ++i) {
            // Centres the row under the sign: four dots stand at -7.5, -2.5, 2.5 and 7.5, a single
            // one at 0.
            const double x =
                (static_cast<double>(i) - (static_cast<double>(look.line_dots) - 1.0) / 2.0) * 5.0;
            const std::uint32_t color = look.line_colors[static_cast<std::size_t>(i)];
            if ((color >> 24) == 0) fill_disc(painter, {x, half + 4.0}, 2.0, rgb_color(color));
        }
        _paint_waiting(painter, look, along);
    }
    painter.restore();
}

void StopPainter::paint_catchment(QPainter& painter, const StopLook& look, double strength) {
    // Written as a negation so that NaN is turned away too.
    if (!(look.radius > 0.0) || !std::isfinite(look.radius)) return;
    const double scale = transform_scale(painter);
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // The two extra pixels leave a clear border of one on each side for the smoothed edge. A
    // radius of 100 at scale 0.5 and pixel ratio 1 makes 102.
    const int pixels = static_cast<int>(std::ceil(2.0 * look.radius * scale * ratio)) + 2;
    // Bounds the memory: at four bytes a pixel, 8192 squared is already 256 MiB. Beyond that the
    // glow is not drawn.
    if (pixels < 2 || pixels > 8192) return;
    const QImage& image = _catchment_image(look.type_color, strength, pixels, scale * ratio);
    // Has to be mapped before the transform is reset, since map coordinates mean nothing to the
    // painter afterwards.
    const QPointF centre =
        painter.worldTransform().map(QPointF(look.curb_point.x, look.curb_point.y));
    painter.save();
    painter.resetTransform();
    const double half = pixels / ratio / 2.0;
    painter.drawImage(QPointF(centre.x() - half, centre.y() - half), image);
    painter.restore();
}

// Built on first use and only read after that. Initialisation of a function's static is
// thread-safe, so painters on several threads can share this one image.
const QImage& StopPainter::_gradient() {
    static const QImage image = [] {
        QImage img(CATCHMENT_IMAGE_SIZE, CATCHMENT_IMAGE_SIZE, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const double r = CATCHMENT_IMAGE_SIZE / 2.0;
        QRadialGradient g(QPointF(r, r), r);
        g.setColorAt(0.0, QColor(255, 255, 255, 140));   // alpha 0.55
        g.setColorAt(0.45, QColor(255, 255, 255, 102));  // alpha 0.4
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The square's corners lie outside the gradient's radius, where the last stop carries on,
        // so they stay transparent.
        p.drawRect(0, 0, CATCHMENT_IMAGE_SIZE, CATCHMENT_IMAGE_SIZE);
        return img;
    }();
    return image;
}

// The returned reference points into the cache vector and holds only until the next call that adds
// or drops an entry; the caller draws with it at once. Strength enters the key through the tint's
// alpha.
const QImage& StopPainter::_catchment_image(std::uint32_t rgb, double strength, int pixels,
                                            double pixels_per_map) {
    const QColor tint = rgb_color(rgb, 0.9 * strength);
    const std::uint32_t key = tint.rgba();
    for (const auto& entry : _catchments)
        if (entry.argb == key && entry.pixels == pixels) return entry.image;
    // Drops the entry made first, not the one used least recently, so the cache holds at most
    // twelve pictures.
    if (_catchments.size() >= 12) _catchments.erase(_catchments.begin());

    // The white glow multiplied by the tint, then the rim, both made once for this size.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show through around the glow.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF square(1.0, 1.0, pixels - 2.0, pixels - 2.0);
    p.drawImage(square, _gradient());
    // SourceIn keeps the glow's alpha and replaces its white with the opaque tint colour.
    // DestinationIn then multiplies that alpha by the tint's: at strength 1 the centre comes to
    // about 0.55 * 0.9 = 0.5.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), QColor(tint.red(), tint.green(), tint.blue()));
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(image.rect(), QColor(0, 0, 0, tint.alpha()));
    // Back to normal painting for the rim; under DestinationIn a stroke would only thin out the
    // glow and add no colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The rim: 48 straight pieces, 1.5 map pixels wide.
    const double radius = (pixels - 2.0) / 2.0 - 0.75 * pixels_per_map;
    // Half this width has been taken off the radius, so the stroke's outer edge falls on (pixels -
    // 2) / 2, inside the clear border.
    const double stroke = 1.5 * pixels_per_map;
    QPolygonF ring;
    // Runs to 48 inclusive: the last point repeats the first and closes the open polyline.
    for (int i = 0; i <= 48; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 48.0;
        ring << QPointF(pixels / 2.0 + radius * std::cos(a), pixels / 2.0 + radius * std::sin(a));
    }
    p.setPen(QPen(rgb_color(rgb, 0.35 * strength), stroke));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(ring);
    // The painter has to let go of the image before it is moved into the cache.
    p.end();
    _catchments.push_back({key, pixels, std::move(image)});
    return _catchments.back().image;
}

void StopPainter::_paint_platform(QPainter& painter, const StopLook& look) {
    // From 4 ahead of the sign to 66 behind it, at map scale.
    const Vec2 back = look.platform_back;
    painter.save();
    painter.translate(look.sign_point.x, look.sign_point.y);
    // Turns the x axis to point forward, away from platform_back, so negative x runs back along
    // the platform. With platform_back (-1, 0) the angle is 0 and the platform stretches to the
    // left.
    painter.rotate(std::atan2(-back.y, -back.x) * 180.0 / std::numbers::pi);
    const double length = Balance::VEHICLE_TYPES[2].length + 8.0;
    const double width = 6.0;
    painter.setPen(QPen(rgb_color(DARK_BLUE, 0.5), 0.6));
    painter.setBrush(rgb_color(PLATFORM_FILL));
    painter.drawRect(QRectF(4.0 - length, -width / 2.0, length, width));
    painter.restore();
}

// Expects the sign-centred, marker-scaled frame set up by paint_stop. Features add up by level: a
// roof from 2, a display from 3, and glass in place of the plain roof from 4.
void StopPainter::_paint_shelter(QPainter& painter, const StopLook& look) {
    const Vec2 along = look.platform_back * -1.0;
    painter.save();
    painter.rotate(std::atan2(along.y, along.x) * 180.0 / std::numbers::pi);
    // Behind the sign along the road.
    painter.setPen(QPen(rgb_color(DARK_BLUE), 1.0));
    painter.setBrush(rgb_color(look.level >= 4 ? SHELTER_GLASS : SHELTER_ROOF));
    // Spans -36.5 to -10.5 along the road, ending 2 short of the sign's half width of 8.5. The
    // display starts the same 2 beyond it on the front side.
    painter.drawRect(QRectF(-SIGN_BORDER / 2.0 - 28.0, -4.5, 26.0, 9.0));
    if (look.level >= 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgb_color(DISPLAY));
        painter.drawRect(QRectF(SIGN_BORDER / 2.0 + 2.0, -3.5, 8.0, 7.0));
        painter.setBrush(rgb_color(DISPLAY_TEXT));
        painter.drawRect(QRectF(SIGN_BORDER / 2.0 + 3.2, -0.6, 5.6, 1.2));
    }
    painter.restore();
}

// Not rotated with the road, so the sign stays upright. The smaller square over the larger one
// leaves a border of 1.5 on each side.
void StopPainter::_paint_sign(QPainter& painter, const StopLook& look) {
    const double b = SIGN_BORDER / 2.0;
    const double s = SIGN_SIZE / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb_color(look.level >= 4 ? GOLD : DARK_BLUE));
    painter.drawRect(QRectF(-b, -b, SIGN_BORDER, SIGN_BORDER));
    painter.setBrush(rgb_color(look.type_color));
    painter.drawRect(QRectF(-s, -s, SIGN_SIZE, SIGN_SIZE));

    // The glyph: a white body with a window band, and for a tram a pantograph.
    const bool tram = look.tram;
    const double top = tram ? -2.2 : -3.8;
    painter.setBrush(Qt::white);
    // The height is taken from the top edge so that the bottom stays at 2.6 for both kinds: 4.8
    // high for a tram, 6.4 otherwise. The lower tram roof makes room for the pantograph.
    painter.drawRoundedRect(QRectF(-4.8, top, 9.6, 2.6 - top), 1.2, 1.2);
    // Painted in the sign's own colour, so the window band looks cut out of the white body.
    painter.setBrush(rgb_color(look.type_color));
    painter.drawRect(QRectF(-3.8, top + 1.0, 7.6, 1.8));
    if (tram) {
        painter.setPen(QPen(Qt::white, 0.9));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(0.0, top), QPointF(-1.8, top - 2.4));
        painter.drawLine(QPointF(-1.8, top - 2.4), QPointF(1.8, top - 3.4));
        painter.setPen(Qt::NoPen);
    }
    fill_disc(painter, {-2.6, 3.6}, 1.4, Qt::white);
    fill_disc(painter, {2.6, 3.6}, 1.4, Qt::white);
}

// Paints a full circle as the track and the progress arc over it. A share of 0.25 becomes -1440
// sixteenths of a degree, a quarter turn clockwise from the top.
void StopPainter::_paint_ring(QPainter& painter, std::uint32_t under_argb, std::uint32_t arc_rgb,
                              double share) {
    const QRectF box(-12.0, -12.0, 24.0, 24.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(argb_color(under_argb), 3.0));
    painter.drawEllipse(box);
    QPen arc(rgb_color(arc_rgb), 3.0);
    // The default square cap would run past both ends and make the share look larger.
    arc.setCapStyle(Qt::FlatCap);
    painter.setPen(arc);
    // From the top, clockwise: Qt counts sixteenths of a degree counter-clockwise from three
    // o'clock.
    painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(share * 360.0 * 16.0)));
}

// Draws at most ten riders as dots and gives the rest as a number: 13 waiting make ten dots and
// "+3".
void StopPainter::_paint_waiting(QPainter& painter, const StopLook& look, Vec2 along) {
    const std::int64_t waiting = look.waiting;
    if (waiting <= 0) return;
    const int shown = static_cast<int>(std::min<std::int64_t>(waiting, MAX_DRAWN_PASSENGERS));
    painter.save();
    painter.rotate(std::atan2(along.y, along.x) * 180.0 / std::numbers::pi);
    // Beside the sign on the side away from the lane, in rows along the road,
    // clear of the line dots under the sign and the highlight ring.
    const double step = 4.4;
    // Centres the five columns on the sign, from -8.8 to 8.8.
    const double start = -2.0 * step;
    const double row = 18.5;
    painter.setPen(QPen(QColor(0x4a, 0x2c, 0x05), 0.7));
    painter.setBrush(rgb_color(WAITING_DOT));
    for (int i = 0; i < shown; ++i) {
        // Five to a row: rider 7 stands in column 2 of the second row, at x 0 and y 22.9.
        const double x = start + (i % 5) * step;
        const double y = row + (i / 5) * step;
        painter.drawEllipse(QPointF(x, y), 1.8, 1.8);
    }
    // Worked out in the frame turned along the road and kept in device coordinates, because the
    // restore below drops that rotation.
    const QPointF text_at =
        painter.transform().map(QPointF(start + 5 * step + 9.0, row + step / 2.0));
    painter.restore();
    if (waiting > MAX_DRAWN_PASSENGERS) {
        painter.save();
        const QTransform current = painter.transform();
        // Brings the point back into the upright marker frame, so the text sits beside the turned
        // rows without turning with them.
        const QPointF at = current.inverted().map(text_at);
        const QPainterPath& path = _count_text(waiting - MAX_DRAWN_PASSENGERS);
        // Centred on its place, so it clears the sign whichever side of the road it is on.
        painter.translate(at - path.boundingRect().center());
        // Text stays upright whichever way the road runs, at marker scale.
        painter.setPen(
            QPen(QColor(0x10, 0x18, 0x20), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Outline first, fill second: the fill covers the inner half of the 3 wide stroke and
        // leaves a dark edge of 1.5 around the digits.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(path);
        painter.restore();
    }
}

const QPainterPath& StopPainter::_count_text(std::int64_t more) {
    // Laying out text costs far more than filling its outline, and the same
    // few counts stand at many stops.
    if (const auto it = _count_texts.find(more); it != _count_texts.end()) return it->second;
    // Empties the whole cache at once when full. A path returned earlier is gone after that, so
    // callers must finish with the reference before asking for another count.
    if (_count_texts.size() >= MAX_COUNT_TEXTS) _count_texts.clear();
    QFont font;
    // Set in pixels rather than points, so the outline's size does not depend on the screen's DPI;
    // the marker's transform scales it.
    font.setPixelSize(13);
    QPainterPath path;
    path.addText(QPointF(0.0, 0.0), font,
                 QString::fromStdString(format("+%d", static_cast<long long>(more))));
    return _count_texts.emplace(more, std::move(path)).first->second;
}
