/*
 * Builds the start screen's pages one at a time inside a single scroll list and fits them to the
 * window. A show method opens a page with _new_page, which sets _page_box and _column, fills it
 * through the _add helpers and ends with _finish_page, which puts the box into the list and
 * measures it. Measuring trades the logo's height and the buttons' spacing against the room left,
 * and each resize does it again. Starts from all pages meet in start_game, which leaves the
 * request in the shared GameState before it signals.
 */
#include "ui/menu/main_menu.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/balance.h"
#include "core/build_info.h"
#include "core/game_state.h"
#include "core/missions.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "platform/file_roots.h"
#include "platform/translation.h"
#include "transit/transit_types.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_panel.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/menu_parts.h"
#include "ui/menu/star_row.h"

namespace {

constexpr int PAGE_MARGIN = 20;
constexpr int COMPACT_PAGE_MARGIN = 14;
constexpr int SPACING = 10;
constexpr int COMPACT_SPACING = 6;
constexpr int SCREEN_MARGIN = 16;
constexpr int SUBTITLE_SIZE = 18;
constexpr int VERSION_SIZE = 13;
constexpr RgbColor GRADIENT_TOP = RgbColor::hex(0x0d1b2a);
constexpr RgbColor GRADIENT_BOTTOM = RgbColor::hex(0x1b4d5c);
constexpr RgbColor PAGE_BOX = {0.05, 0.09, 0.13, 0.82};

// Compact mode takes a primary button from 68 down to 56 and any other from 56 to 46.
int button_height(bool primary, bool compact) {
    if (compact)
        return primary ? MainMenu::COMPACT_PRIMARY_HEIGHT : MainMenu::COMPACT_BUTTON_HEIGHT;
    return primary ? MainMenu::PRIMARY_HEIGHT : MainMenu::BUTTON_HEIGHT;
}

// A changed minimum height reaches the rows' cached measures only this way.
void invalidate_all(QLayout* layout) {
    // Widgets and spacers have no layout of their own, so this null check is also what ends the
    // recursion on them.
    if (layout == nullptr) return;
    for (int i = 0; i < layout->count(); ++i) invalidate_all(layout->itemAt(i)->layout());
    layout->invalidate();
}

// The part of a slot description after its title: "date · mode · money".
std::string without_title(const std::string& description) {
    // Keeps what lies between the first and the second ": ". "Auto: day 3" gives "day 3", and "A:
    // B: C" starts at 3, finds the next mark at 4 and gives "B". A text without the mark comes
    // back whole.
    const std::size_t first = description.find(": ");
    if (first == std::string::npos) return description;
    const std::size_t start = first + 2;
    const std::size_t second = description.find(": ", start);
    return description.substr(start,
                              second == std::string::npos ? std::string::npos : second - start);
}

bool any_slot_saved() {
    for (const std::string& slot : SaveGame::all_slots())
        if (SaveGame::exists(slot)) return true;
    return false;
}

// The index counts from 0 and the shown number from 1, so index 0 reads "1. ...". The index must
// already be within Missions::LIST, as nothing is checked here.
std::string mission_title(int index) {
    return format("%d. %s", index + 1, ::tr(Missions::LIST[static_cast<std::size_t>(index)].name));
}

BoxStyle page_box_style() { return KitTheme::panel_box(PAGE_MARGIN, PAGE_BOX); }

}  // namespace

// The state and the profile are kept as references and must outlive the menu. The frame has to
// come before the first page, because _new_page and _finish_page work on _scroll.
MainMenu::MainMenu(GameState& state, const Profile& profile, QWidget* parent)
    : QWidget(parent), _state(state), _profile(profile), _difficulty(Balance::DIFFICULTY_NORMAL) {
    KitTheme::apply_panel_theme(this);
    setFocusPolicy(Qt::StrongFocus);
    _build_frame();
    show_main();
}

void MainMenu::_build_frame() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(SCREEN_MARGIN, SCREEN_MARGIN, SCREEN_MARGIN, SCREEN_MARGIN + 8);
    root->setSpacing(6);

    _logo = new QLabel(this);
    _logo->setObjectName("MenuLogo");
    _logo->setAlignment(Qt::AlignCenter);
    // The label normally shows only a picture, so assistive tools get the title from here.
    _logo->setAccessibleName(QString::fromStdString(::tr("MENU_TITLE")));
    _logo_picture =
        QPixmap(QString::fromStdString(FileRoots::asset("ui/brand/logo_dark.png").string()));
    root->addWidget(_logo);

    _subtitle = menu_parts::label(trf("MENU_SUBTITLE", ::tr("CITY_DUNAVAR")), SUBTITLE_SIZE,
                                  UiColors::HINT, true, this);
    _subtitle->setAlignment(Qt::AlignCenter);
    root->addWidget(_subtitle);

    root->addStretch(1);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    ScrollStyle::apply(_scroll);
    // Once _place_page has fixed the list's height, the spaces above and below share what is left
    // by 1 to 2: 90 spare pixels put 30 above the page and 60 below.
    root->addWidget(_scroll, 10, Qt::AlignHCenter);
    root->addStretch(2);

    // This label is in no layout; resizeEvent places it in the bottom right corner.
    _version = menu_parts::label(trf("MENU_VERSION", BuildInfo::version_name()), VERSION_SIZE,
                                 UiColors::HINT, false, this);
    // The label may lie over the list, and clicks on it must still reach what is underneath.
    _version->setAttribute(Qt::WA_TransparentForMouseEvents);
    _version->adjustSize();
    _fit_logo();
}

void MainMenu::_fit_logo(int max_height) {
    // The pages keep their room: the logo takes at most a fifth of the height.
    const int fifth = std::clamp(height() / 5, 60, LOGO_MAX_HEIGHT);
    // A height of 720 gives 144, 1200 gives 240 held to 200, and 250 gives 50 raised to 60. A
    // positive max_height can only lower that; zero sets no further limit.
    max_height = max_height > 0 ? std::min(max_height, fifth) : fifth;
    const int max_width = std::max(200, width() - 2 * SCREEN_MARGIN);
    if (!_logo_picture.isNull()) {
        // Scaled for the screen's pixels, so a screen that doubles them shows it sharp.
        const qreal ratio = devicePixelRatioF();
        // Scaling starts from the picture as loaded, not from the last result, so repeated resizes
        // don't blur it.
        QPixmap fitted = _logo_picture.scaled(QSize(max_width, max_height) * ratio,
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // At a ratio of 2 a logo meant to be 400 wide has 800 pixels; with the ratio set, the
        // layout still counts it as 400.
        fitted.setDevicePixelRatio(ratio);
        _logo->setPixmap(fitted);
        return;
    }
    // Without the picture the game's name stands in for it.
    _logo->setTextFormat(Qt::PlainText);
    _logo->setText(QString::fromStdString(::tr("MENU_TITLE")));
    _logo->setFont(KitFonts::font(InfoLabel::FONT_VALUE, std::clamp(height() / 20, 30, 56)));
    menu_parts::set_color(_logo, UiColors::YELLOW);
}

void MainMenu::_finish_page() {
    // The page goes into the list whole: controls added to a shown list would
    // only appear after a turn of the event loop.
    _scroll->setWidget(_page_box);
    // A new page opens at its top, not at the offset the former one was scrolled to.
    _scroll->verticalScrollBar()->setValue(0);
    _fit_page();
}

// A window 1920 wide gives the full 560, one 375 wide gives 343, and below 232 the width stays at
// 200.
int MainMenu::_page_width() const {
    return std::max(200, std::min(PAGE_WIDTH, width() - 2 * SCREEN_MARGIN));
}

void MainMenu::_fit_page() {
    // Before the first page _column is unset as well, so there is nothing to measure.
    if (_page_box == nullptr) return;
    // The list is wider than the page by its margin on both sides, so that the page can have the
    // width _page_height measures it at.
    _scroll->setFixedWidth(_page_width() + 2 * ScrollStyle::MARGIN);
    // A page too tall for the screen first takes height from the logo; when
    // that is not enough, its buttons stand closer and lower (still a
    // finger's height), so a handful of them never needs scrolling.
    _set_compact(false);
    // The roomy look is tried first on every call, so a window that grows again leaves compact
    // mode. The second result is not needed: a page that is still too tall scrolls.
    if (!_place_page()) {
        _set_compact(true);
        _place_page();
    }
}

bool MainMenu::_place_page() {
    const int needed = _page_height() + 2 * ScrollStyle::MARGIN;
    // The layout would share the height between the list and the spaces
    // around it by their stretch, cutting a tall page short while room is
    // left below; so the list takes what it needs of the height left under
    // the title, and the spaces share the rest.
    _fit_logo();
    int room = _page_room();
    if (needed > room && !_logo_picture.isNull()) {
        // A short screen shows the whole page, its last button too, before
        // the whole logo: the page is what the player came to this screen for.
        const int shortfall = needed - room;
        // The shortfall comes off the logo's real height, which may be below its limit when the
        // width holds it back. A logo of 120 with 40 missing becomes 80; with 100 missing it stops
        // at 48 and the page stays too tall.
        _fit_logo(std::max(LOGO_MIN_HEIGHT, _logo->sizeHint().height() - shortfall));
        // The logo has just changed height, so the earlier figure no longer holds.
        room = _page_room();
    }
    // The list keeps at least 160, or the page's own height when that is less, even beyond the
    // room: a need of 500 with a room of 100 gives 160.
    _scroll->setFixedHeight(std::max(std::min(needed, room), std::min(needed, 160)));
    return needed <= room;
}

// Wrapped texts make the height depend on the width, so the layout is asked for its height at the
// page's width, and the larger of that and its plain size hint counts. The cached measures must be
// dropped first, as _set_compact may just have changed the buttons.
int MainMenu::_page_height() const {
    invalidate_all(_column);
    const int inner = _page_width();
    const int wrapped = _column->hasHeightForWidth() ? _column->totalHeightForWidth(inner) : 0;
    // Slack for the raised buttons' shadows, which the layout does not count.
    return std::max(wrapped, _column->totalSizeHint().height()) + 16;
}

// Where the minimum heights decide, the main page with an autosave saves 70: 12 on the margins, 16
// on four gaps, 12 on the primary button and 30 on the other three.
void MainMenu::_set_compact(bool compact) {
    _compact = compact;
    const int margin = compact ? COMPACT_PAGE_MARGIN : PAGE_MARGIN;
    _column->setContentsMargins(margin, margin, margin, margin);
    _column->setSpacing(compact ? COMPACT_SPACING : SPACING);
    for (KitButton* button : _page_box->findChildren<KitButton*>()) {
        // Only buttons made by _add_button carry this property; any other button in the page keeps
        // its height.
        const QVariant primary = button->property("primary");
        if (primary.isValid()) button->setMinimumHeight(button_height(primary.toBool(), compact));
    }
}

int MainMenu::_page_room() const {
    const QMargins margins = layout()->contentsMargins();
    // Uses size hints, not current geometry, because the layout has not run again since the logo
    // changed. At a height of 600 with a logo of 120 and a subtitle of 24 this leaves 600 - 16 -
    // 24 - 120 - 24 - 18 = 398.
    return height() - margins.top() - margins.bottom() - _logo->sizeHint().height() -
           _subtitle->sizeHint().height() - 3 * layout()->spacing();
}

void MainMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _version->adjustSize();
    _version->move(width() - _version->width() - SCREEN_MARGIN, height() - _version->height() - 8);
    _version->raise();
    // A new size can change the logo, the wrapping and whether the page must be compact.
    _fit_page();
}

void MainMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Key presses go to the focused widget, so the menu takes the focus for keyPressEvent to see
    // the back and escape keys.
    setFocus();
}

void MainMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0.0, to_qcolor(GRADIENT_TOP));
    gradient.setColorAt(1.0, to_qcolor(GRADIENT_BOTTOM));
    painter.fillRect(rect(), gradient);
}

void MainMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        back();
        // An accepted key stops here and does not travel on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainMenu::back() {
    if (_page == "main") {
        Q_EMIT quit_requested();
    } else if (_page == "mission") {
        show_campaign();
    } else {
        // The campaign, free-play and load pages all lie directly under the main page.
        show_main();
    }
}

void MainMenu::start_game(const StartRequest& request) {
    // The request must be stored before the signal, since a directly connected receiver runs
    // inside the emit.
    _state.start_request = request;
    Q_EMIT game_scene_requested();
}

// ---- page parts ----------------------------------------------------------

QVBoxLayout* MainMenu::_new_page(const std::string& name) {
    _page = name;
    // The hint label belongs to the page about to be deleted; a kept pointer would dangle, and
    // null tells _write_difficulty_hint that there is nothing to write.
    _difficulty_hint = nullptr;
    // takeWidget gives up the list's ownership, so the old page has to be deleted here. It returns
    // null for the first page.
    if (QWidget* old = _scroll->takeWidget()) {
        // The press that changes the page comes from a button of the old one,
        // so the old page goes only once that press is over.
        old->hide();
        old->deleteLater();
    }
    // The box has no parent until _finish_page hands it to the list, so every page must end with
    // that call.
    _page_box = new KitPanel(page_box_style());
    _column = new QVBoxLayout(_page_box);
    _column->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    _column->setSpacing(SPACING);
    return _column;
}

QLabel* MainMenu::_add_title(const std::string& text) {
    QLabel* l = menu_parts::label(text, TITLE_SIZE, UiColors::WHITE, true, _page_box);
    // Replaces the font the label helper has just set, hence the size is given again.
    l->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    _column->addWidget(l);
    return l;
}

QLabel* MainMenu::_add_text(const std::string& text) {
    QLabel* l = menu_parts::label(text, TEXT_SIZE, UiColors::WHITE, true, _page_box);
    _column->addWidget(l);
    return l;
}

QLabel* MainMenu::_add_hint(const std::string& text) {
    QLabel* l = menu_parts::label(text, HINT_SIZE, UiColors::HINT, true, _page_box);
    _column->addWidget(l);
    return l;
}

KitButton* MainMenu::_add_button(QBoxLayout* parent, const std::string& text, bool primary,
                                 std::function<void()> action) {
    auto* button = new KitButton(QString::fromStdString(text), _page_box);
    if (primary) button->set_look(KitTheme::confirm_look());
    // _set_compact reads this back to choose the button's height.
    button->setProperty("primary", primary);
    button->set_pixel_size(primary ? PRIMARY_FONT_SIZE : BUTTON_FONT_SIZE);
    // _compact may still be that of the former page; _fit_page sets the height anew once the page
    // is complete.
    button->setMinimumHeight(button_height(primary, _compact));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click must not take the focus from the menu, which handles the back key.
    button->setFocusPolicy(Qt::NoFocus);
    ScrollStyle::button(button, _scroll, std::move(action));
    // The stretch gives buttons in one row equal shares of its width, while stars beside a button,
    // added with stretch 0, keep their own size.
    parent->addWidget(button, 1);
    return button;
}

QHBoxLayout* MainMenu::_add_row() {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    // The row takes its place in the page now, while still empty, so call this where the row
    // should appear.
    _column->addLayout(row);
    return row;
}

StarRow* MainMenu::_add_stars(QBoxLayout* parent, int count, int filled) {
    auto* stars = new StarRow(count, filled, STAR_SIZE, _page_box);
    parent->addWidget(stars, 0, Qt::AlignVCenter);
    return stars;
}

// ---- pages ---------------------------------------------------------------

void MainMenu::show_main() {
    _new_page("main");
    // The autosave decides which button stands out: Continue when there is one, otherwise
    // Campaign, so the page has a single primary button.
    const bool autosave = SaveGame::exists(SaveGame::AUTOSAVE);
    if (autosave) {
        _add_button(_column, ::tr("MENU_CONTINUE"), true,
                    [this] { start_game(StartRequest::load(std::string(SaveGame::AUTOSAVE))); });
        _add_hint(without_title(SaveGame::describe(SaveGame::AUTOSAVE, _state)))
            ->setAlignment(Qt::AlignHCenter);
    }
    _add_button(_column, ::tr("MENU_CAMPAIGN"), !autosave, [this] { show_campaign(); });
    _add_button(_column, ::tr("MENU_FREE_PLAY"), false, [this] { show_free_play(); });
    _add_button(_column, ::tr("MENU_LOAD"), false, [this] {
        show_load();
    })->setEnabled(any_slot_saved());
    _finish_page();
}

void MainMenu::show_campaign() {
    _new_page("campaign");
    _add_title(::tr("MENU_CAMPAIGN") + " \u2013 " + ::tr("CITY_DUNAVAR"));
    _add_hint(::tr("MENU_CAMPAIGN_HINT"));
    for (int i = 0; i < static_cast<int>(Missions::LIST.size()); ++i) _add_mission_row(i);
    _add_button(_column, ::tr("MENU_BACK"), false, [this] { show_main(); });
    _finish_page();
}

void MainMenu::_add_mission_row(int index) {
    const MissionRow& mission = Missions::LIST[static_cast<std::size_t>(index)];
    const bool unlocked = _profile.is_mission_unlocked(index);
    QHBoxLayout* row = _add_row();
    const std::string text =
        unlocked ? mission_title(index)
                 : format("%d. %s (%s)", index + 1, ::tr(mission.name), ::tr("MENU_LOCKED"));
    KitButton* button = _add_button(row, text, false, [this, index] { show_mission(index); });
    button->set_content_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    // show_mission checks only the index, not the lock, so disabling the button is what holds a
    // locked mission back.
    button->setEnabled(unlocked);
    _add_stars(row, 3, static_cast<int>(_profile.mission_stars(mission.id)));
}

void MainMenu::show_mission(int mission_index) {
    // An index out of range returns before _new_page, so the current page stays as it is.
    if (mission_index < 0 || mission_index >= static_cast<int>(Missions::LIST.size())) return;
    const MissionRow& mission = Missions::LIST[static_cast<std::size_t>(mission_index)];
    _new_page("mission");
    _add_title(mission_title(mission_index));
    _add_text(::tr(mission.brief));
    _add_hint(::tr("MENU_MISSION_GOALS"));
    _add_goal_rows(mission_index);
    _add_hint(_mission_info(mission_index));

    const std::int64_t best = _profile.mission_stars(mission.id);
    // A mission without stars yet shows no row for the best result.
    if (best > 0) {
        QHBoxLayout* row = _add_row();
        row->addWidget(
            menu_parts::label(::tr("MENU_BEST"), TEXT_SIZE, UiColors::WHITE, false, _page_box));
        _add_stars(row, 3, static_cast<int>(best));
        row->addStretch(1);
    }
    QHBoxLayout* buttons = _add_row();
    _add_button(buttons, ::tr("MENU_BACK"), false, [this] { show_campaign(); });
    // The action runs long after this method has returned, so it holds its own copy of the id.
    const std::string id(mission.id);
    _add_button(buttons, ::tr("MENU_START"), true,
                [this, id] { start_game(StartRequest::mission_game(id)); });
    _finish_page();
}

void MainMenu::_add_goal_rows(int mission_index) {
    const MissionRow& mission = Missions::LIST[static_cast<std::size_t>(mission_index)];
    for (std::size_t i = 0; i < mission.goals.size(); ++i) {
        QHBoxLayout* row = _add_row();
        _add_stars(row, 1, 1);
        const std::string goal = Missions::goal_text(mission.goals[i], nullptr, _state);
        // A goal's place in the table is its worth in the text: the first goal is shown with 1
        // star, the second with 2.
        row->addWidget(menu_parts::label(trf("MENU_GOAL_STARS", static_cast<int>(i) + 1, goal),
                                         TEXT_SIZE, UiColors::WHITE, true, _page_box),
                       1);
    }
}

std::string MainMenu::_mission_info(int mission_index) const {
    const MissionRow& mission = Missions::LIST[static_cast<std::size_t>(mission_index)];
    std::string types;
    for (const VehicleType type : mission.vehicles) {
        // The comma goes before each name but the first, so one vehicle type stands alone and two
        // read "a, b".
        if (!types.empty()) types += ", ";
        types += ::tr(TransitTypes::info(type).name);
    }
    return trf("MENU_MISSION_INFO", mission.months, types);
}

void MainMenu::show_free_play() {
    _new_page("free");
    _add_title(::tr("MENU_FREE_PLAY"));
    _add_text(::tr("MENU_FREE_PLAY_TEXT"));
    _add_difficulty_row();
    // The label starts empty and is filled by the same method the difficulty buttons call, so the
    // text has one source. The pointer must be set before that call.
    _difficulty_hint = _add_hint("");
    _write_difficulty_hint();
    QHBoxLayout* buttons = _add_row();
    _add_button(buttons, ::tr("MENU_BACK"), false, [this] { show_main(); });
    // The difficulty is read when the button is pressed, so the latest choice counts and not the
    // one at the time the page was built.
    _add_button(buttons, ::tr("MENU_START"), true,
                [this] { start_game(StartRequest::free_game(_difficulty)); });
    _finish_page();
}

void MainMenu::_add_difficulty_row() {
    QHBoxLayout* row = _add_row();
    // The group belongs to the page box and goes with it; being exclusive, it keeps one difficulty
    // checked at a time.
    auto* group = new QButtonGroup(_page_box);
    group->setExclusive(true);
    for (std::size_t i = 0; i < Balance::DIFFICULTIES.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        KitButton* toggle =
            _add_button(row, ::tr(Balance::DIFFICULTIES[i].name), false, [this, index] {
                _difficulty = index;
                _write_difficulty_hint();
            });
        toggle->set_look(KitTheme::choice_look());
        toggle->setCheckable(true);
        // _difficulty outlives the page, so coming back here shows the last choice again.
        toggle->setChecked(index == _difficulty);
        group->addButton(toggle);
    }
}

void MainMenu::_write_difficulty_hint() {
    if (_difficulty_hint == nullptr) return;
    const auto& row = Balance::DIFFICULTIES[static_cast<std::size_t>(_difficulty)];
    // The hint text takes two amounts, the starting money and then the loan limit, and a
    // translation must expect them in that order.
    _difficulty_hint->setText(QString::fromStdString(
        trf(row.hint, _state.format_money(row.start_money), _state.format_money(row.loan_max))));
}

void MainMenu::show_load() {
    _new_page("load");
    _add_title(::tr("MENU_LOAD"));
    for (const std::string& slot : SaveGame::all_slots()) {
        // The action copies the slot name, because it runs after the loop is over.
        KitButton* button = _add_button(_column, SaveGame::describe(slot, _state), false,
                                        [this, slot] { start_game(StartRequest::load(slot)); });
        button->set_content_alignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Empty slots are listed too, but cannot be pressed.
        button->setEnabled(SaveGame::exists(slot));
    }
    _add_button(_column, ::tr("MENU_BACK"), false, [this] { show_main(); });
    _finish_page();
}

QWidget* MainMenu::page_box() const { return _page_box; }
