#pragma once

// The information panel's sheet of one vehicle: its picture and rows, and
// what fits its state: maintenance and taking it off its line, or for a spare
// a place on one of the first lines of its type and the sale; the way to its
// line's and its depot's sheets.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/hud/info_sheet.h"

class Bus;
class KitButton;
class QBoxLayout;

class VehicleInfoSheet final : public InfoSheet {
public:
    static constexpr int ART_HEIGHT = 92;
    static constexpr std::size_t LINE_BUTTONS = 4;

    VehicleInfoSheet(SheetContext context, std::weak_ptr<Bus> bus);

    bool alive() const override;
    void build(SheetFrame& frame) override;
    bool refresh(SheetFrame& frame) override;
    std::string help_topic() const override { return "vehicles.sheet"; }

    KitButton* maintenance_button() const { return _maintenance; }
    KitButton* sell_button() const { return _sell; }
    const std::vector<KitButton*>& assign_buttons() const { return _assign; }

private:
    Bus* _live() const;
    void _with_bus(const std::function<void(Bus&)>& deed) const;
    void _build_line_actions(SheetFrame& frame, Bus& bus);
    void _build_spare_actions(SheetFrame& frame, Bus& bus);
    void _add_maintenance(SheetFrame& frame, QBoxLayout* row);

    std::weak_ptr<Bus> _bus;
    KitButton* _maintenance = nullptr;
    KitButton* _sell = nullptr;
    std::vector<KitButton*> _assign;
};
