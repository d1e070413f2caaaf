/*
 * Lays a dialog over its screen widget: a dimmer fills the area, and a centred panel holds a
 * header, a content column and a row of buttons. The frame is built once and reused; open empties
 * the content, stores the action and shows the dialog, so callers add texts and set the buttons
 * after it. Closing hides the dialog, drops the action and emits closed, and confirming does the
 * same before it runs the action. An event filter on the screen keeps the dialog at the screen's
 * size.
 */
#include "ui/kit/popup_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/translation.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/layer_host.h"

namespace {

constexpr int TITLE_SIZE = 24;
constexpr int CONFIRM_FONT_SIZE = 18;
constexpr int CELL_FONT_SIZE = 18;
constexpr int PANEL_MARGIN = 20;
constexpr int SCREEN_MARGIN = 16;

QLabel* plain_label(const std::string& text, int size, RgbColor color) {
    // Made without a parent; the layout it is later added to gives it one and with it an owner.
    auto* label = new QLabel(QString::fromStdString(text));
    // Texts here may hold names the player typed: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(size);
    label->setFont(f);
    if (!(color == UiColors::WHITE)) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, to_qcolor(color));
        label->setPalette(p);
    }
    return label;
}

RgbColor change_colour(const PopupDialog::ComparisonRow& row) {
    // An unset flag means the change is neither good nor bad and gets the neutral colour, so it
    // must be tested before it is read.
    if (!row.good) return UiColors::HINT;
    return *row.good ? PopupDialog::CHANGE_GOOD : UiColors::DANGER_TEXT;
}

}  // namespace

void clear_layout(QLayout* layout) {
    if (layout == nullptr) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, so the widget is hidden now to keep old
            // content from showing beside the new. The delay also lets a widget's own signal
            // handler clear the layout it stands in.
            w->hide();
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) {
            clear_layout(inner);
            inner->deleteLater();
            delete item;  // a layout is its own item; deleteLater frees it
            continue;
        }
        delete item;
    }
}

PopupDialog::PopupDialog(QWidget* screen, double width, int layer) : QWidget(screen) {
    LayerHost::set_depth(this, layer);
    KitTheme::apply_panel_theme(this);

    _dimmer = new KitPanel(BoxStyle::flat(KitTheme::DIMMER, 0.0, 0), this);
    _dimmer->setObjectName("DimmerPanel");
    _dimmer->set_block_input(true);

    // The centring area is the dialog itself: it lets input through to the
    // dimmer everywhere outside the panel.
    _centre = new QVBoxLayout(this);
    _centre->setContentsMargins(SCREEN_MARGIN, SCREEN_MARGIN, SCREEN_MARGIN, SCREEN_MARGIN);
    _panel = new KitPanel(KitTheme::panel_box(PANEL_MARGIN), this);
    _panel->setMinimumWidth(static_cast<int>(width));
    // Maximum makes the size hint the upper limit for the height, so the panel is no taller than
    // its content needs.
    _panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _centre->addWidget(_panel, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(_panel);
    column->setSpacing(12);
    column->setContentsMargins(PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN);
    _build_header(column);
    content = new QVBoxLayout();
    content->setSpacing(8);
    column->addLayout(content);
    _build_buttons(column);

    // The screen's layout does not manage this overlay, so its resizes have to be watched for.
    if (screen != nullptr) screen->installEventFilter(this);
    _cover_screen();
    // An explicit hide is what is_open tests, and it also keeps the dialog from appearing when the
    // screen itself is first shown.
    hide();
}

void PopupDialog::_build_header(QVBoxLayout* column) {
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    title_label = new QLabel(_panel);
    title_label->setTextFormat(Qt::PlainText);
    title_label->setWordWrap(true);
    title_label->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    header->addWidget(title_label, 1);

    _help = HelpButton::make(_help_anchor, QSize(48, 48), _panel);
    _help->setVisible(!_help_anchor.empty());
    header->addWidget(_help, 0, Qt::AlignTop);

    _close = KitButton::make_close(_panel);
    connect(_close, &QAbstractButton::clicked, this, &PopupDialog::close);
    header->addWidget(_close, 0, Qt::AlignTop);
    column->addLayout(header);
}

void PopupDialog::_build_buttons(QVBoxLayout* column) {
    _row = new QWidget(_panel);
    _row_layout = new QHBoxLayout(_row);
    _row_layout->setContentsMargins(0, 0, 0, 0);
    _row_layout->setSpacing(12);
    // This stretch is item 0, Cancel is item 1 and Confirm item 2. set_actions changes stretches
    // by these numbers, so the order of insertion matters.
    _row_layout->addStretch(0);

    cancel_button = new KitButton(_row);
    cancel_button->setObjectName("DangerButton");
    cancel_button->set_look(KitTheme::danger_look());
    cancel_button->setIcon(KitIcons::icon("cross"));
    cancel_button->set_fallback_glyph(KitIcons::fallback_glyph("cross"));
    cancel_button->setIconSize(QSize(18, 18));
    cancel_button->set_pixel_size(CONFIRM_FONT_SIZE);
    cancel_button->setFixedHeight(BUTTON_HEIGHT);
    connect(cancel_button, &QAbstractButton::clicked, this, &PopupDialog::close);
    _row_layout->addWidget(cancel_button, 1);

    confirm_button = new KitButton(_row);
    confirm_button->setObjectName("ConfirmButton");
    confirm_button->set_look(KitTheme::confirm_look());
    confirm_button->set_pixel_size(CONFIRM_FONT_SIZE);
    confirm_button->setIconSize(QSize(20, 20));
    confirm_button->setFixedHeight(BUTTON_HEIGHT);
    connect(confirm_button, &QAbstractButton::clicked, this, &PopupDialog::confirm);
    _row_layout->addWidget(confirm_button, 1);
    column->addWidget(_row);
}

void PopupDialog::set_help_anchor(std::string anchor) {
    _help_anchor = std::move(anchor);
    _help->anchor = _help_anchor;
    // Without an anchor there is nothing to open, so the button is hidden rather than left dead.
    _help->setVisible(!_help_anchor.empty());
}

// Opening a dialog that is already open replaces its title, content and action without emitting
// closed.
void PopupDialog::open(const std::string& title, Action on_confirm) {
    _clear_content();
    title_label->setText(QString::fromStdString(title));
    _action = std::move(on_confirm);
    // Each opening starts with Cancel alone. A caller that passes an action has to call
    // set_actions afterwards to show Confirm.
    set_actions(::tr("HUD_CANCEL"), "");
    // The dialog is reused, so a Confirm disabled during the last use must not stay that way.
    confirm_button->setEnabled(true);
    _cover_screen();
    show();
    // Comes after show so that a dialog of greater depth that is already open ends up above this
    // one again.
    LayerHost::restack(parentWidget());
}

// An empty text hides its button. With only a cancel text, Cancel fills the row; with only a
// confirm text, the leading stretch pushes Confirm to the right; with neither, the whole row goes.
void PopupDialog::set_actions(const std::string& cancel_text, const std::string& confirm_text,
                              const QIcon& confirm_icon) {
    const bool with_cancel = !cancel_text.empty();
    const bool with_confirm = !confirm_text.empty();
    cancel_button->setText(QString::fromStdString(cancel_text));
    cancel_button->setVisible(with_cancel);
    confirm_button->setText(QString::fromStdString(confirm_text));
    confirm_button->setIcon(confirm_icon);
    confirm_button->setVisible(with_confirm);

    // Shared: both ignore their text widths and split the row evenly. Alone,
    // Confirm keeps to the right end at its own width, at least 260.
    const QSizePolicy::Policy across = with_cancel ? QSizePolicy::Ignored : QSizePolicy::Preferred;
    cancel_button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    confirm_button->setSizePolicy(across, QSizePolicy::Fixed);
    confirm_button->setMinimumWidth(with_cancel ? 0 : LONE_CONFIRM_WIDTH);
    _row_layout->setStretch(0, with_cancel ? 0 : 1);
    _row_layout->setStretch(2, with_cancel ? 1 : 0);
    _row->setVisible(with_cancel || with_confirm);
}

void PopupDialog::confirm() {
    // A disabled button refuses clicks by itself; this covers calls made directly to the method.
    if (!confirm_button->isEnabled()) return;
    // The action may reopen this dialog; keep it apart from the stored one.
    Action action = std::move(_action);
    // Moving from a value does not promise to leave it empty, so the stored action is reset
    // outright.
    _action = {};
    // Closing first means that listeners to closed run before the action, and that a dialog
    // reopened by the action is not closed again behind it.
    close();
    if (action) action();
}

void PopupDialog::close() {
    // A repeated close does nothing, so closed is emitted once for each time the dialog was really
    // open.
    if (!is_open()) return;
    hide();
    // Dropped before the signal, because a listener may reopen the dialog and the action it stores
    // then must survive.
    _action = {};
    Q_EMIT closed();
}

// isVisible would also be false while the screen around the dialog is hidden; isHidden tells only
// whether the dialog itself was hidden.
bool PopupDialog::is_open() const { return !isHidden(); }

QLabel* PopupDialog::add_text(const std::string& text, int font_size, RgbColor color) {
    QLabel* label = plain_label(text, font_size, color);
    content->addWidget(label);
    return label;
}

InfoLabel* PopupDialog::add_info(const std::string& text, int font_size) {
    auto* label = new InfoLabel(font_size);
    label->set_info(text);
    content->addWidget(label);
    return label;
}

QWidget* PopupDialog::add_comparison(const std::vector<ComparisonRow>& rows) {
    auto* grid_widget = new QWidget();
    auto* grid = new QGridLayout(grid_widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const QFont value_font = KitFonts::font(InfoLabel::FONT_VALUE, CELL_FONT_SIZE);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRow& row = rows[static_cast<std::size_t>(r)];
        QLabel* caption = plain_label(row.caption, CELL_FONT_SIZE, UiColors::HINT);
        QLabel* old_value = plain_label(row.old_value, CELL_FONT_SIZE, UiColors::WHITE);
        QLabel* arrow = plain_label("\u2192", CELL_FONT_SIZE, UiColors::HINT);
        QLabel* new_value = plain_label(row.new_value, CELL_FONT_SIZE, UiColors::WHITE);
        // A change of +5 is shown as (+5). An empty one still gets its label, without brackets.
        const std::string change_text = row.change.empty() ? "" : "(" + row.change + ")";
        QLabel* change = plain_label(change_text, CELL_FONT_SIZE, change_colour(row));
        // Values stay on one line; only the caption may wrap when the panel is narrow.
        for (QLabel* l : {old_value, new_value, arrow, change}) l->setWordWrap(false);
        // Replaces the font that plain_label set, so the two values stand out from their caption.
        old_value->setFont(value_font);
        new_value->setFont(value_font);
        grid->addWidget(caption, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(old_value, r, 1, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(arrow, r, 2, Qt::AlignCenter);
        grid->addWidget(new_value, r, 3, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(change, r, 4, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Spare width goes to the captions, which keeps the value columns together at the right.
    grid->setColumnStretch(0, 1);
    content->addWidget(grid_widget);
    return grid_widget;
}

void PopupDialog::_clear_content() { clear_layout(content); }

void PopupDialog::_cover_screen() {
    // kept_top is an optional callback for space to leave free at the top. An answer of 60 moves
    // the margin to 60, while 10 still gives the usual 16.
    const int top = kept_top ? std::max(SCREEN_MARGIN, kept_top()) : SCREEN_MARGIN;
    _centre->setContentsMargins(SCREEN_MARGIN, top, SCREEN_MARGIN, SCREEN_MARGIN);
    if (QWidget* screen = parentWidget()) setGeometry(screen->rect());
    _dimmer->setGeometry(rect());
    // Siblings paint in child order, so the dimmer goes to the bottom to stay behind the panel.
    _dimmer->lower();
}

bool PopupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _cover_screen();
        // The screen places its own bar only after this filter has run.
        if (kept_top) QTimer::singleShot(0, this, [this] { _cover_screen(); });
    }
    // The base filter returns false, so the screen still handles its own resize. The timer above
    // is tied to the dialog and does not fire once the dialog is gone.
    return QWidget::eventFilter(watched, event);
}

void PopupDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The dimmer is in no layout, so it has to follow each size change by hand.
    _dimmer->setGeometry(rect());
}

void PopupDialog::closeEvent(QCloseEvent* event) {
    // A close that comes through QWidget (a window manager, QWidget::close)
    // is the same close, so `closed` is never skipped.
    event->ignore();
    // With the event ignored, QWidget does not hide the dialog itself, so this call does it. If
    // the dialog is already closed, it returns without a second signal.
    close();
}
