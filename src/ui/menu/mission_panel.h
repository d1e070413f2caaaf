#pragma once

// The small campaign panel of the HUD: the mission's name, its deadline and
// its three goals with their live values and a star each for a goal reached.
// The values follow the game twice a second while the panel is shown and
// cost nothing while it is hidden.

#include <array>
#include <cstdint>

#include "platform/signal.h"
#include "ui/kit/kit_panel.h"
#include "ui/menu/mission_status.h"

class GameState;
class MissionWorld;
class QLabel;
class QWidget;
class HelpButton;
class KitButton;
class StarRow;

class MissionPanel : public KitPanel {
    Q_OBJECT
public:
    static constexpr double REFRESH_SECONDS = 0.5;
    static constexpr int WIDTH = 420;

    explicit MissionPanel(const GameState& state, QWidget* parent = nullptr);

    // `world` gives the goals their values (none reads them as nothing built
    // yet); it must outlive the panel's use of it, as the game scene does.
    void setup(MissionStatusSource source, const MissionWorld* world);
    void refresh();
    std::int64_t achieved_count() const;
    double seconds_to_refresh() const { return _countdown; }

    QLabel* title_label() const { return _title; }
    QLabel* deadline_label() const { return _deadline; }
    QLabel* goal_label(int index) const { return _goals[static_cast<std::size_t>(index)].text; }
    StarRow* goal_star(int index) const { return _goals[static_cast<std::size_t>(index)].star; }
    QWidget* goal_row(int index) const { return _goals[static_cast<std::size_t>(index)].row; }
    KitButton* close_button() const { return _close; }
    HelpButton* help_button() const { return _help; }

Q_SIGNALS:
    void closed();

private:
    struct GoalRow {
        QWidget* row = nullptr;
        StarRow* star = nullptr;
        QLabel* text = nullptr;
    };

    void _build();
    void _advance(double dt);
    std::string _deadline_text(const MissionStatus& status) const;

    const GameState& _state;
    MissionStatusSource _source;
    const MissionWorld* _world = nullptr;
    double _countdown = REFRESH_SECONDS;
    QLabel* _title = nullptr;
    QLabel* _deadline = nullptr;
    std::array<GoalRow, 3> _goals{};
    HelpButton* _help = nullptr;
    KitButton* _close = nullptr;
    Connection _frame;
};
