#pragma once

// The sheet of a stop: its figures, its level with the upgrade, the lines
// that serve it, a chart of its passengers by month and its demolition.
// While an upgrade runs the sheet is locked but for the line that tells the
// time left and the gold and diamond speed-up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/hud/info_sheet.h"

class InfoLabel;
class KitButton;
class LineChart;
class Stop;

class StopSheet final : public InfoSheet {
public:
    static constexpr int CHART_HEIGHT = 150;

    StopSheet(SheetContext context, std::weak_ptr<Stop> stop);

    // The body rows of a stop.
    static std::vector<std::string> rows(const Stop& stop, const TransitNetwork& network,
                                         const GameState& state);
    // The chart's month captions: the short month name without dots, at most four characters.
    static std::string month_caption(std::int64_t month);

    bool alive() const override;
    void build(SheetFrame& frame) override;
    bool refresh(SheetFrame& frame) override;
    std::string help_topic() const override { return "stops.sheet"; }

    KitButton* upgrade_button() const { return _upgrade; }
    KitButton* speed_gold_button() const { return _speed_gold; }
    KitButton* speed_diamond_button() const { return _speed_diamond; }
    KitButton* delete_button() const { return _delete; }
    LineChart* chart() const { return _chart; }
    bool locked() const { return _locked; }

private:
    Stop* _live() const;
    void _build_lock(SheetFrame& frame, const Stop& stop);
    void _build_level(SheetFrame& frame, const Stop& stop);
    void _build_lines(SheetFrame& frame, const Stop& stop);
    void _build_chart(SheetFrame& frame, const Stop& stop);
    void _refresh_lock(const Stop& stop);
    void _act(void (StopSheet::*deed)(Stop&));
    void _pay_gold(Stop& stop);
    void _pay_diamonds(Stop& stop);
    void _open_upgrade(Stop& stop);
    void _delete_stop(Stop& stop);

    std::weak_ptr<Stop> _stop;
    bool _locked = false;
    InfoLabel* _lock_label = nullptr;
    InfoLabel* _level_label = nullptr;
    KitButton* _upgrade = nullptr;
    KitButton* _speed_gold = nullptr;
    KitButton* _speed_diamond = nullptr;
    KitButton* _delete = nullptr;
    LineChart* _chart = nullptr;
};
