/*
 * Lays out a management window and keeps its figures fresh. `ready` builds header, body and the
 * subclass's content in that order, then `show_tab` marks the current tab, runs the tab hook and
 * refreshes. After that the shared frame clock drives `_advance`, which counts down to the next
 * `refresh`; showing the window or changing the tab refreshes at once and restarts the count. The
 * static `add_` helpers build the rows, steppers and cards that go into a layout such as
 * `content`.
 */
#include "ui/kit/game_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/repeat_button.h"
#include "ui/kit/tab_style.h"

namespace {

constexpr int WINDOW_MARGIN = 20;
constexpr int TAB_FONT_SIZE = 14;
const QSize TAB_SIZE(118, 70);
const QSize STEP_SIZE(56, 46);
constexpr int STEPPER_VALUE_WIDTH = 150;

void set_text_colour(QLabel* label, RgbColor color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(p);
}

BoxStyle window_box() { return KitTheme::panel_box(WINDOW_MARGIN); }

}  // namespace

GameWindow::GameWindow(QWidget* parent) : KitPanel(window_box(), parent) {
    KitTheme::apply_panel_theme(this);
    // Frames may arrive before `ready` has run; `_advance` ignores them until then.
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
}

GameWindow::~GameWindow() = default;

// The order matters: `_build_body` creates `content`, which `_build_content` fills, and only then
// does `show_tab` call the hooks that may use those widgets. `title_label` and `content` are null
// before this call.
void GameWindow::ready() {
    if (_ready) return;
    setMinimumWidth(static_cast<int>(_window_width()));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    root->setSpacing(12);
    _build_header(root);
    _build_body(root);
    _build_content();
    _ready = true;
    show_tab(current_tab);
}

void GameWindow::_build_header(QVBoxLayout* root) {
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    title_label = new QLabel(this);
    title_label->setTextFormat(Qt::PlainText);
    title_label->setWordWrap(true);
    title_label->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    header->addWidget(title_label, 1);

    const auto* text = std::get_if<std::string>(&help_anchor);
    // An empty string, the default, means no help button. A `HelpMap` gets one even if it has no
    // entry for the current tab.
    if (text == nullptr || !text->empty()) {
        HelpButton* help =
            HelpButton::make([this] { return current_help_anchor(); }, QSize(48, 48), this);
        header->addWidget(help, 0, Qt::AlignTop);
        _help = help;
    }

    _close = KitButton::make_close(this);
    connect(_close, &QAbstractButton::clicked, this, &GameWindow::closed);
    header->addWidget(_close, 0, Qt::AlignTop);
    root->addLayout(header);
}

void GameWindow::_build_body(QVBoxLayout* root) {
    // Without tabs, `content` goes straight into the window's own column and `current_tab` stays
    // as it was.
    const std::vector<TabRow> tabs = _tabs();
    if (tabs.empty()) {
        content = new QVBoxLayout();
        content->setSpacing(8);
        root->addLayout(content, 1);
        return;
    }
    const TabStyle::Group group = TabStyle::group(root, true);
    content = group.page;
    for (const TabRow& row : tabs) {
        auto* button = new KitButton(QString::fromStdString(::tr(row.caption_key)), this);
        button->setIcon(KitIcons::icon(row.icon));
        button->setIconSize(QSize(26, 26));
        button->set_icon_place(KitButton::IconPlace::ABOVE);
        button->set_pixel_size(TAB_FONT_SIZE);
        button->setMinimumSize(TAB_SIZE);
        group.strip->addWidget(button);
        TabStyle::setup(button, true);
        // Copied for the lambda, because `tabs` is gone by the time the button is clicked.
        const std::string id = row.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { show_tab(id); });
        _tab_buttons[row.id] = button;
    }
    group.strip->addStretch(1);
    // A tab set by the owner before `ready` wins over the first one.
    if (current_tab.empty()) current_tab = tabs.front().id;
}

void GameWindow::show_tab(const std::string& tab) {
    // An empty id keeps the current tab, so `ready` can pass `current_tab` for a window without
    // tabs.
    if (!tab.empty()) current_tab = tab;
    for (const auto& [id, button] : _tab_buttons) TabStyle::mark(button, id == current_tab);
    // The hook runs before `refresh`, so `_refresh` already finds whatever it switched.
    _on_tab_changed();
    refresh();
}

// Each call restarts the full half second, so a refresh by hand also puts off the timed one.
// Before `ready` there is no `content` and only the countdown is set.
void GameWindow::refresh() {
    _countdown = REFRESH_SECONDS;
    if (content != nullptr) _refresh();
}

std::string GameWindow::current_help_anchor() const {
    if (const auto* map = std::get_if<HelpMap>(&help_anchor)) {
        const auto it = map->find(current_tab);
        return it == map->end() ? std::string() : it->second;
    }
    return std::get<std::string>(help_anchor);
}

KitButton* GameWindow::tab_button(const std::string& id) const {
    const auto it = _tab_buttons.find(id);
    return it == _tab_buttons.end() ? nullptr : it->second;
}

void GameWindow::showEvent(QShowEvent* event) {
    KitPanel::showEvent(event);
    // The countdown stands still while the window is hidden, so its figures may be old when it
    // comes back.
    if (_ready) refresh();
}

// Five frames of 0.1 s leave about 3e-17 of the 0.5 s instead of 0; without the slack the refresh
// would slip to the sixth frame.
void GameWindow::_advance(double dt) {
    if (!_ready || isHidden()) return;
    _countdown -= dt;
    // Set back, not advanced: a long frame gives one refresh, not several.
    // The slack absorbs the drift of summed frame times.
    if (_countdown <= 1e-9) refresh();
}

// The label starts without a parent widget and gets one through the layout. With a null `parent`
// the caller owns it and must place it; the other helpers work the same way.
QLabel* GameWindow::add_label(QBoxLayout* parent, int font_size, RgbColor color) {
    auto* label = new QLabel();
    // Figures and names, never markup: a line renamed "<b>x" shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = label->font();
    f.setPixelSize(font_size);
    label->setFont(f);
    // White leaves the palette alone, so the label keeps the text colour it inherits.
    if (!(color == UiColors::WHITE)) set_text_colour(label, color);
    if (parent != nullptr) parent->addWidget(label);
    return label;
}

QHBoxLayout* GameWindow::add_row(QBoxLayout* parent, int separation) {
    auto* row = new QHBoxLayout();
    row->setSpacing(separation);
    if (parent != nullptr) parent->addLayout(row);
    return row;
}

RepeatButton* GameWindow::add_step(QBoxLayout* parent, const std::string& icon, int fast,
                                   StepAction action) {
    auto* button = new RepeatButton(KitIcons::icon(icon), fast);
    button->set_fallback_glyph(KitIcons::fallback_glyph(icon));
    button->setIconSize(QSize(22, 22));
    button->setMinimumSize(STEP_SIZE);
    // The action lives in the connection as long as the button does, so whatever it captures must
    // last as long. An empty action is allowed and does nothing.
    QObject::connect(button, &RepeatButton::step, button,
                     [action = std::move(action)](int multiplier) {
                         if (action) action(multiplier);
                     });
    if (parent != nullptr) parent->addWidget(button);
    return button;
}

// One action serves both buttons: a step with multiplier 5 calls it with -5 from minus and 5 from
// plus. The value label is left blank for the caller to fill, usually from `_refresh`.
GameWindow::Stepper GameWindow::add_stepper(QBoxLayout* parent, const std::string& caption,
                                            int fast, StepAction action) {
    Stepper s;
    QHBoxLayout* row = add_row(parent);
    s.caption = add_label(row, FONT_SIZE, UiColors::HINT);
    s.caption->setText(QString::fromStdString(caption));
    // The caption takes the spare width, which keeps the value and its buttons at the right end of
    // the row.
    row->setStretchFactor(s.caption, 1);
    s.minus = add_step(row, "minus", fast, [action](int m) {
        if (action) action(-m);
    });
    s.value = new QLabel();
    s.value->setTextFormat(Qt::PlainText);
    s.value->setAlignment(Qt::AlignCenter);
    s.value->setMinimumWidth(STEPPER_VALUE_WIDTH);
    InfoLabel::style(s.value, FONT_SIZE);
    row->addWidget(s.value);
    s.plus = add_step(row, "plus", fast, action);
    return s;
}

// Returns the layout inside the card, not the card itself; what is added to it lands on the panel.
QVBoxLayout* GameWindow::add_card(QBoxLayout* parent) {
    auto* card = new KitPanel(BoxStyle::flat(KitTheme::CARD, 12.0, 10));
    auto* box = new QVBoxLayout(card);
    box->setSpacing(4);
    box->setContentsMargins(10, 10, 10, 10);
    if (parent != nullptr) parent->addWidget(card);
    return box;
}
