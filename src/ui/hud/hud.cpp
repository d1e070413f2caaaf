/*
 * Builds the controls that lie over the map, keeps them placed and keeps their figures in step
 * with the game state. The constructor creates the HUD's own widgets, then subscribes to the
 * state's signals and the frame clock; panels made elsewhere are handed in later through the set_
 * methods. _place_nodes lays everything out, starting with the top bar, from whose lower edge the
 * panels are measured. Views that stop the game share _pause and let go of it through _resume.
 * Commands such as building, renaming and saving leave as signals for others to carry out.
 */
#include "ui/hud/hud.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/balance.h"
#include "core/daily_rhythm.h"
#include "core/game_state.h"
#include "platform/text_format.h"
#include "platform/translation.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "ui/hud/game_menu.h"
#include "ui/hud/hud_look.h"
#include "ui/hud/info_sheet.h"
#include "ui/hud/input_log.h"
#include "ui/hud/map_input_area.h"
#include "ui/hud/network_version_fetcher.h"
#include "ui/hud/panel_spot.h"
#include "ui/hud/pass_through_layer.h"
#include "ui/hud/sheet_frame.h"
#include "ui/hud/status_dock.h"
#include "ui/hud/toast_panel.h"
#include "ui/hud/toast_spot.h"
#include "ui/hud/upgrade_dialog.h"
#include "ui/hud/wallet.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/help_button.h"
#include "ui/kit/help_router.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/layer_host.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* VALUE_FONT = "ui/fonts/lexend/Lexend-SemiBold.ttf";
constexpr int BAR_HEIGHT = 56;
constexpr int BAR_GAP = 8;

// The top bar's widths: as built, and packed for a narrow screen, where the
// clock and the money take only what their texts need.
struct BarWidths {
    // All but spacing are minimum widths in pixels. A 0 sets no minimum, so the part shrinks to
    // its contents, and BAR_HEIGHT - 12 makes the mission button at least 44 wide, the same as its
    // minimum height.
    int spacing, clock, speed, money, satisfaction, mission;
};
constexpr BarWidths WIDE_BAR = {6, 160, 52, 150, 96, 72};
constexpr BarWidths NARROW_BAR = {3, 0, 44, 0, 80, BAR_HEIGHT - 12};

// The minimum height of 56 - 12 = 44 leaves room for the 6 pixels that group_layout puts above and
// below, so a group comes out at BAR_HEIGHT.
KitButton* bar_button(const QString& name, QWidget* parent, int width = BAR_HEIGHT) {
    auto* button = new KitButton(parent);
    button->setObjectName(name);
    button->set_look(HudLook::bar_button_look());
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(KitFonts::font(VALUE_FONT, 18));
    button->setMinimumSize(width, BAR_HEIGHT - 12);
    return button;
}

QLabel* bar_label(const QString& name, QWidget* parent, int size = 18) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitFonts::font(VALUE_FONT, size));
    HudLook::set_text_color(label, UiColors::WHITE);
    return label;
}

// A full-screen modal layer: dims what lies below and takes every press.
KitPanel* modal_layer(const QString& name, QWidget* parent) {
    auto* layer = new KitPanel(BoxStyle::flat(KitTheme::DIMMER, 0.0, 0), parent);
    layer->setObjectName(name);
    layer->set_block_input(true);
    // Layers start hidden, and their own hidden flag is the only record of whether a view is open:
    // the is_..._shown and is_..._visible queries read it directly.
    layer->hide();
    return layer;
}

QBoxLayout* group_layout(QWidget* group) {
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    return row;
}

}  // namespace

// Maps a window's key to its help topic. The finance window has one topic for each of its tabs,
// the others a single one. The keys must be those under which the windows are registered.
const std::map<std::string, WindowRegistry::Anchor>& Hud::WINDOW_HELP() {
    static const std::map<std::string, WindowRegistry::Anchor> help = {
        {"finance", GameWindow::HelpMap{{"budget", "money.budget"},
                                        {"gdp", "money.gdp"},
                                        {"rate", "money.rate"},
                                        {"energy", "money.energy"}}},
        {"ticket", std::string("passengers.ticket")},
        {"maintenance", std::string("maintenance")},
        {"news", std::string("news")},
        {"exchange", std::string("premium.exchange")},
        {"satisfaction", std::string("passengers.satisfaction")},
        {"months", std::string("money.months")},
        {"vehicles", std::string("lines.vehicles")},
        {"depot_vehicles", std::string("depots.vehicles")},
    };
    return help;
}

Hud::Hud(GameState& state, QWidget* parent) : Hud(state, Options{}, parent) {}

Hud::Hud(GameState& state, Options options, QWidget* parent)
    : QWidget(parent), _state(state), _pause(state) {
    setObjectName("Hud");
    // Set before _build, which hands the clock to the toast panel and subscribes to its frames. An
    // injected clock stays the caller's and must outlive the HUD.
    _clock = options.clock != nullptr ? options.clock : &FrameClock::shared();
    _build(options);
}

// The handler given to the router in _build captures this, so it has to be withdrawn before the
// object goes.
Hud::~Hud() { HelpRouter::leave(this); }

// ---------------------------------------------------------------------------
// Start-up

void Hud::_build(Options& options) {
    HelpRouter::join(this, [this](const std::string& topic) { open_help(topic); });
    // The order of these calls matters. The root comes first as parent of nearly everything, the
    // layers are stacked against widgets made before them, and the two connect steps need the
    // finished top bar because they write to its labels at once.
    _build_root();
    // Scoped: the command signals go before the child widgets do, and a
    // child's last event must not reach them.
    _map_link =
        _map_input->pointer_event.connect([this](const PointerEvent& e) { map_input.emit(e); });
    _build_docks();
    _build_map_buttons();
    _build_info_panel();
    _build_top_bar();
    _build_dialog_layers();
    _build_layers();
    _connect_top_bar();
    _connect_state();
    _setup_test_build_button(options);
    // Subscribed after all the widgets exist, since frame uses the docks, the toast and the info
    // panel without testing for null.
    _frame = _clock->on_frame([this](double dt) { frame(dt); });
    // Escape and the system back button close the panel before anything else.
    qApp->installEventFilter(this);
    resize(1280, 720);
}

void Hud::_build_root() {
    _root = new QWidget(this);
    _root->setObjectName("Root");
    LayerHost::set_depth(_root, HUD_DEPTH);
    _map_input = new MapInputArea(_root);
}

void Hud::_build_docks() {
    _status_dock = new StatusDock(_state, _root);
    // The staff kind's id doubles as the name of the tab to open in the hr window.
    _dock_links.push_back(_status_dock->staff_pressed.connect(
        [this](StaffKind kind) { toggle_window("hr", std::string(staff_kind_id(kind))); }));
    _dock_links.push_back(_status_dock->news_pressed.connect([this] { toggle_window("news"); }));
}

void Hud::_build_map_buttons() {
    _map_buttons = new QWidget(_root);
    _map_buttons->setObjectName("MapButtons");
    auto* row = new QHBoxLayout(_map_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* cancel = new KitButton(_map_buttons);
    cancel->setObjectName("MapCancelButton");
    cancel->set_look(KitTheme::danger_look());
    cancel->setIcon(KitIcons::icon("cross"));
    cancel->set_fallback_glyph(KitIcons::fallback_glyph("cross"));
    cancel->setFixedSize(54, 50);
    auto* confirm = new KitButton(_map_buttons);
    confirm->setObjectName("MapConfirmButton");
    confirm->set_look(KitTheme::confirm_look());
    confirm->setIcon(KitIcons::icon("check"));
    confirm->set_fallback_glyph(QStringLiteral("\u2713"));
    confirm->setFixedSize(62, 50);
    row->addWidget(cancel);
    row->addWidget(confirm);
    connect(cancel, &KitButton::clicked, this, [this] { build_closed.emit(); });
    connect(confirm, &KitButton::clicked, this, [this] { build_confirmed.emit(); });
    _map_buttons->adjustSize();
    _map_buttons->hide();
}

void Hud::_build_info_panel() {
    // The frame of the information panel; its sheets fill it.
    _info_panel = new KitPanel(BoxStyle::flat(KitTheme::PANEL, KitTheme::PANEL_RADIUS, 0), _root);
    _info_panel->setObjectName("InfoPanel");
    _info_panel->setFixedWidth(INFO_WIDTH);
    KitTheme::apply_panel_theme(_info_panel);
    auto* column = new QVBoxLayout(_info_panel);
    column->setContentsMargins(18, 14, 18, 18);
    auto* header = new QHBoxLayout();
    QLabel* title = bar_label("InfoTitle", _info_panel, 22);
    header->addWidget(title);
    auto* rename = new KitButton(_info_panel);
    rename->setObjectName("RenameButton");
    rename->setIcon(KitIcons::icon("edit"));
    rename->set_fallback_glyph(KitIcons::fallback_glyph("edit"));
    rename->setToolTip(q(::tr("HUD_RENAME")));
    rename->setFixedSize(40, 40);
    rename->setFocusPolicy(Qt::NoFocus);
    rename->hide();
    connect(rename, &KitButton::clicked, this, [this] { _start_rename(); });
    header->addWidget(rename, 0, Qt::AlignVCenter);
    header->addStretch(1);
    HelpButton* help = HelpButton::make(
        [this] {
            // Asked at each press rather than fixed when built, because the panel changes its
            // contents. An open sheet's own topic comes first, then the function from
            // set_info_help_topic, then the general build topic.
            if (_sheet) return _sheet->help_topic();
            return _info_help_topic ? _info_help_topic() : std::string("build");
        },
        QSize(44, 44), _info_panel);
    help->setObjectName("InfoHelpButton");
    header->addWidget(help);
    auto* close = KitButton::make_close(_info_panel);
    close->setObjectName("CloseButton");
    close->setFixedSize(44, 44);
    connect(close, &KitButton::clicked, this, [this] { close_info(); });
    header->addWidget(close);
    column->addLayout(header);
    _info_header = header;
    // The rows stay in sight; only the column of controls scrolls, and only
    // when the screen has no room for all of it.
    QLabel* text = bar_label("InfoBody", _info_panel, 17);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* scroll = new QScrollArea(_info_panel);
    scroll->setObjectName("InfoScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As high as the fit makes it, whatever the column's own wish.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    ScrollStyle::apply(scroll);
    auto* actions = new QWidget(scroll);
    actions->setObjectName("InfoActions");
    // Not a lost object: a layout constructed with a widget installs itself on it and belongs to
    // it.
    new QVBoxLayout(actions);
    scroll->setWidget(actions);
    // setWidget turns the column's own background on; the panel shows through.
    actions->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);
    _info_scroll = scroll;
    _info_panel->hide();
    // The frame works on the widgets made above by pointer, so it can only be created once they
    // all exist.
    _sheet_frame =
        std::make_unique<SheetFrame>(SheetFrame::Parts{title, text, actions, scroll, rename});
    _upgrade = std::make_unique<UpgradeDialog>(this, *this, _state);
    // A function rather than a number, because the room's upper edge moves when the top bar takes
    // a second row.
    _upgrade->dialog()->kept_top = [this] { return window_room().top(); };
}

QWidget* Hud::_build_top_left(QWidget* bar) {
    auto* group = new KitPanel(HudLook::bar_box(0, 16.0), bar);
    group->setObjectName("TopBarLeft");
    QBoxLayout* row = group_layout(group);
    _menu_button = bar_button("MenuButton", group);
    _menu_button->setIcon(KitIcons::icon("menu"));
    _menu_button->set_fallback_glyph(QStringLiteral("\u2261"));
    row->addWidget(_menu_button);
    auto* clock = new QWidget(group);
    auto* clock_column = new QVBoxLayout(clock);
    clock_column->setContentsMargins(6, 0, 6, 0);
    clock_column->setSpacing(0);
    _clock_label = bar_label("ClockLabel", clock, 17);
    _rush_label = bar_label("RushLabel", clock, 12);
    _rush_label->setText(q(::tr("HUD_RUSH_HOUR")));
    HudLook::set_text_color(_rush_label, UiColors::WARNING_TEXT);
    _rush_label->hide();
    clock_column->addWidget(_clock_label);
    clock_column->addWidget(_rush_label);
    clock->setMinimumWidth(WIDE_BAR.clock);
    _clock_box = clock;
    row->addWidget(clock);
    const std::pair<double, const char*> speeds[] = {
        {0.0, "PauseButton"}, {1.0, "Speed1Button"}, {2.0, "Speed2Button"}, {4.0, "Speed4Button"}};
    // Speed marks rather than words: the same in every language.
    const QString glyphs[] = {QStringLiteral("\u275a\u275a"), QStringLiteral("1\u00d7"),
                              QStringLiteral("2\u00d7"), QStringLiteral("4\u00d7")};
    for (std::size_t i = 0; i < 4; ++i) {
        KitButton* button = bar_button(speeds[i].second, group, WIDE_BAR.speed);
        button->setCheckable(true);
        button->set_fallback_glyph(glyphs[i]);
        button->setFont(KitFonts::font(VALUE_FONT, i == 0 ? 13 : 17));
        row->addWidget(button);
        // Keyed by the speed itself. _connect_top_bar passes the key on as the time scale, and
        // _on_time_scale_changed compares against it to find the button to check.
        _speed_buttons[speeds[i].first] = button;
    }
    group->adjustSize();
    return group;
}

QWidget* Hud::_build_top_right(QWidget* bar) {
    auto* group = new KitPanel(HudLook::bar_box(0, 16.0), bar);
    group->setObjectName("TopBarRight");
    QBoxLayout* row = group_layout(group);
    _money_button = bar_button("MoneyButton", group, WIDE_BAR.money);
    row->addWidget(_money_button);
    _wallet = new Wallet(group);
    _wallet->setMinimumHeight(BAR_HEIGHT - 12);
    row->addWidget(_wallet);
    _shop_button = bar_button("ShopButton", group);
    _shop_button->setIcon(KitIcons::icon("plus"));
    _shop_button->setIconSize(QSize(22, 22));
    _shop_button->set_fallback_glyph(KitIcons::fallback_glyph("plus"));
    row->addWidget(_shop_button);
    _satisfaction_button = bar_button("SatisfactionButton", group, WIDE_BAR.satisfaction);
    auto* inside = new QHBoxLayout(_satisfaction_button);
    inside->setContentsMargins(10, 0, 10, 0);
    auto* smile = bar_label("SatisfactionIcon", _satisfaction_button, 22);
    smile->setText(QStringLiteral("\u263a"));
    // Labels lying inside a button would take the mouse presses meant for it, so both of them let
    // the mouse through.
    smile->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(smile);
    _satisfaction_label = bar_label("SatisfactionLabel", _satisfaction_button);
    _satisfaction_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _satisfaction_label->setAlignment(Qt::AlignCenter);
    inside->addWidget(_satisfaction_label, 1);
    row->addWidget(_satisfaction_button);
    _mission_button = bar_button("MissionButton", group, WIDE_BAR.mission);
    _mission_button->setCheckable(true);
    // Stays hidden until show_mission supplies a way to count the goals reached.
    _mission_button->hide();
    row->addWidget(_mission_button);
    group->adjustSize();
    return group;
}

void Hud::_build_top_bar() {
    _top_bar = new PassThroughLayer(_root);
    _top_bar->setObjectName("TopBar");
    _top_left = _build_top_left(_top_bar);
    _top_right = _build_top_right(_top_bar);
    // A child of the root, not of the bar, because it stands below the bar's lower edge and would
    // be clipped there.
    auto* help = HelpButton::make("", QSize(HELP_BUTTON_SIZE, HELP_BUTTON_SIZE), _root);
    help->setObjectName("HelpButton");
    help->set_icon_width(HELP_ICON_WIDTH);
    _help_button = help;
}

void Hud::_build_dialog_layers() {
    _build_confirm_layer();
    _build_rename_layer();
}

void Hud::_build_confirm_layer() {
    _confirm_layer = modal_layer("ConfirmLayer", _root);
    auto* confirm_panel =
        new KitPanel(BoxStyle::flat(KitTheme::PANEL, KitTheme::PANEL_RADIUS, 0), _confirm_layer);
    confirm_panel->setObjectName("ConfirmPanel");
    auto* confirm_column = new QVBoxLayout(confirm_panel);
    confirm_column->setContentsMargins(24, 20, 24, 20);
    QLabel* confirm_text = bar_label("ConfirmLabel", confirm_panel);
    confirm_text->setWordWrap(true);
    confirm_text->setMinimumWidth(360);
    confirm_column->addWidget(confirm_text);
    auto* confirm_row = new QHBoxLayout();
    auto* cancel = new KitButton(q(::tr("HUD_CANCEL")), confirm_panel);
    cancel->setObjectName("ConfirmCancelButton");
    cancel->set_look(KitTheme::danger_look());
    auto* yes = new KitButton(q(::tr("HUD_CONFIRM")), confirm_panel);
    yes->setObjectName("ConfirmYesButton");
    yes->set_look(KitTheme::confirm_look());
    confirm_row->addWidget(cancel);
    confirm_row->addWidget(yes);
    confirm_column->addLayout(confirm_row);
    connect(cancel, &KitButton::clicked, this, [this] { drop_confirm(); });
    connect(yes, &KitButton::clicked, this, [this] { _answer_confirm(); });
}

void Hud::_build_rename_layer() {
    _rename_layer = modal_layer("RenameLayer", _root);
    auto* rename_panel =
        new KitPanel(BoxStyle::flat(KitTheme::PANEL, KitTheme::PANEL_RADIUS, 0), _rename_layer);
    rename_panel->setObjectName("RenamePanel");
    auto* rename_column = new QVBoxLayout(rename_panel);
    rename_column->setContentsMargins(24, 20, 24, 20);
    auto* edit = new QLineEdit(rename_panel);
    edit->setObjectName("RenameEdit");
    edit->setMaxLength(40);
    edit->setMinimumWidth(360);
    edit->setFont(KitFonts::font(KitTheme::TEXT_FONT, 18));
    rename_column->addWidget(edit);
    auto* rename_row = new QHBoxLayout();
    auto* rename_cancel = new KitButton(q(::tr("HUD_CANCEL")), rename_panel);
    rename_cancel->setObjectName("RenameCancelButton");
    rename_cancel->set_look(KitTheme::danger_look());
    auto* rename_ok = new KitButton(q(::tr("HUD_CONFIRM")), rename_panel);
    rename_ok->setObjectName("RenameOkButton");
    rename_ok->set_look(KitTheme::confirm_look());
    rename_row->addWidget(rename_cancel);
    rename_row->addWidget(rename_ok);
    rename_column->addLayout(rename_row);
    // Both the pointer and the weak handle are cleared, so nothing of an abandoned rename is left
    // for the next one.
    connect(rename_cancel, &KitButton::clicked, this, [this] {
        _renamed_line = nullptr;
        _renamed_handle.reset();
        _rename_layer->hide();
    });
    connect(rename_ok, &KitButton::clicked, this, [this] { _answer_rename(); });
    connect(edit, &QLineEdit::returnPressed, this, [this] { _answer_rename(); });
}

// Only one question can be open. A second call replaces the text and the action of the first,
// whose action is then dropped without being run.
void Hud::show_confirm(const std::string& message, std::function<void()> action) {
    _confirm_action = std::move(action);
    if (auto* label = _confirm_layer->findChild<QLabel*>("ConfirmLabel"))
        label->setText(q(message));
    _confirm_layer->show();
    _confirm_layer->raise();
    _place_nodes();
}

void Hud::drop_confirm() {
    _confirm_action = nullptr;
    _confirm_layer->hide();
}

bool Hud::is_confirm_shown() const { return !_confirm_layer->isHidden(); }

void Hud::_answer_confirm() {
    // The action may show the next question, so it is taken first.
    std::function<void()> action = std::exchange(_confirm_action, nullptr);
    _confirm_layer->hide();
    if (action) action();
}

void Hud::open_rename(TransitLine* line, const std::string& current_name) {
    _renamed_line = line;
    // Held weakly too: the line may be deleted while the player types, and a
    // new line may then take its address.
    _renamed_handle = _network != nullptr ? _network->shared_line(line) : nullptr;
    auto* edit = _rename_layer->findChild<QLineEdit*>("RenameEdit");
    edit->setText(q(current_name));
    // With the whole name selected, the first key typed replaces it.
    edit->selectAll();
    _rename_layer->show();
    _rename_layer->raise();
    _place_nodes();
    edit->setFocus();
}

void Hud::_answer_rename() {
    // The OK button and the Return key both lead here, so an answer that arrives when the layer is
    // already hidden is ignored.
    if (_rename_layer->isHidden()) return;
    TransitLine* line = std::exchange(_renamed_line, nullptr);
    const std::string name =
        _rename_layer->findChild<QLineEdit*>("RenameEdit")->text().trimmed().toStdString();
    _rename_layer->hide();
    // The line may have been deleted while the player typed; without a network
    // yet there is nothing to ask, and the controller checks it anyway.
    const std::shared_ptr<TransitLine> held = std::exchange(_renamed_handle, {}).lock();
    // Once a network is set, the handle decides: if it no longer locks, the address in line must
    // not be used. While it does, held keeps the line alive until the signal below has been
    // delivered.
    const bool gone = line == nullptr || (_network != nullptr && !held);
    // A name of nothing but spaces is empty after trimming and leaves the line as it was.
    if (!gone && !name.empty()) rename_line_requested.emit(line, name);
}

void Hud::_build_layers() {
    // Windows sit below this marker, the menu dock right above them.
    _window_anchor = new QWidget(_root);
    // Never shown: it only holds a place in the stacking order for stackUnder, so that panels can
    // be put below it at any time.
    _window_anchor->setObjectName("WindowAnchor");
    _window_anchor->hide();
    // The hooks capture this and read the members when they run, not now. That is what lets the
    // registry be created before _menu_dock; a window may be inserted only after the dock exists,
    // as insert stacks against it.
    WindowRegistry::Hooks hooks;
    hooks.before_open = [this] {
        _menu_dock->close();
        if (is_info_shown()) close_info();
    };
    hooks.bring_to_front = [this](QWidget* w) { bring_to_front(w); };
    hooks.insert = [this](QWidget* w) { w->stackUnder(_menu_dock); };
    // QRect::bottom is the last row inside the rectangle, hence the + 1: a bar from 0 with a
    // height of 68 has a bottom of 67, and the room starts at 68.
    hooks.kept_top = [this] { return _top_bar->geometry().bottom() + 1; };
    hooks.kept_sides = [this] {
        // These margins may be asked for before both docks exist; then nothing is kept free.
        // Afterwards a root 1280 wide with the menu column at 1180 keeps 100 pixels free on the
        // right.
        if (_status_dock == nullptr || _menu_dock == nullptr) return QMargins();
        return QMargins(_status_dock->geometry().right() + 1, 0,
                        _root->width() - _menu_dock->column_left(), 0);
    };
    _windows = std::make_unique<WindowRegistry>(_root, hooks);

    _menu_dock = new MenuDock(_root);
    _menu_dock->stackUnder(_window_anchor);
    _dock_links.push_back(
        _menu_dock->item_chosen.connect([this](const std::string& id) { _on_menu_item(id); }));
    // The goals keep clear of the menu's rows, or step aside while they are open.
    _dock_links.push_back(_menu_dock->rows_changed.connect([this] { _place_mission_panel(); }));
    // Uses hide_info, unlike the before_open hook, which calls close_info: opening the menu puts
    // the panel away without emitting info_closed.
    _dock_links.push_back(_menu_dock->menu_opened.connect([this] {
        close_windows();
        hide_info();
        bring_to_front(_menu_dock);
    }));

    _shop_layer = modal_layer("ShopLayer", _root);
    _mission_result_layer = modal_layer("MissionResultLayer", _root);
    _game_menu_layer = modal_layer("GameMenuLayer", _root);
    _game_menu = new GameMenu(_state, _game_menu_layer);
    _dock_links.push_back(_game_menu->closed.connect([this] { close_game_menu(); }));
    _dock_links.push_back(_game_menu->save_pressed.connect(
        [this](const std::string& s) { save_slot_pressed.emit(s); }));
    _dock_links.push_back(_game_menu->load_pressed.connect(
        [this](const std::string& s) { load_slot_pressed.emit(s); }));
    _dock_links.push_back(
        _game_menu->main_menu_pressed.connect([this] { main_menu_pressed.emit(); }));

    _game_over_layer = modal_layer("GameOverLayer", _root);
    auto* over_column = new QVBoxLayout(_game_over_layer);
    over_column->setAlignment(Qt::AlignCenter);
    _game_over_text = bar_label("GameOverText", _game_over_layer, 26);
    _game_over_text->setWordWrap(true);
    _game_over_text->setAlignment(Qt::AlignCenter);

    over_column->addWidget(_game_over_text, 0, Qt::AlignCenter);
    auto* new_game = new KitButton(q(::tr("HUD_NEW_GAME")), _game_over_layer);
    new_game->setObjectName("NewGameButton");
    new_game->set_look(KitTheme::confirm_look());
    connect(new_game, &KitButton::clicked, this, [this] { main_menu_pressed.emit(); });
    over_column->addSpacing(20);
    over_column->addWidget(new_game, 0, Qt::AlignCenter);

    _build_test_build_row();
    _confirm_layer->raise();
    _rename_layer->raise();

    _help_layer = modal_layer("HelpLayer", this);
    LayerHost::set_depth(_help_layer, HELP_DEPTH);
    _top_layer = new PassThroughLayer(this);
    _top_layer->setObjectName("TopLayer");
    LayerHost::set_depth(_top_layer, TOP_DEPTH);
    // The question moves out of the root into the top layer, where it shares TOP_DEPTH with the
    // toast instead of lying among the HUD's own layers. Both parents cover the same area, so
    // _place_nodes can still size it by the root's rectangle.
    _confirm_layer->setParent(_top_layer);
    _toast = new ToastPanel(*_clock, _top_layer);
    LayerHost::restack(this);
}

void Hud::_build_test_build_row() {
    _test_build_button = new KitButton(_root);
    _test_build_button->setObjectName("TestBuildButton");
    _test_build_button->set_look(HudLook::bar_button_look());
    _test_build_button->setFont(KitFonts::font(KitTheme::TEXT_FONT, 13));
    _test_build_button->setFocusPolicy(Qt::NoFocus);
    _test_build_button->hide();
    _log_button = new KitButton(q(::tr("HUD_INPUT_LOG")), _root);
    _log_button->setObjectName("LogButton");
    _log_button->setCheckable(true);
    _log_button->set_look(HudLook::bar_button_look());
    _log_button->setFont(KitFonts::font(KitTheme::TEXT_FONT, 13));
    _log_button->hide();
    _input_log = new InputLog(_root);
    _input_log->setObjectName("InputLog");
    _input_log->hide();
}

void Hud::_connect_top_bar() {
    connect(_money_button, &KitButton::clicked, this,
            [this] { toggle_window("finance", "budget"); });
    connect(_wallet, &KitButton::clicked, this, [this] { toggle_window("exchange"); });
    connect(_shop_button, &KitButton::clicked, this, [this] { open_shop(); });
    connect(_satisfaction_button, &KitButton::clicked, this,
            [this] { toggle_window("satisfaction"); });
    connect(_menu_button, &KitButton::clicked, this, [this] { toggle_game_menu(); });
    connect(_mission_button, &KitButton::clicked, this, [this] { toggle_mission_panel(); });
    for (const auto& [speed, button] : _speed_buttons) {
        // Copied into a plain local because C++17 does not let a lambda capture a structured
        // binding.
        const double value = speed;
        connect(button, &KitButton::clicked, this, [this, value] {
            _state.set_time_scale(value);
            // Pressing the shown speed again must not release its button.
            _on_time_scale_changed(_state.time_scale);
        });
    }
}

void Hud::_connect_state() {
    _money_link = _state.money_changed.connect([this](std::int64_t m) { _on_money_changed(m); });
    _time_link = _state.time_changed.connect([this](double) { _on_time_changed(); });
    _scale_link =
        _state.time_scale_changed.connect([this](double s) { _on_time_scale_changed(s); });
    _month_link =
        _state.month_ended.connect([this](const MonthRecordPtr& r) { _on_month_ended(r); });
    _bankrupt_link = _state.bankrupt.connect([this] { _on_bankrupt(); });
    _premium_link = _state.premium_changed.connect([this] { _on_premium_changed(); });
    // The signals report only later changes, so each handler is run once by hand to show the state
    // as it is at the start.
    _on_money_changed(_state.money);
    _on_time_changed();
    _on_time_scale_changed(_state.time_scale);
    _on_premium_changed();
    _show_satisfaction();
}

void Hud::_setup_test_build_button(Options& options) {
    std::unique_ptr<VersionFetcher> fetcher = std::move(options.fetcher);
    const bool active = options.test_build.link_active();
    // A fetcher passed in the options wins. The network one is created only for an active link
    // outside headless runs; otherwise the feed receives null.
    if (fetcher == nullptr && active && !options.test_build.headless) {
        fetcher = std::make_unique<NetworkVersionFetcher>();
    }
    _feed = std::make_unique<VersionFeed>(options.test_build, std::move(fetcher), options.open_url);
    // The input log depends on two conditions: the feed has to start, and the build has to enable
    // the log. If either fails, the log button stays hidden and nothing is watched.
    if (!_feed->start(_test_build_button)) return;
    if (!options.test_build.input_log_enabled) return;
    _log_button->show();
    _input_log->watch(qApp);
    connect(_log_button, &KitButton::toggled, this, [this](bool on) {
        _input_log->setVisible(on);
        // Emptied on every toggle, so the log starts blank each time it is opened.
        _input_log->clear();
    });
}

void Hud::setup(TransitNetwork& network) {
    // The pointer and the upgrade dialog are set before network_ready goes out, so its listeners
    // already find the HUD with a network. The network is not owned and has to outlive its use
    // here.
    _network = &network;
    _upgrade->set_network(&network);
    network_ready.emit(network);
    _status_dock->refresh(_network);
}

void Hud::set_map_view(QWidget* view) { _map_input->host(view); }

// ---------------------------------------------------------------------------
// Top bar

void Hud::_on_money_changed(std::int64_t money) {
    _money_button->setText(q(_state.format_money(money)));
    HudLook::set_button_text_color(_money_button, money >= 0 ? MONEY_POSITIVE : MONEY_NEGATIVE);
    // The button's width follows the length of the amount, and a longer one may push the bar into
    // its narrow form or a second row.
    _place_top_bar();
}

void Hud::_on_time_changed() {
    _clock_label->setText(q(_state.format_clock()));
    _rush_label->setVisible(DailyRhythm::is_rush_hour(_state.game_minutes));
    // Dates differ in width from month to month.
    _place_top_bar();
}

// Exactly the button whose speed matches is checked; a scale that matches none leaves them all
// released. The signals are blocked so that setting the marks is not taken for a toggle by the
// player.
void Hud::_on_time_scale_changed(double scale) {
    for (const auto& [speed, button] : _speed_buttons) {
        const QSignalBlocker quiet(button);
        button->setChecked(std::abs(scale - speed) < 1e-6);
    }
}

void Hud::_on_premium_changed() {
    _wallet->show_balance(_state.gold(), _state.diamonds());
    _place_top_bar();
}

void Hud::_show_satisfaction() {
    // Runs every frame: the label is touched only when its figure changes.
    const double s = _state.satisfaction;
    // A negative value means there is no figure yet and shows a dash in white. Otherwise the share
    // is rounded to whole percent, so 0.456 reads 46%.
    const QString text = s < 0.0
                             ? QStringLiteral("–")
                             : q(format("%d%%", static_cast<std::int64_t>(std::lround(s * 100.0))));
    const RgbColor color = s < 0.0 ? UiColors::WHITE : UiColors::mood_color(s);
    // The colour is compared as well as the text, since it is taken from the unrounded value and
    // could change while the percentage stays the same.
    if (text == _satisfaction_label->text() &&
        HudLook::text_color(_satisfaction_label) == to_qcolor(color)) {
        return;
    }
    _satisfaction_label->setText(text);
    HudLook::set_text_color(_satisfaction_label, color);
}

void Hud::_on_month_ended(const MonthRecordPtr& record) {
    if (record == nullptr) return;
    std::string text = trf("MSG_MONTH_RESULT", _state.month_name(record->month),
                           _state.format_signed_money(record->result()));
    // The warning counts down the months left: with a limit of 3 and one month in the red, it says
    // 2. Once bankruptcy has come it is left out, as the game-over layer takes its place.
    if (_state.negative_months > 0 && !_state.is_bankrupt) {
        text += "\n" +
                trf("FIN_BANKRUPTCY_WARNING", Balance::BANKRUPTCY_MONTHS - _state.negative_months);
    }
    show_toast(text, false);
}

void Hud::_on_bankrupt() {
    _game_over_text->setText(q(trf("GAME_OVER_TEXT", Balance::BANKRUPTCY_MONTHS)));
    _game_over_layer->show();
    _game_over_layer->raise();
}

// ---------------------------------------------------------------------------
// Frame

void Hud::frame(double dt) {
    _show_satisfaction();
    _frame_info(dt);
    // The slow refresh runs when the countdown is used up. The countdown is then set to the full
    // interval rather than added to, so one very long frame causes a single refresh and not a
    // burst of them.
    _refresh_countdown -= dt;
    if (_refresh_countdown <= 0.0) {
        _refresh_countdown = INFO_REFRESH_SECONDS;
        _refresh_slow();
    }
    if (_menu_dock->is_open()) _menu_dock->place_rows();
    // A window opened under a toast on show moves the toast off its title.
    if (!_toast->isHidden()) _move_toast();
}

void Hud::_refresh_slow() {
    _status_dock->refresh(_network);
    _refresh_mission_button();
    // Its goals' texts change with the game, and with them its height.
    if (is_mission_panel_shown() || _mission_aside) _place_mission_panel();
}

void Hud::_refresh_mission_button() {
    // Without a mission there is no counter to ask, and the hidden button is left alone.
    if (!_mission_goals) return;
    _mission_button->setText(q(format("%d/3", _mission_goals())));
}

// ---------------------------------------------------------------------------
// Toasts, shop

void Hud::show_toast(const std::string& message, bool important) {
    _toast->show_message(message, important);
    // A new message changes the toast's size, and its place depends on that size.
    _place_nodes();
}

std::string Hud::short_number(std::int64_t value) { return Wallet::short_number(value); }

void Hud::set_shop_panel(QWidget* panel) {
    if (panel == nullptr) return;
    _shop_panel = panel;
    panel->setParent(_shop_layer);
    panel->setObjectName("ShopPanel");
    // setParent hides a widget, so it is shown again here. The player still sees nothing until the
    // layer itself is shown. The mission result and the help window are handed in the same way.
    panel->show();
    _place_nodes();
}

void Hud::open_shop() {
    close_windows();
    _shop_layer->show();
    _place_nodes();
}

void Hud::close_shop() { _shop_layer->hide(); }

// ---------------------------------------------------------------------------
// Windows

GameWindow* Hud::add_window(const std::string& key, const WindowRegistry::Factory& factory,
                            const std::string& name, const WindowRegistry::Anchor& help) {
    return _windows->add(key, factory, name, help);
}

void Hud::add_panel_window(const std::string& key, QWidget* panel, const std::string& name) {
    _windows->add_panel(key, panel, name);
}

void Hud::open_window(const std::string& key, const std::string& tab) { _windows->open(key, tab); }
void Hud::open_window_over(const std::string& key) { _windows->open_over(key); }
void Hud::toggle_window(const std::string& key, const std::string& tab) {
    _windows->toggle(key, tab);
}
void Hud::close_windows() { _windows->close_all(); }

// Closes one view for each call, from the top down: question, rename, shop, then the topmost
// window. The result tells whether anything was closed. The pausing views are not handled here.
bool Hud::close_top_view() {
    if (is_confirm_shown()) {
        drop_confirm();
        return true;
    }
    if (!_rename_layer->isHidden()) {
        _renamed_line = nullptr;
        _renamed_handle.reset();
        _rename_layer->hide();
        return true;
    }
    if (!_shop_layer->isHidden()) {
        close_shop();
        return true;
    }
    return _windows->close_top();
}

void Hud::bring_to_front(QWidget* node) {
    // stackUnder works only between siblings, so widgets with another parent are ignored.
    if (node == nullptr || node->parentWidget() != _root) return;
    // Directly below the shop layer is as far forward as a panel may come; raise would put it over
    // the modal layers too.
    node->stackUnder(_shop_layer);
}

void Hud::_on_menu_item(const std::string& id) {
    static const std::map<std::string, std::pair<std::string, std::string>> WINDOWS = {
        {"hr", {"hr", std::string(staff_kind_id(StaffKind::DRIVERS))}},
        {"ticket", {"ticket", ""}},
        {"maintenance", {"maintenance", ""}},
        {"loan", {"loan", ""}},
        {"info_wages", {"hr", "market"}},
        {"info_economy", {"finance", "gdp"}},
        {"finance", {"finance", "budget"}},
    };
    // Ids listed in the table open a window, at a tab where one is given. Any other id is taken
    // for a building tool: the windows make way for the map and the id is passed on.
    if (const auto it = WINDOWS.find(id); it != WINDOWS.end()) {
        open_window(it->second.first, it->second.second);
        return;
    }
    close_windows();
    build_chosen.emit(id);
}

// ---------------------------------------------------------------------------
// Docks and panels

void Hud::set_menu_locks(const MenuLocks& locks) {
    // Starts with stop_metro, which stays locked whatever the given locks say; the ids from locks
    // are added to it.
    MenuDock::LockMap map{{"stop_metro", true}};
    for (std::string_view id : locks.ids()) map.emplace(id, true);
    _menu_dock->locked = std::move(map);
    // A closed menu needs no rebuild here, since the locks are stored for later; open rows would
    // go on showing the old ones.
    if (_menu_dock->is_open()) _menu_dock->rebuild();
}

void Hud::set_build_panel(QWidget* panel) {
    if (panel == nullptr) return;
    _build_panel = panel;
    panel->setParent(_root);
    panel->setObjectName("BuildPanel");
    // Keeps the panel below the confirm and cancel buttons, so that it cannot cover them.
    panel->stackUnder(_map_buttons);
    _place_build_panel();
}

bool Hud::is_info_shown() const { return !_info_panel->isHidden(); }

// The closing that is announced. hide_info does the same work in silence, for callers that only
// need the panel out of the way.
void Hud::close_info() {
    hide_info();
    info_closed.emit();
}

void Hud::hide_info() {
    _info_panel->hide();
    _clear_sheet(nullptr);
    _sheet.reset();
    // The panel no longer takes up room, so goals that had stepped aside may find a place again.
    _place_mission_panel();
}

void Hud::set_info_help_topic(std::function<std::string()> topic) {
    _info_help_topic = std::move(topic);
}

// ---------------------------------------------------------------------------
// Pausing views

bool Hud::_any_pausing_view() const {
    return is_game_menu_visible() || is_mission_result_visible() || is_help_visible();
}

// Called after the closing view has hidden itself, so the query covers only the others. If help
// was opened over the game menu, closing help passes true, because the menu is still up.
void Hud::_resume() { _pause.resume(_any_pausing_view()); }

void Hud::toggle_game_menu() {
    if (is_game_menu_visible()) {
        close_game_menu();
        return;
    }
    close_windows();
    // The rows are read again before the menu is shown, and _place_nodes follows because their
    // number and texts change its height.
    _game_menu->refresh();
    _game_menu_layer->show();
    _place_nodes();
    _pause.pause();
}

void Hud::close_game_menu() {
    _game_menu_layer->hide();
    _resume();
}

void Hud::refresh_game_menu() {
    _game_menu->refresh();
    _place_nodes();
}

bool Hud::is_game_menu_visible() const { return !_game_menu_layer->isHidden(); }

void Hud::show_mission(std::function<int()> achieved_goals) {
    _mission_goals = std::move(achieved_goals);
    // An empty function takes the button away again, and _place_top_bar then closes the gap it
    // leaves.
    _mission_button->setVisible(static_cast<bool>(_mission_goals));
    _refresh_mission_button();
    _place_top_bar();
}

void Hud::set_mission_panel(QWidget* panel, std::function<void()> refresh) {
    if (panel == nullptr) return;
    _mission_panel = panel;
    _mission_panel_refresh = std::move(refresh);
    panel->setParent(_root);
    panel->setObjectName("MissionPanel");
    panel->stackUnder(_window_anchor);
    panel->hide();
    // Remembered as the wide width, because _place_mission_panel later fixes the panel to
    // whichever width fits and its own width can no longer tell.
    _mission_width = panel->width();
}

void Hud::toggle_mission_panel() {
    // Goals that have stepped aside count as open, so a press then closes them for good. With no
    // panel at all, the click has still checked the button, and closing releases it.
    if (_mission_panel == nullptr || !_mission_panel->isHidden() || _mission_aside) {
        _close_mission_panel();
        return;
    }
    {
        const QSignalBlocker quiet(_mission_button);
        _mission_button->setChecked(true);
    }
    // Asked for, the goals go before the menu's rows that might need their room.
    _menu_dock->close();
    // The texts are brought up to date before the placing below, which depends on the panel's
    // height.
    if (_mission_panel_refresh) _mission_panel_refresh();
    _mission_panel->show();
    _place_nodes();
    bring_to_front(_mission_panel);
}

void Hud::_close_mission_panel() {
    {
        const QSignalBlocker quiet(_mission_button);
        _mission_button->setChecked(false);
    }
    // Without this reset, the next placing that finds room would bring the closed panel back.
    _mission_aside = false;
    if (_mission_panel != nullptr) _mission_panel->hide();
}

bool Hud::is_mission_panel_shown() const {
    return _mission_panel != nullptr && !_mission_panel->isHidden();
}

void Hud::set_mission_result(QWidget* result) {
    if (result == nullptr) return;
    _mission_result = result;
    result->setParent(_mission_result_layer);
    result->setObjectName("MissionResult");
    result->show();
}

void Hud::show_mission_result(const std::function<void()>& fill) {
    // After a bankruptcy the game-over layer has the last word, and no mission result is put over
    // it.
    if (_state.is_bankrupt) return;
    if (_mission_panel_refresh) _mission_panel_refresh();
    // Filled before the layer is placed, so the panel is centred at the size its contents need.
    if (fill) fill();
    _mission_result_layer->show();
    _place_nodes();
    _pause.pause();
}

void Hud::hide_mission_result() {
    _mission_result_layer->hide();
    _resume();
}

bool Hud::is_mission_result_visible() const { return !_mission_result_layer->isHidden(); }

void Hud::set_help_window(QWidget* window, HelpHooks hooks) {
    if (window == nullptr) return;
    _help_window = window;
    _help_hooks = std::move(hooks);
    window->setParent(_help_layer);
    window->setObjectName("HelpWindow");
    window->show();
}

void Hud::open_help(const std::string& topic) {
    _help_layer->show();
    LayerHost::restack(this);
    _place_nodes();
    // Runs after the placing, so the hook works on a window that already has its final size. With
    // help already open, the call simply moves it to another topic.
    if (_help_hooks.open_topic) _help_hooks.open_topic(topic);
    _pause.pause();
}

void Hud::close_help() {
    _help_layer->hide();
    if (_help_hooks.clear_history) _help_hooks.clear_history();
    _resume();
}

bool Hud::is_help_visible() const { return !_help_layer->isHidden(); }

QWidget* Hud::node(const QString& name) const {
    if (name == "Root") return _root;
    return findChild<QWidget*>(name);
}

// ---------------------------------------------------------------------------
// Placing

void Hud::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place_nodes();
    // The room below the panel changed: its column may scroll, or need not.
    if (is_info_shown()) fit_info_actions();
}

// Before the registry exists there is no reserved room to ask about, so the whole HUD counts as
// room.
QRect Hud::window_room() const { return _windows != nullptr ? _windows->room() : rect(); }

void Hud::_place_centered(QWidget* child, int shift) {
    if (child == nullptr) return;
    // The pausing views and the questions keep below the top bar as the
    // windows do; their layers cover the whole HUD, so the room is the same.
    child->adjustSize();
    _windows->place(child, shift);
}

void Hud::_place_top_bar() {
    if (_top_bar == nullptr) return;
    const int w = width();
    // Side by side when both fit; a narrow screen packs the bar first, and
    // only where even that is too wide does the money group take a second row.
    _set_top_bar_narrow(false);
    // Wide groups need a margin at both ends and one between them: with two groups of 500 and a
    // margin of 12, that is 1036 pixels. The packed form below asks only for BAR_GAP in the
    // middle, which is 1032 for the same widths.
    bool one_row = _top_left->width() + _top_right->width() + 3 * MARGIN <= w;
    if (!one_row) {
        _set_top_bar_narrow(true);
        one_row = _top_left->width() + _top_right->width() + 2 * MARGIN + BAR_GAP <= w;
        // Two rows have room for the roomy widths again.
        if (!one_row) _set_top_bar_narrow(false);
    }
    _top_left->move(MARGIN, 12);
    // A second row starts one gap below the left group: with a group 56 high, that is 12 + 56 + 8
    // = 76.
    const int right_y = one_row ? 12 : 12 + _top_left->height() + BAR_GAP;
    // On a screen too narrow for the group, it stays at the left margin and runs out on the right
    // instead of starting off screen.
    _top_right->move(std::max(MARGIN, w - MARGIN - _top_right->width()), right_y);
    const int bottom =
        std::max(_top_left->geometry().bottom(), _top_right->geometry().bottom()) + 1;
    _top_bar->setGeometry(0, 0, w, bottom);
    _top_bar->update_input_area();
    // Below a two-row bar, the help button moves down with it.
    const int help_top = std::max(HELP_BUTTON_TOP, bottom + 12);
    _help_button->move(w - HELP_BUTTON_MARGIN - HELP_BUTTON_SIZE, help_top);
}

void Hud::_set_top_bar_narrow(bool narrow) {
    if (narrow != _bar_narrow) {
        _bar_narrow = narrow;
        const BarWidths& widths = narrow ? NARROW_BAR : WIDE_BAR;
        for (QWidget* group : {_top_left, _top_right}) group->layout()->setSpacing(widths.spacing);
        _clock_box->setMinimumWidth(widths.clock);
        for (const auto& [speed, button] : _speed_buttons) button->setMinimumWidth(widths.speed);
        _money_button->setMinimumWidth(widths.money);
        _satisfaction_button->setMinimumWidth(widths.satisfaction);
        _mission_button->setMinimumWidth(widths.mission);
    }
    // Done even when the form has not changed, because the caller also comes here after a text in
    // the bar has grown or shrunk.
    _top_left->adjustSize();
    _top_right->adjustSize();
}

void Hud::_place_build_panel() {
    if (_build_panel == nullptr || _top_bar == nullptr) return;
    // Below the top bar, also where a narrow screen gives the bar two rows.
    const int top = std::max(HELP_BUTTON_TOP, _top_bar->geometry().bottom() + 1 + BAR_GAP);
    QRect at(QPoint(MARGIN, top), _build_panel->size());
    // A short screen leaves no room for the panel above the staff chips: it
    // stands beside them instead, so they stay in sight and in reach.
    const QRect dock = _status_dock->geometry().adjusted(0, -BAR_GAP, 0, 0);
    // Not where it would go under the information panel instead.
    const QRect beside = at.translated(dock.right() + 1 + BESIDE_GAP - at.left(), 0);
    // Moves only if the panel would touch the staff chips, whose area was enlarged upwards by one
    // gap, and if the place beside them is clear of an open information panel. Otherwise it stays
    // at the left margin, even over the chips.
    if (at.intersects(dock) && !(is_info_shown() && beside.intersects(_info_panel->geometry())))
        at = beside;
    _build_panel->move(at.topLeft());
    // The build panel's position is one of the inputs for the goals, so they are placed after it.
    _place_mission_panel();
}

void Hud::_place_mission_panel() {
    if (_mission_panel == nullptr || _top_bar == nullptr) return;
    const std::optional<panel_spot::Spot> spot =
        panel_spot::place(_mission_spots(), _mission_keep());
    if (!spot) {
        // No room clear of the docks and the menu's rows: the goals step
        // aside, their button still down, until the room is back.
        if (!_mission_panel->isHidden()) {
            _mission_panel->hide();
            // Set only when the panel was on show, so goals that the player has closed do not
            // reappear once there is room.
            _mission_aside = true;
        }
        return;
    }
    // The fixed width is changed first, because the one from an earlier placing would hold
    // setGeometry to the old width.
    _mission_panel->setFixedWidth(spot->size.width());
    _mission_panel->setGeometry(spot->frame());
    if (_mission_aside) {
        _mission_aside = false;
        _mission_panel->show();
    }
}

// In its corner below the top bar, a little lower than the build panel's;
// lifted towards the bar over the staff chips of a short screen; beside the
// build panel while a tool is open; beside the staff chips. Then the same
// places again for a narrower, taller panel.
std::vector<panel_spot::Spot> Hud::_mission_spots() const {
    const int highest = std::max(HELP_BUTTON_TOP, _top_bar->geometry().bottom() + 1 + BAR_GAP);
    // Never above highest, which std::clamp below requires of its bounds.
    const int preferred = std::max(highest, _top_bar->height() + 80);
    const QRect dock = _status_dock->geometry();
    std::vector<int> lefts = {MARGIN};
    if (_build_panel != nullptr && !_build_panel->isHidden())
        lefts.push_back(_build_panel->geometry().right() + 1 + BESIDE_GAP);
    lefts.push_back(dock.right() + 1 + BESIDE_GAP);
    std::vector<panel_spot::Spot> spots;
    for (const int width : {_mission_width, MISSION_NARROW_WIDTH}) {
        // The narrow panel wraps its texts more and gets taller, so the height is worked out for
        // each width.
        const QSize size(width, _mission_panel->hasHeightForWidth()
                                    ? _mission_panel->heightForWidth(width)
                                    : _mission_panel->sizeHint().height());
        // The lowest top that still clears the staff chips, held between the two bounds. With
        // bounds of 80 and 148, a panel 300 high and chips at 400 it is 400 - 8 - 300 = 92; with
        // chips at 600 it would be 292 and is cut to 148.
        const int above_dock = std::clamp(dock.top() - BAR_GAP - size.height(), highest, preferred);
        for (const int left : lefts) {
            // The order of the list is the order of preference: every place for the wide panel,
            // then the same for the narrow one. That makes 12 spots, or 18 with the build panel
            // open.
            for (const int top : {preferred, above_dock, highest})
                spots.push_back({QPoint(left, top), size});
        }
    }
    return spots;
}

// The goals stand left of the menu's column and never over the staff chips;
// they cover the build or information panel only where nothing else is left.
panel_spot::Keep Hud::_mission_keep() const {
    panel_spot::Keep keep;
    const int highest = std::max(HELP_BUTTON_TOP, _top_bar->geometry().bottom() + 1 + BAR_GAP);
    // A QRect made from two points includes both of them, hence the - 1 on the right and at the
    // bottom.
    keep.room = QRect(QPoint(MARGIN, highest),
                      QPoint(_menu_dock->column_left() - MenuDock::GAP - 1, height() - MARGIN - 1));
    // A gap around each, so the goals never touch a dock's edge.
    const auto spaced = [](const QRect& r) {
        return r.adjusted(-BAR_GAP, -BAR_GAP, BAR_GAP, BAR_GAP);
    };
    keep.docks = {spaced(_status_dock->geometry())};
    // The rows count as obstacles only while the menu is open, which is why rows_changed places
    // the goals again.
    if (_menu_dock->is_open()) {
        for (const QWidget* row : {_menu_dock->row1(), _menu_dock->row2()}) {
            if (!row->isHidden()) keep.docks.push_back(spaced(row->geometry()));
        }
    }
    if (_build_panel != nullptr && !_build_panel->isHidden())
        keep.other_panels.push_back(_build_panel->geometry());
    if (is_info_shown()) keep.other_panels.push_back(_info_panel->geometry());
    return keep;
}

void Hud::_place_toast() {
    // The width is settled before the move, because the place is chosen for the finished size. It
    // does not go below 200, however narrow the screen.
    _toast->fit_width(std::max(200, width() - 4 * MARGIN));
    _move_toast();
}

// Its size only changes with its message or the screen; where it stands
// changes with whatever opens or closes under it.
void Hud::_move_toast() {
    _toast->move(toast_spot::place(_toast->size(), size(), _top_bar->height() + 24,
                                   _top_bar->height() + BAR_GAP, _toast_obstacles()));
}

// The frames of what is shown that a toast should not hide the title of.
std::vector<QRect> Hud::_toast_obstacles() const {
    std::vector<QRect> out;
    const auto add = [this, &out](const QWidget* w) {
        // isVisible also takes the parents into account. The game menu, for one, is never hidden
        // itself, only its layer is, so isHidden would count it all the time.
        if (w == nullptr || !w->isVisible()) return;
        // The widgets have different parents, so their corners go through global coordinates into
        // the HUD's own.
        out.emplace_back(mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
    };
    if (_windows != nullptr) {
        for (const std::string& key : _windows->keys()) add(_windows->widget(key));
    }
    // Popups may live on the whole window (the bank's prepayment).
    for (const PopupDialog* popup : QWidget::window()->findChildren<PopupDialog*>()) {
        if (popup->is_open()) add(popup->panel());
    }
    for (const QWidget* layer :
         {static_cast<QWidget*>(_confirm_layer), static_cast<QWidget*>(_rename_layer)}) {
        for (const auto* panel :
             layer->findChildren<KitPanel*>(QString(), Qt::FindDirectChildrenOnly))
            add(panel);
    }
    for (const QWidget* w : std::initializer_list<const QWidget*>{
             _build_panel.data(), _info_panel, _help_window.data(), _game_menu, _shop_panel.data(),
             _mission_result.data(), _mission_panel.data()})
        add(w);
    return out;
}

void Hud::_place_nodes() {
    // The top layer is among the last things _build_layers makes, so null means that the HUD is
    // still being built and there is nothing to lay out.
    if (_top_layer == nullptr) return;
    const QRect all = rect();
    for (QWidget* full : std::initializer_list<QWidget*>{_root, _help_layer, _top_layer}) {
        full->setGeometry(all);
    }
    for (QWidget* full : std::initializer_list<QWidget*>{
             _map_input, _menu_dock, _shop_layer, _mission_result_layer, _game_menu_layer,
             _game_over_layer, _rename_layer, _confirm_layer}) {
        full->setGeometry(_root->rect());
    }
    // First, because the rest of the layout reads the bar's height: the room for windows, the
    // build panel, the goals, the toast and the test buttons.
    _place_top_bar();
    // A wrapped label in a centring layout would shrink to its narrowest.
    _game_over_text->setFixedWidth(std::min(640, width() - 4 * MARGIN));
    _status_dock->adjustSize();
    _status_dock->move(MARGIN, height() - MARGIN - _status_dock->height());
    _place_build_panel();
    _place_info_panel();
    _place_centered(_game_menu, WindowRegistry::WINDOW_CENTER_SHIFT / 2);
    for (QWidget* layer :
         {static_cast<QWidget*>(_confirm_layer), static_cast<QWidget*>(_rename_layer)}) {
        for (auto* panel : layer->findChildren<KitPanel*>(QString(), Qt::FindDirectChildrenOnly)) {
            _place_centered(panel);
        }
    }
    _place_centered(_shop_panel);
    _place_centered(_mission_result);
    _place_centered(_help_window, WindowRegistry::WINDOW_CENTER_SHIFT);
    _windows->place_all();
    // The menu's rows take their place before the goals, which have to keep clear of them.
    _menu_dock->place_rows();
    _place_mission_panel();
    _test_build_button->adjustSize();
    _test_build_button->move(MARGIN, _top_bar->height() + 8);
    _log_button->adjustSize();
    _log_button->move(_test_build_button->geometry().right() + 8, _top_bar->height() + 8);
    _input_log->move(MARGIN, _top_bar->height() + 60);
    _place_toast();
    // Comes after the toast has moved, so the layer's input area matches where it now stands.
    _top_layer->update_input_area();
    _menu_dock->place_rows();
}
