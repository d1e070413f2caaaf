/*
 * Builds the panel's widgets once, then only rewrites their texts, stars and visibility from a
 * status pulled out of a source function. The constructor leaves the panel hidden and hooks it to
 * the shared frame clock. From then on setup supplies the source and the world, and refresh fills
 * the widgets, called by setup or by the clock when the countdown runs out. Showing the panel is
 * left to the caller.
 */
#include "ui/menu/mission_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/game_state.h"
#include "platform/translation.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/help_button.h"
#include "ui/kit/info_label.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_fonts.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/menu_parts.h"
#include "ui/menu/star_row.h"

namespace {

constexpr int MARGIN = 16;
constexpr int TITLE_SIZE = 22;
constexpr int DEADLINE_SIZE = 14;
constexpr int GOAL_SIZE = 16;
constexpr int GOAL_STAR_SIZE = 22;

BoxStyle panel_box() { return KitTheme::panel_box(MARGIN); }

}  // namespace

MissionPanel::MissionPanel(const GameState& state, QWidget* parent)
    : KitPanel(panel_box(), parent), _state(state) {
    KitTheme::apply_panel_theme(this);
    set_block_input(true);
    setFixedWidth(WIDTH);
    _build();
    hide();
    _frame = FrameClock::shared().on_frame([this](double dt) { _advance(dt); });
}

void MissionPanel::_build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGIN, MARGIN - 4, MARGIN - 4, MARGIN);
    column->setSpacing(8);
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto* header = new QHBoxLayout();
    header->setSpacing(4);
    _title = menu_parts::label("", TITLE_SIZE, UiColors::YELLOW, true, this);
    _title->setFont(KitFonts::font(InfoLabel::FONT_VALUE, TITLE_SIZE));
    // Stretch 1 gives the title the width the two buttons leave, so a long name wraps beside them.
    header->addWidget(_title, 1);
    _help = HelpButton::make("campaign", QSize(44, 44), this);
    header->addWidget(_help, 0, Qt::AlignTop);
    _close = menu_parts::close_button(this);
    connect(_close, &QAbstractButton::clicked, this, &MissionPanel::closed);
    header->addWidget(_close, 0, Qt::AlignTop);
    column->addLayout(header);

    _deadline = menu_parts::label("", DEADLINE_SIZE, UiColors::HINT, true, this);
    column->addWidget(_deadline);

    // Rows are made for all three slots whatever the mission has; refresh hides the ones without a
    // goal.
    for (GoalRow& goal : _goals) {
        goal.row = new QWidget(this);
        auto* row = new QHBoxLayout(goal.row);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(10);
        goal.star = new StarRow(1, 0, GOAL_STAR_SIZE, goal.row);
        row->addWidget(goal.star, 0, Qt::AlignTop);
        goal.text = menu_parts::label("", GOAL_SIZE, UiColors::WHITE, true, goal.row);
        row->addWidget(goal.text, 1);
        column->addWidget(goal.row);
    }
}

// Hides before filling, so the caller shows the panel with the new mission's values already in it.
// With an empty source refresh returns early and the texts stay as they were.
void MissionPanel::setup(MissionStatusSource source, const MissionWorld* world) {
    _source = std::move(source);
    _world = world;
    hide();
    refresh();
}

void MissionPanel::refresh() {
    // Restarted before the source check, so a shown panel without a source also waits a full
    // interval between tries.
    _countdown = REFRESH_SECONDS;
    if (!_source) return;
    const MissionStatus status = _source();
    _title->setText(QString::fromStdString(status.mission ? ::tr(status.mission->name) : ""));
    _deadline->setText(QString::fromStdString(_deadline_text(status)));
    for (std::size_t i = 0; i < _goals.size(); ++i) {
        GoalRow& goal = _goals[i];
        const bool present = status.has_goal(i);
        goal.row->setVisible(present);
        // This also guards the reads of status.mission below, since has_goal is false for a null
        // mission.
        if (!present) continue;
        goal.star->set_filled(status.achieved[i] ? 1 : 0);
        goal.text->setText(
            QString::fromStdString(Missions::goal_text(status.mission->goals[i], _world, _state)));
    }
    // Applies the new texts and row visibility to the layout now, so the height asked for next is
    // not the old one.
    if (layout() != nullptr) layout()->activate();
    // The wrapped goals need the height of the width the HUD gave the panel.
    resize(width(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
}

std::string MissionPanel::_deadline_text(const MissionStatus& status) const {
    if (status.finished) return trf("MISSION_FINISHED", status.stars);
    return trf("MISSION_DEADLINE", _state.format_date_at(status.deadline_minutes),
               _state.format_duration(status.minutes_left));
}

// Asks the source afresh, so the count can be ahead of the stars shown until the next refresh.
std::int64_t MissionPanel::achieved_count() const {
    return _source ? _source().achieved_count() : 0;
}

void MissionPanel::_advance(double dt) {
    if (!isVisible()) return;
    // At 60 frames a second the 0.5 s are used up after 30 frames; the small tolerance below keeps
    // a rounding remainder from delaying the refresh to the 31st.
    _countdown -= dt;
    // Set back rather than advanced: a long frame gives one refresh, not several.
    if (_countdown <= 1e-9) refresh();
}
