// What happens in the world without the player's hand, told as toasts:
// breakdowns, idle vehicles, strikes, failures, finished upgrades, the
// economy's events and the city's growth and decay. Warnings are important.

#include <cctype>

#include "core/game_state.h"
#include "game/game.h"
#include "platform/translation.h"

namespace {

// Subscribes the controller to signals of the network, its staff groups, the game state and the
// city life, and turns what they report into translated toasts. _connect_world_events does the
// wiring and collects the connections in _connections; _connect_staff does the same for one staff
// group. The handlers that receive pointers ignore null. The two upgrade handlers also refresh the
// selection when the upgraded object is the selected one, so its panel does not go stale.
std::string capitals(std::string_view text) {
    std::string out(text);
    // The inner cast keeps bytes above 127 from reaching toupper as negative values, which would
    // be undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A vehicle as the breakdown message names it: its name and, when it runs on
// a line, the line's name in parentheses.
std::string vehicle_on_line(const Bus& bus) {
    const auto line = bus.line.lock();
    if (!line) return bus.display_name();
    return bus.display_name() + " (" + line->display_name() + ")";
}

std::string stop_level_name(const Stop& stop) { return tr(Stop::level_info(stop.level).name); }

}  // namespace

void Game::_connect_world_events() {
    auto& c = _connections;
    TransitNetwork& net = _world.network();
    c.push_back(net.stop_upgraded.connect([this](Stop* s) { _on_stop_upgraded(s); }));
    c.push_back(net.depot_upgraded.connect([this](Depot* d) { _on_depot_upgraded(d); }));
    c.push_back(net.vehicle_broke_down.connect([this](Bus* b) { _on_breakdown(b); }));
    c.push_back(net.vehicles_idle.connect([this](std::int64_t n) { _on_vehicles_idle(n); }));
    c.push_back(
        net.vehicle_replaced.connect([this](Bus* a, Bus* b) { _on_vehicle_replaced(a, b); }));
    c.push_back(net.infra_failed.connect([this](const std::string& kind, const std::string& place) {
        _on_infra_failed(kind, place);
    }));
    c.push_back(net.stop_ruined.connect([this](Stop* s) { _on_stop_ruined(s); }));
    // The message keys depend on the group's kind, so every group gets its own set of handlers.
    for (Staff* group : net.staff_groups()) _connect_staff(*group);

    c.push_back(_state.economy_event.connect(
        [this](const Balance::EconomyEventRow& event) { _on_economy_event(event); }));
    c.push_back(_state.bankrupt.connect([this] { _on_bankrupt(); }));
    CityLife& city_life = _world.city_life();
    // The network's demand already follows city_changed inside the world.
    c.push_back(
        city_life.growth_happened.connect([this](const std::string& key) { _on_growth(key); }));
    c.push_back(city_life.decay_happened.connect([this](int count) { _on_decay(count); }));
}

void Game::_connect_staff(Staff& group) {
    // Forms the tail of all four message keys, so a new staff kind needs a text for each of them.
    // The lambdas copy it because this local is gone when the signals fire.
    const std::string kind = staff_key("", group.kind);
    auto& c = _connections;
    c.push_back(group.strike_warning.connect(
        [this, kind] { _toast(tr("MSG_STRIKE_WARNING_" + kind), true); }));
    c.push_back(group.strike_started.connect(
        [this, kind] { _toast(tr("MSG_STRIKE_STARTED_" + kind), true); }));
    c.push_back(
        group.strike_ended.connect([this, kind] { _toast(tr("MSG_STRIKE_ENDED_" + kind), true); }));
    c.push_back(group.quit.connect(
        [this, kind](std::int64_t count) { _toast(trf("MSG_QUIT_" + kind, count), true); }));
}

void Game::_on_breakdown(Bus* bus) {
    if (bus == nullptr) return;
    _toast(trf("MSG_BREAKDOWN", vehicle_on_line(*bus)));
}

void Game::_on_vehicles_idle(std::int64_t count) {
    _toast(trf("MSG_DRIVER_SHORTAGE", count), true);
}

void Game::_on_vehicle_replaced(Bus* old_bus, Bus* new_bus) {
    if (old_bus == nullptr || new_bus == nullptr) return;
    _toast(trf("MSG_VEHICLE_REPLACED", old_bus->display_name(), new_bus->display_name()));
}

void Game::_on_infra_failed(const std::string& kind, const std::string& place) {
    // The keys are in upper case: a kind "wire" looks up MSG_INFRA_FAILED_WIRE.
    _toast(trf("MSG_INFRA_FAILED_" + capitals(kind), place), true);
}

void Game::_on_stop_ruined(Stop* stop) {
    if (stop == nullptr) return;
    _toast(trf("MSG_STOP_RUINED", stop->stop_name), true);
}

void Game::_on_stop_upgraded(Stop* stop) {
    if (stop == nullptr) return;
    _toast(trf("MSG_STOP_UPGRADED", stop->stop_name, stop_level_name(*stop)));
    // Selecting the stop again makes the HUD show it with its new level.
    if (_is_selected_stop(stop)) refresh_selection();
}

void Game::_on_depot_upgraded(Depot* depot) {
    if (depot == nullptr) return;
    _toast(trf("MSG_DEPOT_UPGRADED", depot->display_name(), depot->level));
    if (_is_selected_depot(depot)) refresh_selection();
}

void Game::_on_economy_event(const Balance::EconomyEventRow& event) {
    if (event.id.empty()) return;
    // The id goes into the key unchanged, so "X" looks up NEWS_X_TOAST. Only an event that is not
    // good is shown as important.
    _toast(tr("NEWS_" + std::string(event.id) + "_TOAST"), !event.good);
}

void Game::_on_growth(const std::string& message_key) {
    // The signal carries a complete translation key; an empty one means there is nothing to tell.
    if (!message_key.empty()) _toast(tr(message_key));
}

void Game::_on_decay(int count) { _toast(trf("MSG_DECAY", count)); }
