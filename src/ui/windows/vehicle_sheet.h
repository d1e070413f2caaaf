#pragma once

// The modal sheet of one vehicle: its picture, its information rows (from a
// row provider, so that it shows what the information panel shows) and the
// actions that fit its state. A vehicle on a line can go to maintenance, be
// taken off the line or have its line opened; a spare can be put on one of
// the first four lines of its type, go to maintenance or be sold. Every
// action leaves as a signal; the sheet closes by itself once the vehicle is
// gone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "transit/bus.h"
#include "transit/transit_line.h"
#include "ui/kit/popup_dialog.h"

class InfoLabel;
class QHBoxLayout;
class KitButton;
class QVBoxLayout;
class TransitNetwork;
class VehicleArt;

class VehicleWindow final : public PopupDialog {
    Q_OBJECT
public:
    using RowsProvider = std::function<std::vector<std::string>(const Bus&)>;

    static constexpr double REFRESH_SECONDS = 0.25;
    static constexpr int LAYER = 22;
    static constexpr int BUTTON_HEIGHT = 52;
    static constexpr std::size_t LINE_BUTTONS = 4;

    // `screen` is the widget the sheet covers.
    VehicleWindow(QWidget* screen, TransitNetwork* network);
    ~VehicleWindow() override;

    TransitNetwork* network = nullptr;
    RowsProvider rows_provider;

    void open_for(Bus* target);
    void refresh();
    // The vehicle shown, while the network still has it.
    Bus* bus() const;

    InfoLabel* rows_label() const { return _rows; }
    KitButton* maintenance_button() const { return _maintenance; }
    KitButton* unassign_button() const { return _unassign; }
    KitButton* sell_button() const { return _sell; }
    KitButton* line_button() const { return _line; }
    const std::vector<KitButton*>& assign_buttons() const { return _assign; }

Q_SIGNALS:
    void maintenance_requested(Bus* bus);
    void unassign_requested(Bus* bus);
    void assign_requested(Bus* bus, TransitLine* line);
    void sell_requested(Bus* bus);
    void line_requested(TransitLine* line);

private:
    void _rebuild_actions(Bus& shown);
    void _build_line_actions(Bus& shown);
    void _build_spare_actions(Bus& shown);
    KitButton* _action_button(const std::string& text, std::string_view icon);
    QHBoxLayout* _action_row();
    // Runs `act` with the vehicle the sheet was built for, if it still exists.
    void _with_bus(const std::function<void(Bus&)>& act);
    void _advance(double dt);

    std::weak_ptr<Bus> _bus;
    VehicleArt* _art = nullptr;
    InfoLabel* _rows = nullptr;
    QVBoxLayout* _actions = nullptr;
    KitButton* _maintenance = nullptr;
    KitButton* _unassign = nullptr;
    KitButton* _sell = nullptr;
    KitButton* _line = nullptr;
    std::vector<KitButton*> _assign;
    std::string _actions_key;
    double _countdown = REFRESH_SECONDS;
    Connection _frame;
};
