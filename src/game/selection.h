#pragma once

// What the player has picked on the map: a line, a vehicle, a stop, a depot,
// a district or nothing. Lines, vehicles, stops and depots are held weakly,
// so one that was deleted, sold or demolished since simply reads as gone.

#include <memory>

class Bus;
class Depot;
class District;
class Stop;
class TransitLine;

struct Selection {
    enum class Kind { NONE, LINE, VEHICLE, STOP, DEPOT, DISTRICT };

    Kind kind = Kind::NONE;
    std::weak_ptr<TransitLine> line;
    std::weak_ptr<Bus> vehicle;
    std::weak_ptr<Stop> stop;
    std::weak_ptr<Depot> depot;
    District* district = nullptr;  // not owned; the city keeps its districts for the whole scene

    static Selection none() { return {}; }
    static Selection of_line(std::weak_ptr<TransitLine> target);
    static Selection of_vehicle(std::weak_ptr<Bus> target);
    static Selection of_stop(std::weak_ptr<Stop> target);
    static Selection of_depot(std::weak_ptr<Depot> target);
    static Selection of_district(District* target);

    bool is_none() const { return kind == Kind::NONE; }
};
