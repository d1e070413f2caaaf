/*
 * Turns a tap into one selection by running hit tests in a fixed order and returning at the first
 * hit. The order settles overlaps, so moving a test changes what a tap picks.
 */
#include "game/tools/browse_tool.h"

#include "city/city_model.h"
#include "game/game.h"

void BrowseTool::tap(Vec2 point) {
    TransitNetwork& net = _game.network();
    // Without bubbles the test yields null and the tap falls through to the stops.
    if (Bus* bus = _game.bubbles() ? _game.bubbles()->bus_at(point) : nullptr) {
        _game.select(Selection::of_vehicle(net.shared_bus(bus)));
        return;
    }
    if (Stop* stop = net.find_stop_at(point, _game.pick(Game::STOP_PICK_DISTANCE))) {
        _game.select(Selection::of_stop(net.shared_stop(stop)));
        return;
    }
    if (Depot* depot = net.find_depot_at(point, _game.pick(Game::DEPOT_PICK_MARGIN))) {
        _game.select(Selection::of_depot(_game.network().shared_depot(depot)));
        return;
    }
    // A vehicle in traffic stands for its line; one heading home without a
    // line leaves the tap to what lies beneath.
    Bus* running = net.find_bus_at(point, _game.pick(Game::BUS_PICK_DISTANCE));
    if (running != nullptr && !running->is_spare()) {
        // If the line handle has expired, of_line gives the empty selection and the tap still ends
        // here.
        _game.select(Selection::of_line(running->line));
        return;
    }
    if (TransitLine* line = net.find_line_at(point, _game.pick(Game::LINE_PICK_DISTANCE))) {
        _game.select(Selection::of_line(net.shared_line(line)));
        return;
    }
    _game.select(Selection::of_district(_game.city().district_at(point)));
}
