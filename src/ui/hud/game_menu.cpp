/*
 * Builds the menu's fixed parts once and its slot rows anew on every refresh. The constructor sets
 * up the header, the mode line, the two action buttons and an empty slot layout, then calls
 * refresh to fill in what depends on the game. Presses leave as signals carrying the slot's name
 * where one is needed. The rows are not stored in members: the accessors at the end find them
 * again by object name.
 */
#include "ui/hud/game_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "core/save_game.h"
#include "platform/translation.h"
#include "ui/hud/hud_look.h"
#include "ui/kit/help_button.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/ui_colors.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Takes a translation key, not finished text. The button refuses keyboard focus, so a click on it
// does not take the focus from the widget that has it.
KitButton* make_button(const std::string& key, std::string_view icon, const ButtonLook& look,
                       QWidget* parent) {
    auto* button = new KitButton(q(::tr(key)), parent);
    button->set_look(look);
    button->setIcon(KitIcons::icon(icon));
    button->setIconSize(QSize(22, 22));
    button->set_fallback_glyph(KitIcons::fallback_glyph(icon));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* make_label(const std::string& text, int size, RgbColor color, QWidget* parent) {
    auto* label = new QLabel(q(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(KitFonts::font(KitTheme::TEXT_FONT, size));
    HudLook::set_text_color(label, color);
    return label;
}

}  // namespace

// The state is kept by reference and read again on each refresh, so it must outlive the menu.
GameMenu::GameMenu(GameState& state, QWidget* parent)
    : KitPanel(BoxStyle::flat(KitTheme::PANEL, KitTheme::PANEL_RADIUS, 0), parent), _state(state) {
    setObjectName("GameMenu");
    setFixedWidth(WIDTH);
    auto* column = new QVBoxLayout(this);
    // Tight enough that the menu stands whole on a 600-pixel screen, also
    // under a top bar that needs two rows there.
    column->setContentsMargins(28, 16, 28, 18);
    column->setSpacing(10);
    _build_header(column);
    _mode = make_label("", 16, UiColors::HINT, this);
    _mode->setObjectName("GameMenuMode");
    column->addWidget(_mode);
    _continue = make_button("GAME_MENU_CONTINUE", "play", KitTheme::confirm_look(), this);
    _continue->setObjectName("GameMenuContinue");
    _continue->setFixedHeight(ACTION_HEIGHT);
    connect(_continue, &KitButton::clicked, this, [this] { closed.emit(); });
    column->addWidget(_continue);
    column->addWidget(make_label(::tr("GAME_MENU_SAVES"), 15, UiColors::HINT, this));
    _slots = new QVBoxLayout();
    _slots->setSpacing(8);
    column->addLayout(_slots);
    _main_menu = make_button("GAME_MENU_MAIN_MENU", "", KitTheme::danger_look(), this);
    _main_menu->setObjectName("GameMenuMainMenu");
    _main_menu->setFixedHeight(ACTION_HEIGHT);
    connect(_main_menu, &KitButton::clicked, this, [this] { main_menu_pressed.emit(); });
    column->addSpacing(6);
    column->addWidget(_main_menu);
    // Has to come last, since it writes to _mode and fills _slots.
    refresh();
}

void GameMenu::_build_header(QVBoxLayout* column) {
    auto* header = new QHBoxLayout();
    QLabel* title = make_label(::tr("GAME_MENU_TITLE"), 26, UiColors::WHITE, this);
    title->setFont(KitFonts::font("ui/fonts/lexend/Lexend-SemiBold.ttf", 26));
    header->addWidget(title, 1);
    header->addWidget(HelpButton::make("start.save", QSize(44, 44), this));
    _close = make_button("", "cross", KitTheme::bare_look(), this);
    _close->setObjectName("GameMenuClose");
    _close->setText("");
    _close->setFixedSize(44, 44);
    connect(_close, &KitButton::clicked, this, [this] { closed.emit(); });
    header->addWidget(_close);
    column->addLayout(header);
}

// A campaign whose mission id is not found still gets its prefix, with nothing after the colon.
std::string GameMenu::mode_line(const GameState& state) {
    if (state.mode == "campaign") {
        const MissionRow* mission = Missions::find(state.mission_id);
        return ::tr("MENU_CAMPAIGN") + ": " +
               (mission ? ::tr(std::string(mission->name)) : std::string());
    }
    // The sign is tested before the cast, because -1 would turn into a huge unsigned index. A
    // difficulty outside the table is named as the normal one.
    const std::size_t index = state.difficulty >= 0 && static_cast<std::size_t>(state.difficulty) <
                                                           Balance::DIFFICULTIES.size()
                                  ? static_cast<std::size_t>(state.difficulty)
                                  : static_cast<std::size_t>(Balance::DIFFICULTY_NORMAL);
    return ::tr("MENU_FREE_PLAY") + " – " + ::tr(Balance::DIFFICULTIES[index].name);
}

void GameMenu::refresh() {
    _mode->setText(q(mode_line(_state)));
    clear_layout(_slots);
    for (const std::string& slot : SaveGame::all_slots()) _add_slot_row(slot);
    // The number of rows and the wrapping of their texts decide the height, so the menu is sized
    // again after they are rebuilt.
    adjustSize();
}

void GameMenu::_add_slot_row(const std::string& slot) {
    auto* row = new QWidget(this);
    // This name, with SlotText, SlotSave and SlotLoad inside the row, is what in_row searches for;
    // a change here needs the same change there.
    row->setObjectName(q("SlotRow_" + slot));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel* text = make_label(SaveGame::describe(slot, _state), 16, UiColors::WHITE, row);
    text->setObjectName("SlotText");
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    // The autosave row gets no save button, so save_button returns null for that slot.
    if (slot != SaveGame::AUTOSAVE) {
        KitButton* save = make_button("GAME_MENU_SAVE", "save", KitTheme::default_look(), row);
        save->setObjectName("SlotSave");
        // The slot is captured by value because the lambda lives as long as the button, well
        // beyond this call's reference.
        connect(save, &KitButton::clicked, this, [this, slot] { save_pressed.emit(slot); });
        layout->addWidget(save);
    }
    KitButton* load = make_button("GAME_MENU_LOAD", "load", KitTheme::default_look(), row);
    load->setObjectName("SlotLoad");
    // Read once, when the row is made. After a first save to an empty slot, refresh has to run
    // before its load button becomes usable.
    load->setEnabled(SaveGame::exists(slot));
    connect(load, &KitButton::clicked, this, [this, slot] { load_pressed.emit(slot); });
    layout->addWidget(load);
    _slots->addWidget(row);
    // Shown now, not on the next event loop pass, so the menu is complete at once.
    row->show();
}

namespace {
// Finds a named widget in the row of a slot, or null if there is no such row or widget. Rows that
// are hidden themselves are passed over in favour of one on show. isHidden looks at the row's own
// flag, so the search also works while the whole menu is out of sight.
template <class T>
T* in_row(const QWidget* menu, const std::string& slot, const char* name) {
    for (auto* row : menu->findChildren<QWidget*>(q("SlotRow_" + slot))) {
        if (row->isHidden()) continue;
        return row->findChild<T*>(name);
    }
    return nullptr;
}
}  // namespace

KitButton* GameMenu::save_button(const std::string& slot) const {
    return in_row<KitButton>(this, slot, "SlotSave");
}
KitButton* GameMenu::load_button(const std::string& slot) const {
    return in_row<KitButton>(this, slot, "SlotLoad");
}
QLabel* GameMenu::slot_label(const std::string& slot) const {
    return in_row<QLabel>(this, slot, "SlotText");
}
