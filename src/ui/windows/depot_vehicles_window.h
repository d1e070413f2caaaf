#pragma once

// The fleet of one depot, one vehicle type at a time: how many are on a line,
// in repair or spare, filters for the spare vehicles or one line's, and a
// grid of tiles with picture, plate and a state dot. It changes nothing
// itself: a tile asks for the vehicle sheet, the buy button for the vehicle
// shop and the open-line button for the line's sheet, all as signals.

#include <QSize>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/transit_line.h"
#include "ui/kit/game_window.h"
#include "ui/windows/fleet_view.h"

class FlowLayout;
class KitButton;
class QGridLayout;
class QLabel;
class QScrollArea;
class InfoLabel;
class TransitNetwork;

class DepotVehiclesWindow final : public GameWindow {
    Q_OBJECT
public:
    // The tile list's own height; it gives some up where the screen is short.
    static constexpr int LIST_HEIGHT = 316;
    static constexpr int LINE_BUTTON_WIDTH = 78;
    static constexpr int FILTER_HEIGHT = 50;
    static constexpr QSize TILE_SIZE{96, 72};
    static constexpr int TILE_COLUMNS = 5;
    static constexpr std::array<std::string_view, 3> TYPE_KEYS = {
        "DEPOT_TAB_BUS", "DEPOT_TAB_TROLLEY", "DEPOT_TAB_TRAM"};
    static constexpr std::array<std::string_view, 3> SUMMARY_KEYS = {
        "DEPOT_SUMMARY_BUS", "DEPOT_SUMMARY_TROLLEY", "DEPOT_SUMMARY_TRAM"};
    // Icon names under ui/icons.
    static constexpr std::array<std::string_view, 3> TYPE_ICONS = {"bus", "trolley", "tram"};
    static constexpr std::array<std::string_view, 3> ICON_ADD = {"bus_add", "trolley_add",
                                                                 "tram_add"};
    static constexpr std::string_view ICON_LINE = "line";

    // Ready to show once made; hidden until `open_for`.
    explicit DepotVehiclesWindow(TransitNetwork* network, QWidget* parent = nullptr);
    ~DepotVehiclesWindow() override;

    TransitNetwork* network = nullptr;
    VehicleType vehicle_type = VehicleType::BUS;
    bool filter_spare = false;

    static FleetBreakdown breakdown(const std::vector<Bus*>& vehicles);
    static std::vector<Bus*> of_type(const Depot& depot, VehicleType type);
    static RgbColor state_color(const Bus& bus);

    void open_for(Depot* target);
    void select_type(VehicleType type);
    // The depot shown, while the network still has it.
    Depot* depot() const;
    // The filtered line, while it still exists.
    TransitLine* filter_line() const;
    std::vector<Bus*> shown_vehicles() const;
    std::vector<TransitLine*> served_lines() const;

    // The filter presses: flip the spare filter; make a line the filter or clear it.
    void toggle_spare();
    void toggle_line(TransitLine* line);

    // The parts tests look at.
    KitButton* type_tab(VehicleType type) const;
    InfoLabel* summary() const { return _summary; }
    QLabel* summary_title() const { return _summary_title; }
    QWidget* filter_row() const { return _filter_box; }
    KitButton* buy_button() const { return _buy; }
    QScrollArea* list() const { return _list; }
    std::vector<KitButton*> tiles() const;

Q_SIGNALS:
    void vehicle_chosen(Bus* bus);
    void shop_requested(Depot* depot, VehicleType type);
    void line_requested(TransitLine* line);

protected:
    double _window_width() const override { return 600.0; }
    void _build_content() override;
    void _refresh() override;

private:
    struct Tile {
        std::weak_ptr<Bus> bus;
        KitButton* button = nullptr;
    };

    void _build_filters(QVBoxLayout* page);
    void _rebuild_tabs();
    void _refresh_header(Depot& depot);
    void _refresh_filters();
    void _rebuild_filters(TransitLine* line, const std::vector<TransitLine*>& served);
    void _add_line_toggle(TransitLine* line, bool on);
    void _refresh_tiles();
    KitButton* _make_tile(Bus& bus);
    void _choose(const std::weak_ptr<Bus>& handle);
    void _request_shop();
    void _request_line();

    std::weak_ptr<Depot> _depot;
    std::weak_ptr<TransitLine> _filter_line;
    std::vector<VehicleType> _types;
    std::vector<std::pair<VehicleType, KitButton*>> _tabs_shown;

    QBoxLayout* _tab_strip = nullptr;
    QLabel* _summary_title = nullptr;
    InfoLabel* _summary = nullptr;
    QWidget* _filter_box = nullptr;
    FlowLayout* _filters = nullptr;
    KitButton* _buy = nullptr;
    QScrollArea* _list = nullptr;
    QGridLayout* _grid = nullptr;
    std::vector<Tile> _tiles;
    std::string _filter_key;
    std::string _tiles_key;
};
