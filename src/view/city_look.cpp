/*
 * Copies the drawable part of the city model into a CityLook and compares two such copies, pairing
 * districts and plots by their position in the lists.
 */
#include "view/city_look.h"

#include "view/lot_painter.h"

CityLook CityLook::of(const CityModel& city) {
    CityLook look;
    look.loaded = city.is_loaded();
    look.map_size = city.map_size();
    look.districts.reserve(city.districts().size());
    for (const auto& d : city.districts()) look.districts.push_back({d->zone, d->bounds});
    look.lots.reserve(city.lots().size());
    for (const auto& lot : city.lots()) {
        look.lots.push_back(*lot);
        look.lots.back().district = nullptr;  // the copy must not lead back into the model
    }
    look.trees = city.park_trees();
    look.revision = city.revision();
    return look;
}

// Appends to `areas` as it goes, so after a false return the list may hold some entries that the
// caller must ignore. District outlines are not compared here; only their zones and number are.
bool CityLook::changed_areas(const CityLook& before, std::vector<Rect2>& areas) const {
    if (loaded != before.loaded || lots.size() != before.lots.size() ||
        districts.size() != before.districts.size() || !(map_size == before.map_size))
        return false;
    for (std::size_t i = 0; i < districts.size(); ++i)
        if (districts[i].zone != before.districts[i].zone) areas.push_back(districts[i].bounds);
    // The longest shadow covers both the old and the new level of a plot. With a reach of 12, a 40
    // by 30 box becomes 52 by 42 from the same corner.
    const double reach = LotPainter::shadow_offset(Lot::MAX_LEVEL);
    for (std::size_t i = 0; i < lots.size(); ++i) {
        const Lot& now = lots[i];
        const Lot& then = before.lots[i];
        if (!(now.center == then.center) || !(now.size == then.size) ||
            now.rotation != then.rotation)
            return false;
        if (now.zone == then.zone && now.level == then.level) continue;
        const Rect2 box = now.bounds();
        areas.push_back(Rect2{box.position, box.size + Vec2{reach, reach}});
    }
    return true;
}
