/*
 * Fills the build panel for the chosen map tool and builds the controls for wires, tracks and
 * switches. show_tool drops the old previews, then either hides the panel or opens it with the
 * tool's icon, title, hint and confirm button. For the infrastructure tool, refresh_infra_controls
 * makes a new widget tree from the current mode and track layout. Clicks in that tree only emit
 * signals, so a choice changes on screen for good when the receiver calls back with its new state.
 */
#include "ui/menu/tool_side.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/game_state.h"
#include "platform/translation.h"
#include "transit/transit_types.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/kit_theme.h"
#include "ui/kit/tab_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/menu/build_panel.h"
#include "ui/menu/menu_parts.h"

namespace {

struct TabRow {
    Infrastructure::Kind kind;
    std::string_view text;
    std::string_view lock;
};

// Track and switch share a lock key, so their two tabs appear and vanish together.
constexpr TabRow TABS[] = {
    {Infrastructure::WIRE, "INFRA_TAB_WIRE", "infra_wire"},
    {Infrastructure::TRACK, "INFRA_TAB_TRACK", "infra_track"},
    {Infrastructure::SWITCH, "INFRA_TAB_SWITCH", "infra_track"},
};

// Indexed by the vehicle type's number, so the order must follow that enum.
constexpr std::string_view LINE_ICONS[] = {"bus", "trolley", "tram"};

// Rounded because a cast alone cuts off: a share of 0.29 times 100 is slightly under 29 in
// floating point and would read as 28.
int removal_percent() {
    return static_cast<int>(std::lround(Balance::INFRA_REMOVAL_SHARE * 100.0));
}

}  // namespace

ToolSide::ToolSide(BuildPanel& panel, const GameState& state, QObject* parent)
    : QObject(parent), _panel(panel), _state(state) {}

void ToolSide::set_infrastructure(const Infrastructure* infrastructure) {
    _infrastructure = infrastructure;
}

void ToolSide::set_lock_query(LockQuery query) { _lock_query = std::move(query); }

// Without a query nothing counts as locked.
bool ToolSide::_locked(std::string_view key) const { return _lock_query && _lock_query(key); }

// Previews are dropped for every tool, browsing included. The panel_opened signal goes out last,
// when the panel already has its content, and is not sent for browsing.
void ToolSide::show_tool(Tool tool, int kind) {
    Q_EMIT previews_dropped();
    if (tool == Tool::BROWSE) {
        _panel.hide();
        return;
    }
    _open_for(tool, kind);
    Q_EMIT panel_opened();
}

void ToolSide::_open_for(Tool tool, int kind) {
    switch (tool) {
        case Tool::BROWSE:
            return;
        case Tool::BUILD_STOP: {
            // Any value other than TRAM opens as a bus stop; the depot case below falls back to
            // the garage in the same way.
            const bool tram = kind == static_cast<int>(StopKind::TRAM);
            _panel.open(tram ? "tram" : "bus", ::tr(tram ? "STOP_NEW_TRAM" : "STOP_NEW_BUS"),
                        ::tr("HUD_STOP_HINT"), "build.stop");
            return;
        }
        case Tool::BUILD_DEPOT: {
            const bool tram = kind == static_cast<int>(DepotKind::TRAM_DEPOT);
            _panel.open(tram ? "depot_tram" : "depot_bus",
                        ::tr(tram ? "DEPOT_NEW_TRAM" : "DEPOT_NEW_GARAGE"), ::tr("HUD_DEPOT_HINT"),
                        "build.depot");
            return;
        }
        case Tool::BUILD_LINE: {
            // Keeps the icon lookup inside its three entries: a kind of 5 becomes 2, and -1
            // becomes 0.
            const int type = std::clamp(kind, 0, 2);
            const auto& info = TransitTypes::info(static_cast<VehicleType>(type));
            _panel.open(std::string(LINE_ICONS[type]), trf("HUD_NEW_LINE", ::tr(info.name)),
                        ::tr("HUD_LINE_HINT"), "build.line");
            // A new line starts with no stops, which also sets the confirm button to disabled.
            show_pending_line_count(0);
            return;
        }
        case Tool::EDIT_ROUTE:
            _panel.open("route", ::tr("HUD_EDIT_ROUTE"), ::tr("HUD_ROUTE_HINT"), "build.route");
            // Can be confirmed from the start, unlike a new line, which waits for its stops.
            _panel.set_confirm(::tr("HUD_DONE"), true);
            return;
        case Tool::BUILD_INFRA: {
            // The clamped number is cast to a plan kind, which then picks the icon, the help topic
            // and the marked tab.
            const auto plan = static_cast<Infrastructure::Kind>(std::clamp(kind, 0, 2));
            _panel.open(plan == Infrastructure::WIRE ? "wire" : "infra", ::tr("MENU_TRACK"), "",
                        plan == Infrastructure::SWITCH ? "build.switch" : "build.track");
            refresh_infra_controls(plan);
            _show_empty_infra_plan();
            return;
        }
    }
}

void ToolSide::show_pending_line_count(int count) {
    _panel.set_info(trf("HUD_LINE_COUNT", count));
    // Called again as stops are picked, with the full count and not a step: 1 keeps the button
    // disabled, 2 enables it.
    _panel.set_confirm(::tr("HUD_LINE_DONE"), count >= 2);
}

void ToolSide::_show_empty_infra_plan() {
    // Nothing planned yet: no figures, and nothing to confirm.
    _panel.hide_progress();
    _panel.set_info("");
    // The button still shows a price, zero money, but cannot be pressed.
    _panel.set_confirm(trf("BUILD_CONFIRM", _state.format_money(0)), false);
}

// Builds the whole group off screen and hands it to the panel as the last step on both ways out.
// The kind comes in as an argument because it is not stored here; mode and layout are read from
// the infrastructure at each call.
void ToolSide::refresh_infra_controls(Infrastructure::Kind kind) {
    const bool demolish = _infrastructure != nullptr && _infrastructure->demolish();
    const Infrastructure::TrackChoice choice =
        _infrastructure != nullptr ? _infrastructure->track_choice() : Infrastructure::DOUBLE;

    auto* group_widget = new QWidget();
    auto* outer = new QVBoxLayout(group_widget);
    outer->setContentsMargins(0, 0, 0, 0);
    const TabStyle::Group group = TabStyle::group(outer, false);
    _add_tabs(group.strip, kind);
    QVBoxLayout* body = group.page;
    _add_mode_row(body, demolish);

    // Removal needs no layout choice, so this branch shows one hint with the percentage and leaves
    // the track rows and building notes out.
    if (demolish) {
        _body_label(
            body,
            trf(kind == Infrastructure::SWITCH ? "HUD_SWITCH_REMOVE_HINT" : "HUD_INFRA_REMOVE_HINT",
                removal_percent()),
            UiColors::HINT);
        _panel.set_extra(group_widget);
        return;
    }
    if (kind == Infrastructure::TRACK) _add_layout_rows(body, choice);
    const bool switches = kind == Infrastructure::SWITCH;
    _body_label(body, ::tr(switches ? "HUD_SWITCH_HINT" : "HUD_INFRA_HINT"), UiColors::HINT);
    if (switches) _body_label(body, ::tr("HUD_SWITCH_NOTE"), UiColors::HINT);
    _panel.set_extra(group_widget);
}

void ToolSide::_add_tabs(QBoxLayout* strip, Infrastructure::Kind kind) {
    std::vector<std::pair<KitButton*, Infrastructure::Kind>> tabs;
    for (const TabRow& row : TABS) {
        // A locked tab is left out, not greyed; the equal stretch lets the remaining tabs share
        // the strip.
        if (_locked(row.lock)) continue;
        auto* tab = new KitButton(QString::fromStdString(::tr(row.text)));
        tab->set_pixel_size(TAB_FONT_SIZE);
        tab->setMinimumSize(96, TAB_HEIGHT);
        strip->addWidget(tab, 1);
        TabStyle::setup(tab);
        TabStyle::mark(tab, row.kind == kind);
        tabs.emplace_back(tab, row.kind);
    }
    // Connected in a second pass because each handler copies the list. Connecting while the list
    // was still growing would give the first tab a copy without the others, and it could not
    // restore their marks.
    for (const auto& [tab, tab_kind] : tabs) {
        const Infrastructure::Kind chosen = tab_kind;
        connect(tab, &QAbstractButton::clicked, this, [this, tabs, kind, chosen] {
            // A tab never marks itself; the strip shows the controller's kind
            // until the controller reopens the tool on the chosen one.
            for (const auto& [other, other_kind] : tabs) TabStyle::mark(other, other_kind == kind);
            // Pressing the tab already shown only restores the marks and raises no signal.
            if (chosen != kind) Q_EMIT infra_tab_chosen(chosen);
        });
    }
}

void ToolSide::_add_mode_row(QBoxLayout* body, bool demolish) {
    QHBoxLayout* row = _choice_row(body);
    _choice_button(row, ::tr("INFRA_MODE_BUILD"), !demolish,
                   [this] { Q_EMIT infra_demolish_chosen(false); });
    KitButton* remove = _choice_button(row, ::tr("INFRA_MODE_REMOVE"), demolish,
                                       [this] { Q_EMIT infra_demolish_chosen(true); });
    // Replaces the look set by _choice_button, so it has to follow that call.
    if (demolish) remove->set_look(KitTheme::danger_look());
}

// With DOUBLE only the first row appears. With ONE_WAY or BOTH the single button is active and a
// second row picks between the two, followed by the note for the current one. Pressing single
// while BOTH is active asks for BOTH again, so the direction is not lost.
void ToolSide::_add_layout_rows(QBoxLayout* body, Infrastructure::TrackChoice choice) {
    const bool single = choice != Infrastructure::DOUBLE;
    QHBoxLayout* layout_row = _choice_row(body);
    _choice_button(layout_row, ::tr("TRACK_DOUBLE"), !single,
                   [this] { Q_EMIT track_choice_chosen(Infrastructure::DOUBLE); });
    // Going single from double starts one-way; a single layout keeps its own.
    const Infrastructure::TrackChoice single_choice = single ? choice : Infrastructure::ONE_WAY;
    _choice_button(layout_row, ::tr("TRACK_SINGLE"), single,
                   [this, single_choice] { Q_EMIT track_choice_chosen(single_choice); });
    if (!single) return;

    QHBoxLayout* single_row = _choice_row(body);
    _choice_button(single_row, ::tr("TRACK_ONE_WAY"), choice == Infrastructure::ONE_WAY,
                   [this] { Q_EMIT track_choice_chosen(Infrastructure::ONE_WAY); });
    _choice_button(single_row, ::tr("TRACK_BOTH"), choice == Infrastructure::BOTH,
                   [this] { Q_EMIT track_choice_chosen(Infrastructure::BOTH); });
    if (choice == Infrastructure::BOTH) {
        _body_label(body, ::tr("TRACK_BOTH_NOTE"), UiColors::WARNING_TEXT);
    } else {
        _body_label(body, ::tr("TRACK_ONE_WAY_NOTE"), UiColors::HINT);
    }
}

QHBoxLayout* ToolSide::_choice_row(QBoxLayout* parent) {
    auto* row = new QHBoxLayout();
    row->setSpacing(CHOICE_SPACING);
    parent->addLayout(row);
    return row;
}

// Makes a checkable button whose checked state mirrors the state passed in. It listens to clicked,
// which setChecked does not emit, so neither the initial state nor the re-check in the handler
// runs the action.
KitButton* ToolSide::_choice_button(QHBoxLayout* row, const std::string& text, bool active,
                                    std::function<void()> action) {
    auto* button = new KitButton(QString::fromStdString(text));
    button->set_look(KitTheme::choice_look());
    button->setCheckable(true);
    button->setChecked(active);
    button->setMinimumHeight(CHOICE_HEIGHT);
    button->set_pixel_size(CHOICE_FONT_SIZE);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [button, action = std::move(action)] {
        // A press never releases a choice; pressing the active one asks again.
        button->setChecked(true);
        // Runs last: the signal it raises may lead to the controls being rebuilt, so the button is
        // not touched afterwards.
        action();
    });
    row->addWidget(button, 1);
    return button;
}

QLabel* ToolSide::_body_label(QBoxLayout* parent, const std::string& text, RgbColor color) {
    QLabel* note = menu_parts::label(text, NOTE_FONT_SIZE, color, true);
    // A wrapping label can shrink to a narrow column; the minimum width keeps the note's lines
    // readable.
    note->setMinimumWidth(NOTE_MIN_WIDTH);
    parent->addWidget(note);
    return note;
}
