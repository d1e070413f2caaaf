/*
 * Turns a mission status into a verdict and rebuilds the whole popup content for it. Each
 * show_result call drops the old content widget, picks the verdict, then adds title, name, stars,
 * body text and buttons to a new one before sizing and showing the panel. The verdict is stored
 * because the body text is chosen from it. Button clicks leave as signals; the panel does not hide
 * itself or act on them.
 */
#include "ui/menu/mission_result.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/popup_dialog.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/menu_parts.h"
#include "ui/menu/star_row.h"

namespace {

constexpr int MARGIN = 28;
constexpr int NAME_SIZE = 20;
constexpr int BODY_SIZE = 17;
constexpr int BUTTON_HEIGHT = 56;

BoxStyle panel_box() { return KitTheme::panel_box(MARGIN); }

// WON breaks out to the last return, so the function yields a key on every path.
const char* title_key(MissionResult::Verdict verdict) {
    switch (verdict) {
        case MissionResult::Verdict::PERFECT:
            return "MISSION_PERFECT_TITLE";
        case MissionResult::Verdict::OVER:
            return "MISSION_OVER_TITLE";
        case MissionResult::Verdict::FAILED:
            return "MISSION_FAILED_TITLE";
        case MissionResult::Verdict::WON:
            break;
    }
    return "MISSION_WON_TITLE";
}

}  // namespace

MissionResult::MissionResult(const GameState& state, QWidget* parent)
    : KitPanel(panel_box(), parent), _state(state) {
    KitTheme::apply_panel_theme(this);
    set_block_input(true);
    setFixedWidth(WIDTH);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    _column->setSizeConstraint(QLayout::SetMinimumSize);
    hide();
}

// A mission that is not over counts as WON whatever its stars. Once over, with three goals, 3
// stars give PERFECT, 1 or 2 give OVER and 0 gives FAILED. The test for stars above zero matters
// when there are no goals: 0 >= 0 alone would make that PERFECT.
MissionResult::Verdict MissionResult::verdict_of(const MissionStatus& status, bool over) {
    if (!over) return Verdict::WON;
    if (status.stars >= status.goal_count() && status.stars > 0) return Verdict::PERFECT;
    return status.stars > 0 ? Verdict::OVER : Verdict::FAILED;
}

// Leaves the title, name, body and star pointers on the old content, so the caller must set them
// all again, as show_result does.
void MissionResult::_clear() {
    if (_content != nullptr) {
        // The press that led here may come from one of the old buttons.
        _content->hide();
        // Deletion waits for the event loop, so a button still emitting its click is not destroyed
        // in the middle of it.
        _content->deleteLater();
    }
    // These pointers belong to the old content and would dangle after its deletion.
    _buttons.clear();
    _content = new QWidget(this);
    _column->addWidget(_content);
}

void MissionResult::show_result(const MissionStatus& status, bool over) {
    _clear();
    // Must come before the title and body are made, as both are chosen from the stored verdict.
    _verdict = verdict_of(status, over);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    _title = menu_parts::label(::tr(title_key(_verdict)), TITLE_SIZE,
                               status.stars > 0 ? UiColors::YELLOW : FAILED_TITLE, true, _content);
    _title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    _title->setAlignment(Qt::AlignCenter);
    column->addWidget(_title);

    _name = menu_parts::label(status.mission ? ::tr(status.mission->name) : "", NAME_SIZE,
                              UiColors::WHITE, true, _content);
    _name->setAlignment(Qt::AlignCenter);
    column->addWidget(_name);

    const int goals = static_cast<int>(status.goal_count());
    // One star for each real goal; StarRow clamps the filled number to that count.
    _stars = new StarRow(goals, static_cast<int>(status.stars), STAR_SIZE, _content);
    column->addWidget(_stars, 0, Qt::AlignHCenter);

    _body = menu_parts::label(_body_text(status), BODY_SIZE, UiColors::WHITE, true, _content);
    _body->setAlignment(Qt::AlignCenter);
    column->addWidget(_body);

    _add_buttons(status, over);
    // The new content has to be laid out before sizeHint is read, or the panel could take the
    // height of the last verdict.
    if (layout() != nullptr) layout()->activate();
    resize(width(), sizeHint().height());
    show();
}

std::string MissionResult::_body_text(const MissionStatus& status) const {
    switch (_verdict) {
        case Verdict::PERFECT:
            return ::tr("MISSION_PERFECT_TEXT");
        case Verdict::OVER:
            return trf("MISSION_OVER_TEXT", status.stars);
        case Verdict::FAILED:
            return ::tr("MISSION_FAILED_TEXT");
        case Verdict::WON:
            break;
    }
    return trf("MISSION_WON_TEXT", _state.format_date_at(status.deadline_minutes));
}

// Over with all goals reached offers play on and menu; over with 1 of 3 stars offers restart, play
// on and menu; over with none offers restart and menu. A mission still running offers continue and
// menu.
void MissionResult::_add_buttons(const MissionStatus& status, bool over) {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    // Relies on show_result having put a QVBoxLayout on the content first.
    qobject_cast<QVBoxLayout*>(_content->layout())->addLayout(row);
    const bool restart = over && status.stars < status.goal_count();
    const bool play_on = status.stars > 0 || !over;
    if (restart)
        row->addWidget(_add_button("MISSION_RESTART", false, &MissionResult::restart_pressed));
    if (play_on) {
        row->addWidget(_add_button(over ? "MISSION_PLAY_ON" : "MISSION_CONTINUE", true,
                                   &MissionResult::continue_pressed));
    }
    row->addWidget(_add_button("MENU_MAIN_MENU", false, &MissionResult::menu_pressed));
}

// The click is wired straight to the given signal. The button is a child of the content widget, so
// it goes away with the verdict it was made for.
KitButton* MissionResult::_add_button(const std::string& key, bool primary,
                                      void (MissionResult::*signal)()) {
    auto* button = new KitButton(QString::fromStdString(::tr(key)), _content);
    if (primary) button->set_look(KitTheme::confirm_look());
    button->setMinimumHeight(BUTTON_HEIGHT);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, signal);
    _buttons.push_back(button);
    return button;
}
