/*
 * Renders the raised look pixel by pixel into a small picture and stretches that picture over the
 * target rectangle. `draw` goes through `_entry`, which looks the settings up in a shared map by
 * `cache_key` and calls `render` only on a miss. Key, picture and borders all start from
 * `sanitized`, so they agree on the same capped values. A new setting that changes the pixels must
 * go into the key too, or two looks would share one picture. The entries hold pixmaps, so a
 * QGuiApplication must exist before the first request.
 */
#include "ui/kit/button_style_3d.h"

#include <qdrawutil.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/text_format.h"
#include "ui/kit/kit_button.h"

// Stays outside the unnamed namespace because the header declares it at global scope. The image
// serves `picture`, the pixmap serves `draw`.
struct CacheEntry {
    QImage image;
    QPixmap pixmap;
};

namespace {

const RgbColor SHADOW_COLOR = {0.03, 0.055, 0.086, 1.0};
constexpr double HIGHLIGHT_ROWS = 2.0;
constexpr double HIGHLIGHT_MIX = 0.22;

// Map nodes do not move when others are inserted and nothing here erases one, so the references
// handed out by `_entry` stay valid while the cache grows.
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> entries;
    return entries;
}

// Infinity becomes 0 like NaN, not `max`; only finite values are clamped.
double clean(double v, double max) { return std::isfinite(v) ? std::clamp(v, 0.0, max) : 0.0; }

std::string hex8(RgbColor c) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (double ch : {c.r, c.g, c.b, c.a}) {
        // Rounded to 8 bits as in `to_rgba`: 0.5 gives 127.5, then 128, written "80". Colours that
        // differ by less than a step share a key.
        const int v = static_cast<int>(std::lround(clean(ch, 1.0) * 255.0));
        out += DIGITS[v >> 4];
        out += DIGITS[v & 15];
    }
    return out;
}

// Unpremultiplied "over": the fill on top of what is already there.
RgbColor over(RgbColor fill, RgbColor under) {
    const double alpha = fill.a + under.a * (1.0 - fill.a);
    // Both layers fully transparent: leave before the division by `alpha` below.
    if (alpha <= 0.0) return {0.0, 0.0, 0.0, 0.0};
    const auto channel = [&](double c1, double c0) {
        return (c1 * fill.a + c0 * under.a * (1.0 - fill.a)) / alpha;
    };
    return {channel(fill.r, under.r), channel(fill.g, under.g), channel(fill.b, under.b), alpha};
}

QRgb to_rgba(RgbColor c) {
    const auto v = [](double x) { return static_cast<int>(std::lround(clean(x, 1.0) * 255.0)); };
    return qRgba(v(c.r), v(c.g), v(c.b), v(c.a));
}

// Rounds down so that two scaled borders together cannot exceed the target.
int scaled(int border, double factor) { return static_cast<int>(std::floor(border * factor)); }

}  // namespace

// Works from the signed distance to the outline, negative inside. A pixel centre half a pixel
// inside a straight edge has distance -0.5 and coverage 1, one on the edge gets 0.5, one half a
// pixel outside gets 0.
double rounded_rect_coverage(double px, double py, const QRectF& rect, double radius) {
    const double half_w = rect.width() / 2.0;
    const double half_h = rect.height() / 2.0;
    // A radius above half a side would turn the corner arcs inside out, so it is cut to fit.
    const double r = std::min({radius, half_w, half_h});
    const double qx = std::abs(px - rect.center().x()) - half_w + r;
    const double qy = std::abs(py - rect.center().y()) - half_h + r;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - r;
    return std::clamp(0.5 - distance, 0.0, 1.0);
}

ButtonStyle3D ButtonStyle3D::colored(RgbColor top, RgbColor bottom, bool pressed) {
    ButtonStyle3D style;
    style.top_color = top;
    style.bottom_color = bottom;
    style.pressed = pressed;
    // Pressed, the top margin grows by 4, which is how far `render` lowers the body at the default
    // depth of 5 (5 - 1). Changing one margin means changing its partner: 12 + 9 = 8 + 13.
    style.margins = pressed ? QMargins(16, 12, 16, 9) : QMargins(16, 8, 16, 13);
    return style;
}

void ButtonStyle3D::paint(KitButton* button, RgbColor top, RgbColor bottom) {
    if (button == nullptr) return;
    ButtonLook look;
    const RgbColor lit_top = top.lightened(0.12);
    look.idle = BoxStyle::raised(colored(top, bottom));
    look.hover = BoxStyle::raised(colored(lit_top, bottom.lightened(0.08)));
    look.pressed = BoxStyle::raised(colored(lit_top, bottom, true));
    look.hover_pressed = look.pressed;
    look.disabled = look.idle;
    look.set_text_color(RgbColor::hex(0xffffff));
    button->set_look(look);
}

ButtonStyle3D ButtonStyle3D::sanitized() const {
    ButtonStyle3D s = *this;
    s.depth = clean(depth, MAX_DEPTH);
    s.corner_radius = clean(corner_radius, MAX_RADIUS);
    s.shadow_alpha = clean(shadow_alpha, 1.0);
    return s;
}

// Margins are left out because `render` does not read them. Sanitizing first lets a negative or
// NaN depth share the entry of depth 0.
std::string ButtonStyle3D::cache_key() const {
    const ButtonStyle3D s = sanitized();
    return hex8(s.top_color) + "|" + hex8(s.bottom_color) + "|" + fixed_text(s.depth, 1) + "|" +
           fixed_text(s.shadow_alpha, 2) + "|" + fixed_text(s.corner_radius, 1) + "|" +
           (s.pressed ? "true" : "false");
}

QImage ButtonStyle3D::render(const ButtonStyle3D& settings) {
    const ButtonStyle3D s = settings.sanitized();
    // Room for two corners plus 8 pixels. The default radius 12 and depth 5 give 32 by 37, and the
    // caps limit the picture to 520 by 584.
    const int width = static_cast<int>(2.0 * s.corner_radius + 8.0);
    const int height = static_cast<int>(2.0 * s.corner_radius + 8.0 + s.depth);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    const double body_h = height - s.depth;
    // At depth 5 the idle body covers rows 0 to 32 and its shadow 5 to 37; pressed, the body
    // covers 4 to 36 over the same shadow. Both states thus have equal picture sizes and borders.
    const double body_top = s.pressed ? std::max(s.depth - 1.0, 0.0) : 0.0;
    const QRectF body(0.0, body_top, width, body_h);
    const QRectF shadow(0.0, body_top + (s.pressed ? 1.0 : s.depth), width, body_h);
    const RgbColor shadow_fill = {SHADOW_COLOR.r, SHADOW_COLOR.g, SHADOW_COLOR.b, 1.0};

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            RgbColor pixel = {0.0, 0.0, 0.0, 0.0};
            const double sc = rounded_rect_coverage(px, py, shadow, s.corner_radius);
            if (sc > 0.0)
                pixel = {shadow_fill.r, shadow_fill.g, shadow_fill.b, s.shadow_alpha * sc};
            const double bc = rounded_rect_coverage(px, py, body, s.corner_radius);
            if (bc > 0.0) {
                const double below = py - body_top;
                const double t = body_h > 0.0 ? std::clamp(below / body_h, 0.0, 1.0) : 0.0;
                // The curve keeps the top colour longer than a straight blend: halfway down, t =
                // 0.5 gives 0.15 + 0.2 = 0.35.
                RgbColor fill = s.top_color.mixed(s.bottom_color, t * t * 0.6 + t * 0.4);
                if (below < HIGHLIGHT_ROWS) {
                    fill = fill.mixed({1.0, 1.0, 1.0, fill.a}, HIGHLIGHT_MIX);
                }
                // Coverage goes into the alpha only now, after the highlight was mixed in with the
                // full fill alpha, so edge pixels fade over the shadow without changing colour.
                fill.a *= bc;
                pixel = over(fill, pixel);
            }
            image.setPixel(x, y, to_rgba(pixel));
        }
    }
    return image;
}

const CacheEntry& ButtonStyle3D::_entry() const {
    const std::string key = cache_key();
    auto it = cache().find(key);
    if (it == cache().end()) {
        CacheEntry entry;
        entry.image = render(*this);
        entry.pixmap = QPixmap::fromImage(entry.image);
        it = cache().emplace(key, std::move(entry)).first;
    }
    return it->second;
}

const QImage& ButtonStyle3D::picture() const { return _entry().image; }

std::size_t ButtonStyle3D::cache_size() { return cache().size(); }

// Each border takes in the corner plus 2 pixels, and the bottom one the shadow as well. The
// defaults give 14, 14, 14, 19, leaving a 4 by 4 middle of the 32 by 37 picture to stretch.
QMargins ButtonStyle3D::borders() const {
    const ButtonStyle3D s = sanitized();
    const int side = static_cast<int>(std::lround(s.corner_radius + 2.0));
    const int bottom = static_cast<int>(std::lround(s.corner_radius + 2.0 + s.depth));
    return {side, side, side, bottom};
}

// Each axis shrinks on its own. Borders of 14 + 14 on a target 21 wide get the factor 0.75, so
// 10.5 becomes 10 on each side and 20 fits into 21. A negative target size counts as 0.
QMargins ButtonStyle3D::fitted_borders(QMargins b, QSize target) {
    const int across = b.left() + b.right();
    const int down = b.top() + b.bottom();
    const double fx =
        across > target.width() && across > 0 ? double(std::max(target.width(), 0)) / across : 1.0;
    const double fy =
        down > target.height() && down > 0 ? double(std::max(target.height(), 0)) / down : 1.0;
    return {scaled(b.left(), fx), scaled(b.top(), fy), scaled(b.right(), fx),
            scaled(b.bottom(), fy)};
}

void ButtonStyle3D::draw(QPainter& painter, const QRectF& rect) const {
    // Grows a fractional rectangle outwards to whole pixels.
    const QRect target = rect.toAlignedRect();
    if (target.width() <= 0 || target.height() <= 0) return;
    const CacheEntry& entry = _entry();
    if (entry.pixmap.isNull()) return;
    const QMargins source = borders();
    // A picture without a middle (radius and depth of 0) still stretches whole.
    const QMargins source_fit = fitted_borders(source, entry.pixmap.size());
    // The borders are fitted twice: to the picture for the source pieces, then to the target for
    // where these pieces land.
    qDrawBorderPixmap(&painter, target, fitted_borders(source_fit, target.size()), entry.pixmap,
                      entry.pixmap.rect(), source_fit, QTileRules());
}
