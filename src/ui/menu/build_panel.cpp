/*
 * Builds one reusable panel for the build tools: a header, a hint, a slot for a tool's own
 * controls, an info text, and below them either a progress bar or the cancel and confirm row. The
 * constructor creates the permanent parts once and leaves the panel hidden. open() resets them for
 * a tool and shows the panel, so set_extra(), set_info(), set_confirm() and show_progress() belong
 * after it; earlier values are wiped. Presses leave as signals, and the panel does not hide itself
 * on them.
 */
#include "ui/menu/build_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/menu_parts.h"

namespace {

constexpr int MARGIN = 16;
constexpr int BUTTON_HEIGHT = 56;
constexpr int INFO_SIZE = 16;

BoxStyle panel_box() { return KitTheme::panel_box(MARGIN); }

}  // namespace

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressStrip::set_progress(double fraction, bool done) {
    // NaN needs its own test because std::clamp would pass it through, its comparisons all being
    // false. Other values are limited, so 1.7 is stored as 1.0.
    _fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    _done = done;
    update();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The half pixel inset keeps the smoothed edge inside the widget: 14 pixels of height leave
    // 13, with end caps of radius 6.5.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = all.height() / 2.0;
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawRoundedRect(all, radius, radius);
    // Zero must stop here, since the minimum width below would otherwise show a dot for no
    // progress.
    if (_fraction <= 0.0) return;
    QRectF filled = all;
    // The fill is never narrower than it is high, so its ends stay round. On a track 199 wide,
    // 0.02 gives 3.98, which is raised to 13.
    filled.setWidth(std::max(all.width() * _fraction, all.height()));
    painter.setBrush(to_qcolor(_done ? DONE : RUNNING));
    painter.drawRoundedRect(filled, radius, radius);
}

BuildPanel::BuildPanel(QWidget* parent) : KitPanel(panel_box(), parent) {
    KitTheme::apply_panel_theme(this);
    // Taps on the panel belong to the panel, never to the map below it.
    set_block_input(true);
    setFixedWidth(WIDTH);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGIN, MARGIN - 4, MARGIN, MARGIN);
    column->setSpacing(10);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    _build_header(column);

    _hint = menu_parts::label("", HINT_SIZE, UiColors::HINT, true, this);
    column->addWidget(_hint);

    // A permanent holder keeps the place between hint and info, so set_extra() can swap controls
    // without touching the column's order.
    _extra_box = new QWidget(this);
    _extra_layout = new QVBoxLayout(_extra_box);
    _extra_layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_extra_box);

    _info = new InfoLabel(INFO_SIZE, this);
    _info->setObjectName("BuildInfo");
    column->addWidget(_info);

    _progress = new ProgressStrip(this);
    column->addWidget(_progress);
    _progress_text = menu_parts::label("", HINT_SIZE, UiColors::WHITE, true, this);
    column->addWidget(_progress_text);

    _build_buttons(column);
    hide();
}

void BuildPanel::_build_header(QVBoxLayout* column) {
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    _icon = menu_parts::icon_label("", ICON_SIZE, this);
    header->addWidget(_icon, 0, Qt::AlignVCenter);
    _title = menu_parts::label("", TITLE_SIZE, UiColors::WHITE, true, this);
    _title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    header->addWidget(_title, 1);
    _help = HelpButton::make("build", QSize(48, 48), this);
    header->addWidget(_help, 0, Qt::AlignTop);
    _close = menu_parts::close_button(this);
    connect(_close, &QAbstractButton::clicked, this, &BuildPanel::close_pressed);
    header->addWidget(_close, 0, Qt::AlignTop);
    column->addLayout(header);
}

void BuildPanel::_build_buttons(QVBoxLayout* column) {
    _buttons = new QWidget(this);
    auto* row = new QHBoxLayout(_buttons);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(10);

    _cancel = new KitButton(_buttons);
    _cancel->setObjectName("BuildCancelButton");
    _cancel->set_look(KitTheme::danger_look());
    _cancel->setIcon(KitIcons::icon("cross"));
    _cancel->set_fallback_glyph(KitIcons::fallback_glyph("cross"));
    _cancel->setIconSize(QSize(22, 22));
    _cancel->setFixedSize(BUTTON_HEIGHT + 8, BUTTON_HEIGHT);
    _cancel->setFocusPolicy(Qt::NoFocus);
    // Shares its signal with the header's close button, so a listener cannot tell the two apart.
    connect(_cancel, &QAbstractButton::clicked, this, &BuildPanel::close_pressed);
    row->addWidget(_cancel);

    _confirm = new KitButton(_buttons);
    _confirm->setObjectName("BuildConfirmButton");
    _confirm->set_look(KitTheme::confirm_look());
    _confirm->setIcon(KitIcons::icon("check"));
    _confirm->set_fallback_glyph(QStringLiteral("\u2713"));
    _confirm->setIconSize(QSize(22, 22));
    _confirm->setMinimumHeight(BUTTON_HEIGHT);
    _confirm->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _confirm->setFocusPolicy(Qt::NoFocus);
    connect(_confirm, &QAbstractButton::clicked, this, &BuildPanel::confirm_pressed);
    row->addWidget(_confirm, 1);
    column->addWidget(_buttons);
}

void BuildPanel::open(const std::string& icon, const std::string& title, const std::string& hint,
                      const std::string& help_topic) {
    _help->anchor = help_topic;
    _icon_name = icon;
    const QIcon picture = KitIcons::icon(icon);
    _icon->setPixmap(picture.isNull() ? QPixmap() : picture.pixmap(ICON_SIZE, ICON_SIZE));
    _icon->setVisible(!picture.isNull());
    _title->setText(QString::fromStdString(title));
    _hint->setText(QString::fromStdString(hint));
    _hint->setVisible(!hint.empty());
    set_extra(nullptr);
    set_info("");
    // Confirm starts disabled, so nothing can be confirmed until the tool calls set_confirm() with
    // true.
    set_confirm("", false);
    hide_progress();
    show();
    _fit();
}

// Reparenting makes the panel own the control. The replaced one is destroyed, so callers must drop
// their pointers to it; passing the current control again keeps it, and null empties the slot.
void BuildPanel::set_extra(QWidget* control) {
    if (_extra != nullptr && _extra != control) {
        // A press inside the old controls may be what asked for new ones.
        _extra->hide();
        // Deletion waits for the event loop, so a handler still running inside the old control can
        // return. Being hidden already, the control no longer counts in the height measured by
        // _fit().
        _extra->deleteLater();
    }
    _extra = control;
    if (control != nullptr) {
        control->setParent(_extra_box);
        _extra_layout->addWidget(control);
        control->show();
    }
    _extra_box->setVisible(control != nullptr);
    _fit();
}

void BuildPanel::set_info(const std::string& text) {
    _info->set_info(text);
    _info->setVisible(!text.empty());
    _fit();
}

void BuildPanel::set_confirm(const std::string& text, bool enabled) {
    _buttons->show();
    _confirm->setText(QString::fromStdString(text));
    _confirm->setEnabled(enabled);
}

// Progress takes the place of the button row, leaving the header's close button as the way out
// until hide_progress() brings the row back.
void BuildPanel::show_progress(double fraction, const std::string& text, bool done) {
    _progress->set_progress(fraction, done);
    _progress->show();
    _progress_text->setText(QString::fromStdString(text));
    _progress_text->show();
    _buttons->hide();
    _fit();
}

void BuildPanel::hide_progress() {
    _progress->hide();
    _progress_text->hide();
    _buttons->show();
    _fit();
}

// Asks for the strip's own hidden flag, because isVisible() would also be false whenever the whole
// panel is hidden.
bool BuildPanel::is_showing_progress() const { return !_progress->isHidden(); }

// Showing, hiding or retexting a part only schedules a new layout, so it is activated first;
// otherwise the height would come from stale sizes.
void BuildPanel::_fit() {
    // The panel hugs its content: a tool with fewer parts gives a shorter panel.
    if (layout() != nullptr) layout()->activate();
    // Wrapped titles and hints take the lines they need at the panel's width.
    resize(width(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
}
