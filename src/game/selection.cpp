/*
 * Each builder follows one pattern: an expired or null target gives back the default Selection,
 * whose kind is NONE, and a live one sets the kind together with its matching handle.
 */
#include "game/selection.h"

#include <utility>

Selection Selection::of_line(std::weak_ptr<TransitLine> target) {
    Selection s;
    // Leaving before kind is set keeps kind and handle in agreement; the target may still expire
    // later, so readers must lock it.
    if (target.expired()) return s;
    s.kind = Kind::LINE;
    s.line = std::move(target);
    return s;
}

Selection Selection::of_vehicle(std::weak_ptr<Bus> target) {
    Selection s;
    if (target.expired()) return s;
    s.kind = Kind::VEHICLE;
    s.vehicle = std::move(target);
    return s;
}

Selection Selection::of_stop(std::weak_ptr<Stop> target) {
    Selection s;
    if (target.expired()) return s;
    s.kind = Kind::STOP;
    s.stop = std::move(target);
    return s;
}

Selection Selection::of_depot(std::weak_ptr<Depot> target) {
    Selection s;
    if (target.expired()) return s;
    s.kind = Kind::DEPOT;
    s.depot = std::move(target);
    return s;
}

Selection Selection::of_district(District* target) {
    Selection s;
    if (target == nullptr) return s;
    s.kind = Kind::DISTRICT;
    s.district = target;
    return s;
}
