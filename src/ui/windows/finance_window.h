#pragma once

// The company's ledger and the economy around it: the running month beside
// the last finished one, the results of the last year, the bankruptcy rule,
// and charts of the output index, the base rate and the energy prices. It
// only reads the game state; nothing here changes the game.
//
// Everything is built once; the half-second refresh only rewrites texts,
// colours and chart data, so it never moves the scroll position nor closes
// an opened detail row.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/energy.h"
#include "ui/kit/box_style.h"
#include "ui/kit/game_window.h"
#include "ui/windows/finance_view.h"

class GameState;
class InfoLabel;
class KitButton;
class LineChart;
class QGridLayout;
class QLabel;
class QScrollArea;
class TableCell;

class FinanceWindow final : public GameWindow {
    Q_OBJECT
public:
    static constexpr const auto& ROWS = finance_view::ROWS;
    static constexpr int CELL_GAP = 7;
    static constexpr RgbColor HIGHLIGHT = {1.0, 1.0, 1.0, 0.09};
    static constexpr int ROW_SIZE = 15;
    static constexpr int DETAIL_SIZE = 13;
    static constexpr int TOTAL_SIZE = 17;
    static constexpr RgbColor TOGGLE_TEXT = {0.91, 0.929, 0.961, 1.0};

    // Ready once made, with one help topic per tab.
    explicit FinanceWindow(GameState& state, QWidget* parent = nullptr);
    ~FinanceWindow() override;

    // The box of every cell of the money tables.
    static BoxStyle cell_style(RgbColor color, bool round_left, bool round_right);
    // Joins the cells into one band behind a total row.
    static void highlight_row(const std::vector<TableCell*>& cells);
    // The caption of a game day under a weekly chart.
    static std::string day_label(const GameState& state, std::int64_t day);

    bool is_expanded(std::string_view category) const;
    // Opens or closes a category's detail rows, as a tap on its caption does.
    void toggle_details(std::string_view category);

Q_SIGNALS:
    void months_requested();

protected:
    double _window_width() const override { return 1000.0; }
    std::vector<TabRow> _tabs() const override;
    void _build_content() override;
    void _on_tab_changed() override;
    void _refresh() override;

private:
    struct MoneyRow {
        QWidget* caption = nullptr;
        TableCell* current = nullptr;
        TableCell* last = nullptr;
    };
    struct DetailRows {
        KitButton* toggle = nullptr;
        std::string caption;
        std::vector<MoneyRow> rows;
        bool expanded = false;
    };
    struct EnergyCard {
        InfoLabel* prices = nullptr;
        LineChart* chart = nullptr;
    };

    QWidget* _add_page(const std::string& tab);
    void _build_budget_page();
    QWidget* _build_budget_table();
    MoneyRow _add_money_row(QGridLayout* grid, int row, QWidget* caption, int font_size);
    TableCell* _add_cell(QGridLayout* grid, int row, int column, int font_size, bool right);
    KitButton* _make_toggle(const std::string& category, const std::string& caption);
    void _build_results_column(QBoxLayout* parent);
    void _build_gdp_page();
    void _build_rate_page();
    void _build_energy_page();
    void _update_toggle(DetailRows& details);

    void _refresh_budget();
    void _refresh_money_rows(const MonthRecord* current, const MonthRecord* last);
    void _refresh_signed_rows(const MonthRecord* current, const MonthRecord* last);
    void _refresh_gdp();
    void _refresh_rate();
    void _refresh_energy();

    GameState& _state;
    QScrollArea* _scroll = nullptr;
    std::map<std::string, QWidget*> _pages;

    TableCell* _current_header = nullptr;
    TableCell* _last_header = nullptr;
    std::array<MoneyRow, finance_view::ROWS.size()> _rows{};
    std::map<std::string, DetailRows, std::less<>> _details;
    MoneyRow _result;
    MoneyRow _principal;
    MoneyRow _total;
    LineChart* _results_chart = nullptr;
    QLabel* _bankruptcy = nullptr;

    InfoLabel* _gdp_info = nullptr;
    LineChart* _gdp_chart = nullptr;
    InfoLabel* _rate_info = nullptr;
    LineChart* _rate_chart = nullptr;
    std::array<EnergyCard, Energy::KIND_COUNT> _energy{};
};
