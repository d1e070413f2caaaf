#pragma once

// The window in which the player picks a vehicle to put on a line (the spare
// vehicles that could serve it, nearest depot first) or to take off it (the
// line's own, worst condition first). A tap on a row asks for the assignment
// or the removal by a signal; the picker changes nothing itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "transit/bus.h"
#include "transit/transit_line.h"
#include "ui/kit/game_window.h"
#include "ui/windows/fleet_view.h"

class KitButton;
class QLabel;
class QScrollArea;
class TransitNetwork;

class VehiclePicker final : public GameWindow {
    Q_OBJECT
public:
    static constexpr std::string_view MODE_ADD = "add";
    static constexpr std::string_view MODE_REMOVE = "remove";
    static constexpr int ROW_HEIGHT = 84;
    static constexpr int LIST_HEIGHT = 400;

    // Ready to show once made; hidden until `open_for`.
    explicit VehiclePicker(TransitNetwork* network, QWidget* parent = nullptr);
    ~VehiclePicker() override;

    TransitNetwork* network = nullptr;
    std::string mode{MODE_ADD};

    void open_for(TransitLine* transit_line, std::string_view picker_mode);
    // The line shown, while it still exists.
    TransitLine* line() const;
    std::vector<Bus*> candidates() const;
    void choose(int index);

    QLabel* hint() const { return _hint; }
    QScrollArea* list() const { return _list; }
    const std::vector<KitButton*>& rows() const { return _rows; }
    // The "none" line shown instead of rows, or nullptr.
    QLabel* empty_note() const { return _empty; }

Q_SIGNALS:
    void assign_requested(Bus* bus, TransitLine* line);
    void unassign_requested(Bus* bus);

protected:
    double _window_width() const override { return 620.0; }
    void _build_content() override;
    void _refresh() override;

private:
    bool _adding() const { return mode != MODE_REMOVE; }
    void _rebuild_rows(const std::vector<Bus*>& vehicles);
    std::string _none_to_add() const;
    KitButton* _make_row(const Bus& bus, int index);
    std::string _details(const Bus& bus) const;

    std::weak_ptr<TransitLine> _line;
    QLabel* _hint = nullptr;
    QScrollArea* _list = nullptr;
    QVBoxLayout* _column = nullptr;
    QLabel* _empty = nullptr;
    std::vector<KitButton*> _rows;
    std::vector<std::weak_ptr<Bus>> _shown;
    std::string _key;
};
