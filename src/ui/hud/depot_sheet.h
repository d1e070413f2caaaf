#pragma once

// The sheet of a bus garage or tram depot: kind, level and upgrade,
// condition, upkeep, mechanics with hire and fire, repair time, occupancy, a
// table of its vehicles by type and state, its vehicles window and the
// demolition. Everything sits in the column; the body stays hidden.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vehicle_type.h"
#include "ui/hud/info_sheet.h"

class InfoLabel;
class KitButton;
class QLabel;

class DepotSheet final : public InfoSheet {
public:
    DepotSheet(SheetContext context, std::weak_ptr<Depot> depot);

    // The repair-time row: none hired, none at work, or the hours a repair takes.
    static std::string repair_text(const Depot& depot, double now, const GameState& state);

    bool alive() const override;
    void build(SheetFrame& frame) override;
    bool refresh(SheetFrame& frame) override;
    std::string help_topic() const override { return "depots.sheet"; }
    const Depot* shown_depot() const override { return _live(); }

    KitButton* hire_button() const { return _hire; }
    KitButton* fire_button() const { return _fire; }
    KitButton* delete_button() const { return _delete; }
    KitButton* upgrade_button() const { return _upgrade; }
    InfoLabel* mechanics_label() const { return _mechanics; }
    int table_columns() const { return static_cast<int>(_types.size()); }

private:
    Depot* _live() const;
    void _with_depot(const std::function<void(Depot&)>& deed) const;
    void _build_table(SheetFrame& frame, const Depot& depot);
    void _build_bottom(SheetFrame& frame, const Depot& depot);
    void _refresh_table(const Depot& depot);

    std::weak_ptr<Depot> _depot;
    bool _locked = false;
    InfoLabel* _lock_label = nullptr;
    InfoLabel* _kind = nullptr;
    InfoLabel* _level = nullptr;
    InfoLabel* _condition = nullptr;
    InfoLabel* _maintenance = nullptr;
    InfoLabel* _mechanics = nullptr;
    InfoLabel* _repair = nullptr;
    InfoLabel* _vehicles = nullptr;
    KitButton* _upgrade = nullptr;
    KitButton* _hire = nullptr;
    KitButton* _fire = nullptr;
    KitButton* _delete = nullptr;
    std::vector<VehicleType> _types;
    std::vector<std::vector<QLabel*>> _cells;  // by row, then by type
};
