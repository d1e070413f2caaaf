// The "city" save section: lot zones and levels, district zones and figures.

#include <algorithm>
#include <limits>

#include "city/city_model.h"
#include "map/zone.h"

namespace {

void apply_lot(Lot& lot, const Json& item) {
    if (!item.is_array() || item.size() < 2 || !item[0].is_string()) return;
    const std::optional<Zone> zone = lot_zone_from_code(item[0].get<std::string>());
    const std::optional<std::int64_t> level = json_to_int(item[1]);
    // A save edited by hand or written by a broken build must not put a zone
    // the game does not know onto the map; such an entry keeps the lot as laid.
    if (!zone || !level) return;
    // Depot ground belongs to the depot standing on it, which the network's
    // section puts back; a depot that cannot be placed again must not leave
    // ground no depot stands on, so the lot is left as a demolished one.
    if (*zone == Zone::DEPOT) {
        lot.zone = Zone::EMPTY;
        lot.level = 1;
        return;
    }
    lot.zone = *zone;
    lot.level = static_cast<int>(std::clamp<std::int64_t>(*level, Lot::MIN_LEVEL, Lot::MAX_LEVEL));
}

void apply_district(District& d, const Json& item) {
    if (!item.is_object()) return;
    // A district is a zone area of the map: never depot ground.
    if (const std::optional<Zone> zone = zone_from_code(read_text(item, "zone", "")))
        d.zone = *zone;
    d.health = read_real_in(item, "health", d.health, 0.0, 1.0);
    d.access = read_real_in(item, "access", d.access, 0.0, 1.0);
    d.peak_congestion = read_fraction(item, "peak", 0.0);
    // The counters grow by one a day, so they never pass the game's age.
    d.low_days =
        static_cast<int>(std::clamp<std::int64_t>(read_days(item, "low", 0), 0, SavedRange::DAYS));
    d.high_days =
        static_cast<int>(std::clamp<std::int64_t>(read_days(item, "high", 0), 0, SavedRange::DAYS));
}

}  // namespace

Json CityModel::to_dict() const {
    Json lots = Json::array();
    for (const auto& lot : _lots) lots.push_back(Json::array({zone_code(lot->zone), lot->level}));
    Json districts = Json::array();
    for (const auto& d : _districts) {
        Json rec = Json::object();
        rec["zone"] = zone_code(d->zone);
        rec["health"] = d->health;
        rec["access"] = d->access;
        rec["peak"] = d->peak_congestion;
        rec["low"] = d->low_days;
        rec["high"] = d->high_days;
        districts.push_back(std::move(rec));
    }
    Json out = Json::object();
    out["lots"] = std::move(lots);
    out["districts"] = std::move(districts);
    return out;
}

void CityModel::apply_dict(const Json& data) {
    // Lists are positional: one of another length belongs to another map and
    // is ignored as a whole, so that map's lots never land on this one's.
    if (const Json* lots = read_list(data, "lots");
        lots != nullptr && lots->size() == _lots.size()) {
        for (std::size_t i = 0; i < _lots.size(); ++i) apply_lot(*_lots[i], (*lots)[i]);
    }
    if (const Json* districts = read_list(data, "districts");
        districts != nullptr && districts->size() == _districts.size()) {
        for (std::size_t i = 0; i < _districts.size(); ++i)
            apply_district(*_districts[i], (*districts)[i]);
    }
    _changed();
}
