#pragma once

// The upkeep policy of the network: the condition at which each vehicle type
// goes to the workshop, automatic repair approval, and how hard stops, rails
// and wires are looked after, with what that costs, where the conditions are
// heading and the workers it takes. Every setting lives in the network; a
// press raises what the player asked for and the game's commands change it.

#include <array>
#include <cstdint>
#include <string>

#include "core/vehicle_type.h"
#include "platform/signal.h"
#include "ui/kit/game_window.h"

class InfoLabel;
class KitButton;
class QLabel;
class TransitNetwork;

class MaintenancePanel final : public GameWindow {
    Q_OBJECT
public:
    // ---- What the player asks for ----
    Signal<VehicleType, std::int64_t> threshold_step_requested;  // threshold steps, signed
    Signal<bool> auto_repair_requested;                          // the switch's new state
    Signal<std::string, std::int64_t> plan_step_requested;       // plan key, plan steps, signed

    // Ready to show once made; the owner only places it and hides it on `closed`.
    explicit MaintenancePanel(TransitNetwork& network, QWidget* parent = nullptr);

    TransitNetwork& network() const { return _network; }

protected:
    double _window_width() const override { return 1000.0; }
    void _build_content() override;
    void _refresh() override;

private:
    struct PlanRow {
        Stepper stepper;
        QLabel* cost = nullptr;
    };

    void _build_vehicles(QVBoxLayout* column);
    void _build_plan(QVBoxLayout* column);
    void _build_averages(QVBoxLayout* column);
    void _refresh_thresholds();
    void _refresh_plan();
    void _refresh_averages();
    void _refresh_workers();
    std::int64_t _plan_cost(std::size_t index) const;

    TransitNetwork& _network;
    std::array<Stepper, 3> _thresholds;  // by vehicle type
    KitButton* _auto_repair = nullptr;
    std::array<PlanRow, 3> _plan;  // by plan key
    InfoLabel* _averages = nullptr;
    InfoLabel* _workers = nullptr;
    QLabel* _note = nullptr;
    std::array<QLabel*, 4> _headings{};
};
