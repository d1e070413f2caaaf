#include "ui/kit/kit_button.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"

namespace {
constexpr int ICON_GAP = 8;
}

void ButtonLook::set_text_color(RgbColor c) {
    text_idle = text_hover = text_pressed = text_hover_pressed = c;
    text_disabled = {c.r, c.g, c.b, c.a * 0.45};
}

KitButton::KitButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::NoFocus);
    _look = KitTheme::default_look();
}

KitButton::KitButton(const QString& text, QWidget* parent) : KitButton(parent) { setText(text); }

void KitButton::set_look(const ButtonLook& look) {
    _look = look;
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
    f.setPixelSize(std::max(pixels, 1));
    setFont(f);
    updateGeometry();
}

void KitButton::set_content_alignment(Qt::Alignment alignment) {
    _alignment = alignment;
    update();
}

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

QSize KitButton::_content_size() const {
    const QFontMetrics fm(font());
    const QSize label =
        text().isEmpty() ? QSize(0, 0) : QSize(fm.horizontalAdvance(text()), fm.height());
    const QSize icon_size = _has_icon_area() ? iconSize() : QSize(0, 0);
    if (label.isEmpty() || icon_size.isEmpty()) return label.expandedTo(icon_size);
    if (_icon_place == IconPlace::ABOVE) {
        return {std::max(label.width(), icon_size.width()),
                label.height() + icon_size.height() + 4};
    }
    return {label.width() + icon_size.width() + ICON_GAP,
            std::max(label.height(), icon_size.height())};
}

QSize KitButton::sizeHint() const {
    const QMargins m = _look.idle.margins;
    const QSize content = _content_size();
    return QSize(content.width() + m.left() + m.right(), content.height() + m.top() + m.bottom())
        .expandedTo(minimumSize());
}

QSize KitButton::minimumSizeHint() const { return sizeHint(); }

void KitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const BoxStyle& box = current_box();
    box.draw(painter, QRectF(rect()));

    const QRect area = rect().marginsRemoved(box.margins);
    const QSize content = _content_size();
    const QRect group =
        QStyle::alignedRect(layoutDirection(), _alignment,
                            content.boundedTo(area.size()).expandedTo(QSize(0, 0)), area);
    const QColor pen = to_qcolor(current_text_color());
    painter.setPen(pen);
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QRect icon_rect, text_rect = group;
    if (_has_icon_area()) {
        const QSize is = iconSize();
        if (_icon_place == IconPlace::ABOVE) {
            icon_rect =
                QRect(group.center().x() - is.width() / 2, group.top(), is.width(), is.height());
            text_rect = QRect(group.left(), icon_rect.bottom() + 5, group.width(),
                              group.bottom() - icon_rect.bottom() - 4);
        } else {
            const int left = text().isEmpty() ? group.center().x() - is.width() / 2 : group.left();
            icon_rect = QRect(left, group.center().y() - is.height() / 2, is.width(), is.height());
            text_rect = QRect(icon_rect.right() + 1 + ICON_GAP, group.top(),
                              group.right() - icon_rect.right() - ICON_GAP, group.height());
        }
        if (!icon().isNull()) {
            icon().paint(&painter, icon_rect, Qt::AlignCenter,
                         isEnabled() ? QIcon::Normal : QIcon::Disabled);
        } else {
            QFont glyph_font = font();
            glyph_font.setPixelSize(std::max(8, is.height()));
            painter.setFont(glyph_font);
            painter.drawText(icon_rect, Qt::AlignCenter, _glyph);
            painter.setFont(font());
        }
    }
    if (!text().isEmpty()) {
        const Qt::Alignment text_align = _icon_place == IconPlace::ABOVE || !_has_icon_area()
                                             ? Qt::AlignCenter
                                             : Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawText(text_rect, int(text_align), text());
    }
}

void KitButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void KitButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

KitButton* KitButton::make_close(QWidget* parent) {
    auto* close = new KitButton(parent);
    close->set_look(KitTheme::bare_look());
    close->setIcon(KitIcons::icon("cross"));
    close->set_fallback_glyph(KitIcons::fallback_glyph("cross"));
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(48, 48);
    close->setFocusPolicy(Qt::NoFocus);
    return close;
}
