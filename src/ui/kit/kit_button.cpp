/*
 * Measures, lays out and paints a button with an icon or glyph and up to two lines of text. The
 * label and icon sizes add up to a content size, which feeds both the size hint and the layout, so
 * the gaps used in measuring and in placing must agree. Painting works out the state from Qt's
 * flags, picks the matching box and text colour, and keeps the result as a pixmap. A key of the
 * values drawn decides whether that pixmap can be used again, so a new visual property has to join
 * the key as well.
 */
#include "ui/kit/kit_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "ui/kit/device_scale.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace {
constexpr int ICON_GAP = 8;
// The second line reads as a note to the first, not as a rival.
constexpr double SECOND_LINE_SCALE = 0.8;
constexpr int SECOND_LINE_MIN_PIXELS = 8;
constexpr double DISABLED_ICON_OPACITY = 0.4;

// Whole pixels enough for the text as drawn: the label is clipped to its
// rectangle, and a rounded advance can fall short of the last glyph.
int drawn_width(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    const QFontMetricsF fm(font);
    // With an advance of 40.9 and a right edge of 41.3 the width becomes 42; the advance alone
    // would give 41 and cut the last glyph.
    return static_cast<int>(
        std::ceil(std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right())));
}
}  // namespace

// The disabled colour keeps the hue and takes 0.45 of the given alpha, so a colour that is already
// translucent fades further.
void ButtonLook::set_text_color(RgbColor c) {
    text_idle = text_hover = text_pressed = text_hover_pressed = c;
    text_disabled = {c.r, c.g, c.b, c.a * 0.45};
}

// Without a focus policy a click leaves the keyboard focus where it was, and Tab passes the button
// by.
KitButton::KitButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::NoFocus);
    _look = KitTheme::default_look();
}

KitButton::KitButton(const QString& text, QWidget* parent) : KitButton(parent) { setText(text); }

void KitButton::set_look(const ButtonLook& look) {
    _look = look;
    // The picture key holds this number instead of five boxes and five colours. A look changed
    // without raising it would leave the old picture on screen.
    ++_look_revision;
    updateGeometry();
    update();
}

void KitButton::set_fallback_glyph(const QString& glyph) {
    _glyph = glyph;
    updateGeometry();
    update();
}

void KitButton::set_icon_place(IconPlace place) {
    _icon_place = place;
    updateGeometry();
    update();
}

void KitButton::set_pixel_size(int pixels) {
    QFont f = font();
    // QFont refuses pixel sizes of zero or less, so the smallest request becomes 1.
    f.setPixelSize(std::max(pixels, 1));
    setFont(f);
    updateGeometry();
}

void KitButton::set_content_alignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

void KitButton::set_lines(const QString& first, const QString& second) {
    _second = second;
    setText(first);
    // setText returns early when the first line is unchanged, so a change of the second line alone
    // needs its own new layout and repaint.
    updateGeometry();
    update();
}

// A font set in points reports a pixel size of -1 and is scaled in points instead. In pixels, 17
// gives 13.6 and so 14, while 9 gives 7 and is raised to the minimum of 8.
QFont KitButton::second_line_font() const {
    QFont f = font();
    if (f.pixelSize() > 0) {
        f.setPixelSize(std::max(SECOND_LINE_MIN_PIXELS,
                                static_cast<int>(std::lround(f.pixelSize() * SECOND_LINE_SCALE))));
    } else {
        f.setPointSizeF(f.pointSizeF() * SECOND_LINE_SCALE);
    }
    return f;
}

// Disabled wins over the rest, so a checked button that is disabled shows the disabled look and
// not the pressed one.
KitButton::State KitButton::state() const {
    if (!isEnabled()) return State::DISABLED;
    const bool pressed = isDown() || (isCheckable() && isChecked());
    const bool hovered = underMouse();
    if (pressed) return hovered ? State::HOVER_PRESSED : State::PRESSED;
    return hovered ? State::HOVER : State::IDLE;
}

const BoxStyle& KitButton::current_box() const {
    switch (state()) {
        case State::HOVER:
            return _look.hover;
        case State::PRESSED:
            return _look.pressed;
        case State::HOVER_PRESSED:
            return _look.hover_pressed;
        case State::DISABLED:
            return _look.disabled;
        case State::IDLE:
            break;
    }
    return _look.idle;
}

RgbColor KitButton::current_text_color() const {
    switch (state()) {
        case State::HOVER:
            return _look.text_hover;
        case State::PRESSED:
            return _look.text_pressed;
        case State::HOVER_PRESSED:
            return _look.text_hover_pressed;
        case State::DISABLED:
            return _look.text_disabled;
        case State::IDLE:
            break;
    }
    return _look.text_idle;
}

bool KitButton::_has_icon_area() const { return !icon().isNull() || !_glyph.isEmpty(); }

// Zero by zero for a button without text tells _content_size to leave out the gap. With a second
// line, the first line's height is counted even if its text is empty.
QSize KitButton::_label_size() const {
    if (text().isEmpty() && _second.isEmpty()) return {0, 0};
    const QFontMetrics fm(font());
    QSize size(drawn_width(font(), text()), fm.height());
    if (_second.isEmpty()) return size;
    const QFontMetrics small(second_line_font());
    return {std::max(size.width(), drawn_width(second_line_font(), _second)),
            size.height() + small.height()};
}

// A label of 60 x 20 with an icon of 24 x 24 takes 92 x 24 side by side (60 + 24 + 8) and 60 x 48
// with the icon above (20 + 24 + 4). If one of the two is empty, the other's size stands alone,
// without a gap.
QSize KitButton::_content_size() const {
    const QSize label = _label_size();
    const QSize icon_size = _has_icon_area() ? iconSize() : QSize(0, 0);
    if (label.isEmpty() || icon_size.isEmpty()) return label.expandedTo(icon_size);
    if (_icon_place == IconPlace::ABOVE) {
        return {std::max(label.width(), icon_size.width()),
                label.height() + icon_size.height() + 4};
    }
    return {label.width() + icon_size.width() + ICON_GAP,
            std::max(label.height(), icon_size.height())};
}

// The idle margins count in every state, so hovering or pressing does not make the layout move.
QSize KitButton::sizeHint() const {
    const QMargins m = _look.idle.margins;
    const QSize content = _content_size();
    return QSize(content.width() + m.left() + m.right(), content.height() + m.top() + m.bottom())
        .expandedTo(minimumSize());
}

QSize KitButton::minimumSizeHint() const { return sizeHint(); }

// Places icon and text inside one group, which the content alignment positions within the current
// box's margins. The group is cut to the space there is, and never goes below zero when the
// margins are larger than the button.
KitButton::Areas KitButton::_areas() const {
    const QRect area = rect().marginsRemoved(current_box().margins);
    const QRect group =
        QStyle::alignedRect(layoutDirection(), _alignment,
                            _content_size().boundedTo(area.size()).expandedTo({0, 0}), area);
    Areas out;
    out.text = group;
    if (!_has_icon_area()) return out;
    const QSize is = iconSize();
    if (_icon_place == IconPlace::ABOVE) {
        out.icon = QRect(group.center().x() - is.width() / 2, group.top(), is.width(), is.height());
        // QRect::bottom() is the last row inside, so + 5 leaves four free rows. In a group 48 high
        // from row 0, a 24 high icon ends at row 23 and the text gets rows 28 to 47, its full 20.
        out.text = QRect(group.left(), out.icon.bottom() + 5, group.width(),
                         group.bottom() - out.icon.bottom() - 4);
        return out;
    }
    const bool bare = text().isEmpty() && _second.isEmpty();
    const int left = bare ? group.center().x() - is.width() / 2 : group.left();
    out.icon = QRect(left, group.center().y() - is.height() / 2, is.width(), is.height());
    // The same inclusive edge again: an icon ending at column 23 puts the text at 32, after a gap
    // of 8. In a group 92 wide that leaves 60 for the text.
    out.text = QRect(out.icon.right() + 1 + ICON_GAP, group.top(),
                     group.right() - out.icon.right() - ICON_GAP, group.height());
    return out;
}

// Text beside an icon starts right after the gap; otherwise it is centred in its area. The
// alignment set by the caller moves the whole group and not the text within it.
Qt::Alignment KitButton::_text_alignment() const {
    if (_icon_place == IconPlace::ABOVE || !_has_icon_area()) return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

std::array<QRect, 2> KitButton::line_rects() const {
    const QRect area = _areas().text;
    if (_second.isEmpty()) return {text().isEmpty() ? QRect() : area, QRect()};
    // Both lines as one block, centred on the area's middle.
    const int first_height = QFontMetrics(font()).height();
    const int block = _label_size().height();
    // In an area 48 high, lines of 21 and 17 make a block of 38 that starts 5 below the top. If
    // the area is too low, the offset turns negative and the block sticks out at both ends.
    const int top = area.top() + (area.height() - block) / 2;
    return {QRect(area.left(), top, area.width(), first_height),
            QRect(area.left(), top + first_height, area.width(), block - first_height)};
}

KitButton::PictureKey KitButton::_picture_key(qreal ratio) const {
    return PictureKey{size(),
                      ratio,
                      static_cast<int>(state()),
                      _look_revision,
                      text(),
                      _second,
                      _glyph,
                      icon().isNull() ? 0 : icon().cacheKey(),
                      font(),
                      iconSize(),
                      static_cast<int>(_icon_place),
                      static_cast<int>(_alignment)};
}

void KitButton::paintEvent(QPaintEvent*) {
    // Over the map every button is painted again each frame; measuring and
    // drawing its text and rounded box anew each time cost a tenth of a
    // millisecond per button, so the finished picture is kept until
    // something it shows changes.
    QPainter painter(this);
    PictureKey key = _picture_key(device_scale(painter, devicePixelRatioF()));
    // A new button's stored key has state -1, which state() never yields, so the first paint
    // always draws the picture.
    if (!(key == _picture_of)) {
        // The pixmap is sized in device pixels: 120 x 40 at a ratio of 1.5 takes 180 x 60. With
        // the ratio set on it, the drawing code goes on using widget coordinates.
        const QSize pixels = (QSizeF(size()) * key.ratio).toSize();
        _picture = QPixmap(pixels);
        _picture.setDevicePixelRatio(key.ratio);
        _picture.fill(Qt::transparent);
        QPainter picture(&_picture);
        _paint_button(picture);
        _picture_of = std::move(key);
    }
    painter.drawPixmap(0, 0, _picture);
}

void KitButton::_paint_button(QPainter& painter) const {
    current_box().draw(painter, QRectF(rect()));
    painter.setPen(to_qcolor(current_text_color()));
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const Areas areas = _areas();
    if (_has_icon_area()) _draw_icon(painter, areas.icon);
    _draw_label(painter);
}

void KitButton::_draw_icon(QPainter& painter, const QRect& area) const {
    if (!icon().isNull()) {
        // The style's own disabled picture greys towards a light window colour,
        // which leaves a white icon white on the game's dark panels: fade it.
        painter.save();
        if (!isEnabled()) painter.setOpacity(painter.opacity() * DISABLED_ICON_OPACITY);
        icon().paint(&painter, area, Qt::AlignCenter, QIcon::Normal);
        painter.restore();
        return;
    }
    // The glyph is as tall as the icon would be, but at least 8 pixels. It needs no fading of its
    // own, since the pen already has the disabled text colour. The button's font is put back for
    // the label drawn next.
    QFont glyph_font = font();
    glyph_font.setPixelSize(std::max(8, iconSize().height()));
    painter.setFont(glyph_font);
    painter.drawText(area, Qt::AlignCenter, _glyph);
    painter.setFont(font());
}

void KitButton::_draw_label(QPainter& painter) const {
    const std::array<QRect, 2> lines = line_rects();
    const Qt::Alignment align = _text_alignment();
    if (_second.isEmpty()) {
        if (!text().isEmpty()) painter.drawText(lines[0], int(align), text());
        return;
    }
    // Each line is centred vertically in its own rectangle; only the horizontal part of the
    // alignment carries over.
    const Qt::Alignment across = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    painter.drawText(lines[0], int(across), text());
    painter.setFont(second_line_font());
    painter.drawText(lines[1], int(across), _second);
    painter.setFont(font());
}

// The state is worked out when painting, so the pointer coming or going only has to ask for a
// repaint.
void KitButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void KitButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

// The parent owns the button. The fixed 48 x 48 overrules the size hint, giving the 20 pixel cross
// a larger area to press.
KitButton* KitButton::make_close(QWidget* parent) {
    auto* close = new KitButton(parent);
    // One name for every close button, so each screen's is found the same way.
    close->setObjectName("CloseButton");
    close->set_look(KitTheme::bare_look());
    close->setIcon(KitIcons::icon("cross"));
    close->set_fallback_glyph(KitIcons::fallback_glyph("cross"));
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(48, 48);
    close->setFocusPolicy(Qt::NoFocus);
    return close;
}
