/*
 * These pieces adapt widgets to the room they get. ElidedButton keeps the whole text apart from
 * the drawn one and cuts it anew in _fit whenever text, width or font changes. FlowLayout measures
 * and places its items in the same _arrange pass, so the height it announces matches the rows it
 * lays out. The free functions at the end set up buttons, colours, icons and lists with the
 * settings their callers share.
 */
#include "ui/windows/fleet_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/scroll_style.h"

namespace {

constexpr int ICON_SIZE = 22;
constexpr int ICON_GAP = 8;
constexpr int SMALLEST_WIDTH = 40;
// Room left beside a cut text, for the ellipsis' own overhang.
constexpr double ELIDE_SLACK = 1.0;

}  // namespace

ElidedButton::ElidedButton(QWidget* parent) : KitButton(parent) {}

double ElidedButton::painted_width(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0.0;
    // A last glyph may reach past its advance, and the label is clipped to
    // its rectangle: count whichever ends further right.
    const QFontMetricsF fm(font);
    // With an advance of 50 and a last glyph reaching to 52.5, the width is 52.5.
    return std::max(fm.horizontalAdvance(text), fm.tightBoundingRect(text).right());
}

// Text must come in through here: one set with setText directly would be overwritten from _full at
// the next fit.
void ElidedButton::set_full_text(const QString& text) {
    _full = text;
    _fit();
}

QSize ElidedButton::sizeHint() const {
    const QSize base = KitButton::sizeHint();
    const int shown = QFontMetrics(font()).horizontalAdvance(text());
    // The base hint covers the text drawn now, which may be cut, so the missing part is added.
    // With a base width of 120, 60 drawn and 95.2 needed, 96 - 60 = 36 is added and the hint is
    // 156.
    const int missing = static_cast<int>(std::ceil(painted_width(font(), _full))) - shown;
    return QSize(std::min(base.width() + std::max(0, missing), maximumWidth()), base.height());
}

QSize ElidedButton::minimumSizeHint() const {
    // Shares its row with others: any width will do, the text gives way.
    return QSize(SMALLEST_WIDTH, KitButton::minimumSizeHint().height()).expandedTo(minimumSize());
}

void ElidedButton::resizeEvent(QResizeEvent* event) {
    KitButton::resizeEvent(event);
    // Fits from the whole text, so a button that grows gets its cut letters back.
    _fit();
}

void ElidedButton::changeEvent(QEvent* event) {
    KitButton::changeEvent(event);
    // A font from the parent arrives after the text was fitted.
    if (event->type() == QEvent::FontChange) _fit();
}

void ElidedButton::_fit() {
    // In the margins of the state it is drawn in, beside its icon.
    const QMargins m = current_box().margins;
    // A button 200 wide with margins of 10 and a 22 pixel icon leaves 200 - 20 - 30 = 150. A text
    // of 170 is then cut to fit 149.
    double room = width() - m.left() - m.right();
    if (!icon().isNull()) room -= iconSize().width() + ICON_GAP;
    const QString shown = painted_width(font(), _full) <= room
                              ? _full
                              : QFontMetricsF(font()).elidedText(_full, Qt::ElideRight,
                                                                 std::max(0.0, room - ELIDE_SLACK));
    // Setting a text makes Qt ask for a new layout, which may resize the button and lead back
    // here. Skipping an unchanged text ends that circle.
    if (shown != text()) setText(shown);
}

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not the widgets inside them, which belong to their parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    // Qt walks a layout until it gets null, so an index past the end must be answered, not
    // asserted.
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

// A trial run that moves nothing.
int FlowLayout::heightForWidth(int width) const { return _arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    QSize size;
    // Wide enough for the widest item alone in a row; the height for several rows comes from
    // heightForWidth.
    for (const QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int row_height = 0;
    for (QLayoutItem* item : _items) {
        // Hidden widgets take neither room nor a gap.
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // QRect's right edge is x + width - 1, hence the + 1. In a width of 100 with spacing 8,
        // items 40 wide start at 0 and 48; the third would end at 136 and wraps. The first item of
        // a row never wraps, even when it is too wide.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += row_height + spacing();
            row_height = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        row_height = std::max(row_height, size.height());
    }
    // y already includes the top margin, so only the bottom one is added.
    return y + row_height - rect.y() + contentsMargins().bottom();
}

StateDot::StateDot(int font_size, QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPixelSize(font_size);
    setFont(f);
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StateDot::set_color(RgbColor color) {
    _color = color;
    update();
}

QSize StateDot::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QStringLiteral("\u25CF")) + 2, fm.height());
}

void StateDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(to_qcolor(_color));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignTop, QStringLiteral("\u25CF"));
}

KitButton* icon_button(const std::string& text, std::string_view icon, int height, int font_size,
                       KitButton* button) {
    if (button == nullptr) button = new KitButton();
    // An elided button must learn the whole text, or its next fit would bring back the old one.
    if (auto* elided = qobject_cast<ElidedButton*>(button)) {
        elided->set_full_text(QString::fromStdString(text));
    } else {
        button->setText(QString::fromStdString(text));
    }
    if (!icon.empty()) {
        button->setIcon(KitIcons::icon(icon));
        button->set_fallback_glyph(KitIcons::fallback_glyph(icon));
        button->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    }
    if (height > 0) button->setFixedHeight(height);
    button->set_pixel_size(font_size);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void set_text_color(QWidget* widget, RgbColor color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    widget->setPalette(p);
}

QIcon tinted_icon(std::string_view name, RgbColor color, int size) {
    const QIcon base = KitIcons::icon(name);
    if (base.isNull()) return base;
    // Taken at double size so that it stays sharp on dense screens.
    QPixmap picture = base.pixmap(size * 2, size * 2);
    QPainter painter(&picture);
    // SourceIn keeps the picture's transparency and replaces its colour, so only the shape
    // survives.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), to_qcolor(color));
    // The painter must let go of the pixmap before the icon is made from it.
    painter.end();
    return QIcon(picture);
}

QString plain_tooltip(const std::string& text) {
    // The tag makes Qt read the text as markup in every case, so the escapes turn back into
    // characters: "A<B" shows as "A<B".
    return QStringLiteral("<qt>") + QString::fromStdString(text).toHtmlEscaped() +
           QStringLiteral("</qt>");
}

void set_button_text_color(KitButton* button, RgbColor color) {
    ButtonLook look = button->look();
    look.set_text_color(color);
    button->set_look(look);
}

QScrollArea* vertical_list(QWidget* inner) {
    auto* list = new QScrollArea();
    // The inner widget follows the list's width, so its content wraps instead of running off
    // sideways.
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setWidget(inner);
    ScrollStyle::apply(list);
    return list;
}
