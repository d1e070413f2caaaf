#pragma once

// Every month the game still holds side by side, oldest on the left and the
// running month last, with the budget rows of the finance window. The table
// is rebuilt only when the months or their totals change, so the half-second
// refresh neither costs nor moves anything while nothing is booked.

#include <cstdint>
#include <string>
#include <vector>

#include "core/month_record.h"
#include "ui/kit/game_window.h"

class GameState;
class QGridLayout;
class QScrollArea;
class TableCell;

class MonthsWindow final : public GameWindow {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 26;
    static constexpr int COLUMN_WIDTH = 130;
    static constexpr int CAPTION_WIDTH = 250;
    static constexpr int HEADER_SIZE = 14;

    // Ready once made.
    explicit MonthsWindow(GameState& state, QWidget* parent = nullptr);
    ~MonthsWindow() override;

    QScrollArea* month_scroll() const { return _scroll; }
    int column_count() const { return _columns; }

protected:
    double _window_width() const override { return 1100.0; }
    void _build_content() override;
    void _refresh() override;

private:
    struct Row {
        TableCell* caption = nullptr;
        std::vector<TableCell*> cells;
    };

    void _rebuild(const std::vector<MonthRecordPtr>& records);
    Row _add_row(int row, const std::string& caption, int font_size, const std::string& name);
    TableCell* _add_cell(QGridLayout* grid, int row, int column, int font_size, bool right);
    void _add_money_rows(const std::vector<MonthRecordPtr>& records, int& row);
    void _add_signed_rows(const std::vector<MonthRecordPtr>& records, int& row);
    void _even_heights(const Row& row);
    void _scroll_to_end_later();

    GameState& _state;
    std::string _key;
    QGridLayout* _captions = nullptr;
    QGridLayout* _grid = nullptr;
    QScrollArea* _scroll = nullptr;
    QScrollArea* _rows = nullptr;
    int _columns = 0;
    bool _shown_end = false;
    std::uint64_t _scroll_generation = 0;
};
