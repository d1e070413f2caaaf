#pragma once

// The personnel window: the drivers, the maintenance workers and the depots'
// mechanics, each with their head count, wage, mood and troubles, and the
// labour market with the wage research. It keeps no game state of its own:
// every figure is read again at each refresh. A press changes nothing here;
// it raises what the player asked for, the game's commands decide and act,
// and the window then shows the figures as they are.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signal.h"
#include "ui/kit/game_window.h"
#include "ui/windows/staff_view.h"

class Depot;
class GameState;
class InfoLabel;
class KitButton;
class LineChart;
class QLabel;
class QVBoxLayout;
class RepeatButton;
class ScoreBar;
class Staff;
class TransitNetwork;

class StaffPanel final : public GameWindow {
    Q_OBJECT
public:
    // One tab per staff group, named by its kind's id, then the labour market.
    static constexpr std::string_view MARKET_TAB = "market";
    static constexpr std::array<std::string_view, 4> TABS = {
        staff_kind_id(StaffKind::DRIVERS), staff_kind_id(StaffKind::WORKERS),
        staff_kind_id(StaffKind::MECHANICS), MARKET_TAB};
    static constexpr int HINT_SIZE = 14;
    static constexpr int CONTENT_WIDTH = 700;

    // ---- What the player asks for ----
    Signal<StaffKind, std::int64_t> hire_requested;       // how many
    Signal<StaffKind, std::int64_t> fire_requested;       // how many
    Signal<StaffKind> hire_missing_requested;             // as many as the need lacks
    Signal<StaffKind, std::int64_t> wage_step_requested;  // wage steps, signed
    Signal<std::weak_ptr<Depot>, std::int64_t> mechanics_step_requested;  // +1 or -1
    Signal<> research_requested;

    // Ready to show once made; the owner only places it and hides it on `closed`.
    StaffPanel(GameState& state, TransitNetwork& network, QWidget* parent = nullptr);
    ~StaffPanel() override;

    // Any id that is not one of the tabs opens the drivers.
    void show_tab(const std::string& kind);

    TransitNetwork& network() const { return _network; }

protected:
    double _window_width() const override { return 960.0; }
    std::vector<TabRow> _tabs() const override;
    void _build_content() override;
    void _on_tab_changed() override;
    void _refresh() override;

private:
    struct DepotRow {
        std::weak_ptr<Depot> depot;
        QWidget* row = nullptr;
        QLabel* label = nullptr;
        RepeatButton* minus = nullptr;
        RepeatButton* plus = nullptr;
    };

    void _build_mood_label();
    void _build_group_page();
    void _build_market_page();
    void _refresh_group(StaffKind kind, Staff& group);
    void _refresh_counts(StaffKind kind, Staff& group, std::int64_t need);
    void _refresh_wages(Staff& group);
    void _refresh_mood(StaffKind kind, Staff& group, std::int64_t need);
    void _refresh_depot_rows();
    void _rebuild_depot_rows();
    void _refresh_market();
    // Raises a request about the shown group, then shows what became of it.
    void _ask_for_group(const std::function<void(StaffKind)>& ask);
    void _ask_for_mechanics(const std::weak_ptr<Depot>& handle, std::int64_t step);
    // The group of the tab shown; nothing on the market tab.
    std::optional<StaffKind> _shown_kind() const;

    GameState& _state;
    TransitNetwork& _network;

    QLabel* _mood = nullptr;
    QWidget* _group_page = nullptr;
    QWidget* _market_page = nullptr;

    QLabel* _hint = nullptr;
    InfoLabel* _count = nullptr;
    RepeatButton* _count_minus = nullptr;
    RepeatButton* _count_plus = nullptr;
    QWidget* _depot_box = nullptr;
    QVBoxLayout* _depot_list = nullptr;
    std::vector<DepotRow> _depot_rows;
    QLabel* _need = nullptr;
    KitButton* _hire_missing_button = nullptr;
    InfoLabel* _wage = nullptr;
    RepeatButton* _wage_minus = nullptr;
    RepeatButton* _wage_plus = nullptr;
    QLabel* _cost = nullptr;
    ScoreBar* _mood_bar = nullptr;
    QLabel* _status = nullptr;
    InfoLabel* _quits = nullptr;
    QLabel* _extra = nullptr;

    QLabel* _market_hint = nullptr;
    LineChart* _chart = nullptr;
    QLabel* _legend = nullptr;
    KitButton* _research = nullptr;
    QLabel* _research_line = nullptr;
};
