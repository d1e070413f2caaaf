#pragma once

// Why the passengers are as content as they are: the overall figure, its
// three weighted scores, the stop, comfort and condition adjustments, and the
// weekly history.

#include <array>
#include <string>
#include <string_view>

#include "ui/kit/game_window.h"

class GameState;
class InfoLabel;
class LineChart;
class QLabel;
class ScoreBar;
class TransitNetwork;
struct SatisfactionBreakdown;

class SatisfactionPanel final : public GameWindow {
    Q_OBJECT
public:
    enum class PartKind { SCORED, BONUS, PENALTY };
    struct Part {
        std::string_view id;
        std::string_view caption_key;
        double weight;
        PartKind kind;
    };
    static const std::array<Part, 6> PARTS;
    // An adjustment this large fills its bar.
    static constexpr double ADJUSTMENT_FULL = 0.15;

    struct RowView {
        double bar = 0.0;
        RgbColor tint;
        std::string value;
    };
    // One row's bar, tint and value for a breakdown (empty: no served stop).
    static RowView row_view(const Part& part, const SatisfactionBreakdown& data);

    // Ready to show once made; the owner only places it and hides it on `closed`.
    SatisfactionPanel(GameState& state, TransitNetwork& network, QWidget* parent = nullptr);

protected:
    double _window_width() const override { return 900.0; }
    void _build_content() override;
    void _refresh() override;

private:
    struct Row {
        QLabel* caption = nullptr;
        ScoreBar* bar = nullptr;
        QLabel* value = nullptr;
    };

    void _refresh_total();
    void _refresh_chart();

    GameState& _state;
    TransitNetwork& _network;
    InfoLabel* _total = nullptr;
    std::array<Row, 6> _rows;
    QLabel* _hint = nullptr;
    QLabel* _chart_heading = nullptr;
    LineChart* _chart = nullptr;
};
