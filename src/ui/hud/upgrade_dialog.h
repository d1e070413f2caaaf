#pragma once

// The upgrade dialog of a stop or a depot: what the next level brings against
// what there is now, what it costs and how long it takes. Its confirm asks
// for the upgrade through the HUD's command signal. While it is open it
// follows the money: when the player can suddenly afford it (or no longer
// can) it is built again, so the confirm never lies.

#include <memory>
#include <string>

class Depot;
class GameState;
class HudCommands;
class PopupDialog;
class QWidget;
class Stop;
class TransitNetwork;

class UpgradeDialog {
public:
    static constexpr int WIDTH = 560;
    static constexpr int LAYER = 20;

    UpgradeDialog(QWidget* screen, HudCommands& commands, GameState& state);
    ~UpgradeDialog();

    void set_network(TransitNetwork* network) { _network = network; }
    // Nothing opens for a stop that cannot be upgraded.
    void open_stop(Stop* stop);
    // Nothing opens at the top level or while an upgrade runs.
    void open_depot(Depot* depot);
    // The money check of the open dialog.
    void recheck();
    bool is_open() const;
    PopupDialog* dialog() const { return _dialog; }
    bool confirm_enabled() const { return _ok; }

private:
    std::shared_ptr<Stop> _live_stop() const;
    std::shared_ptr<Depot> _live_depot() const;

    PopupDialog* _dialog = nullptr;
    HudCommands& _commands;
    GameState& _state;
    TransitNetwork* _network = nullptr;
    std::weak_ptr<Stop> _stop;
    std::weak_ptr<Depot> _depot;
    bool _ok = false;
};
