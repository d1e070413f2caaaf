/*
 * Builds the city from a map, tears it down again, answers lookups by id, name and point, and
 * carries out land-use changes. Loading disposes of the old city first, then works in stages that
 * read what the earlier ones left behind. Districts and lots sit in vectors where the id equals
 * the index, and both the lookups and the ownership checks rest on that. Changes to land use end
 * in _changed(), which raises the revision and then asks for a redraw.
 */
#include "city/city_model.h"

#include <algorithm>

#include "map/map_file.h"
#include "platform/file_roots.h"
#include "roads/road_input.h"
#include "roads/road_types.h"

Vec2 CityModel::lot_size(Zone zone) {
    for (const LotSize& row : LOT_SIZES) {
        if (row.zone == zone) return row.size;
    }
    // This ends after one more call because LOT_SIZES has a row for EMPTY; without that row it
    // would recurse forever. A park, having no row, gets 44 by 40.
    return lot_size(Zone::EMPTY);
}

std::filesystem::path CityModel::default_map_path() { return FileRoots::asset(MAP_FILE); }

CityModel::~CityModel() { dispose(); }

CityLoadResult CityModel::load_map(const std::filesystem::path& map_file) {
    MapLoadResult read = MapFile::load(map_file);
    // Tested before the in-memory load runs, because that one begins with dispose() and would
    // throw away the present city.
    if (!read.ok())
        return CityLoadResult{false, read.error.empty() ? "map could not be read" : read.error};
    load_map(std::move(read.map));
    return CityLoadResult{true, {}};
}

void CityModel::load_map(std::unique_ptr<CityMapData> map) {
    // Remembered before dispose() clears the selection, so highlight_changed fires only if there
    // was one, and only once the new city stands.
    const bool had_highlight = _highlighted != nullptr;
    dispose();
    _map = std::move(map);
    if (_map) {
        _map_size = _map->map_size;
        _camera_start = _map->camera_start;
        // Waters first: the road build needs them to find its bridges.
        for (const WaterArea* water : _map->waters()) {
            _waters.push_back(water->map_polygon());
            const auto& poly = _waters.back();
            // The box grows from the first point, not from the origin: (100, 50) and (300, 80)
            // give a box at (100, 50) of 200 by 30. An empty polygon still gets a box, which keeps
            // both water lists in step by index.
            Rect2 box = poly.empty() ? Rect2{} : Rect2{poly.front(), Vec2{}};
            for (const Vec2& p : poly) box = box.expand(p);
            _water_bounds.push_back(box);
        }
        // The i-th road with a centre line is the i-th input of the build.
        std::vector<RoadInput> inputs;
        for (const RoadPath* road : _map->roads()) {
            std::vector<Vec2> points = road->centerline(RoadNetwork::SAMPLE_SPACING);
            if (points.empty()) continue;
            inputs.push_back(RoadInput{std::move(points), RoadTypes::from_number(road->road_type),
                                       road->road_name});
        }
        _network.build(inputs, _waters);
        _create_districts();
        // The mask has to be stamped before lots and trees are placed, since both ask is_on_road()
        // about their spots.
        _road_mask.reset(_map_size);
        _road_mask.stamp_network(_network);
        _generate_lots();
        _plant_park_trees();
    }
    if (had_highlight) highlight_changed.emit();
    _changed();
}

void CityModel::dispose() {
    _highlighted = nullptr;
    for (auto& d : _districts) d->lots.clear();
    for (auto& lot : _lots) lot->district = nullptr;
    _network.dispose();
    _lots.clear();
    _districts.clear();
    _waters.clear();
    _water_bounds.clear();
    _park_trees.clear();
    _lot_grid.clear();
    _road_mask.clear();
    _map.reset();
    // A default map supplies the size and camera start, so no figures of the old map outlive it.
    const CityMapData defaults;
    _map_size = defaults.map_size;
    _camera_start = defaults.camera_start;
}

void CityModel::_create_districts() {
    const auto zones = _map->zones();
    _districts.reserve(zones.size());
    for (const ZoneArea* area : zones) {
        auto d = std::make_unique<District>();
        // Read before the push, so the id is the index the district is about to get.
        d->id = static_cast<int>(_districts.size());
        d->area_name = area->area_name;
        // An area without points still becomes a district (with an empty box)
        // so that the ids of the districts after it stay those of the map.
        d->set_polygon(area->map_polygon());
        d->zone = area->zone;
        d->growth = area->growth;
        // A map level of 0 becomes 1, so no district starts out with abandoned buildings.
        d->start_level = std::clamp(area->level, 1, Lot::MAX_LEVEL);
        _districts.push_back(std::move(d));
    }
}

District* CityModel::district(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _districts.size()) return nullptr;
    return _districts[static_cast<std::size_t>(id)].get();
}

Lot* CityModel::lot(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _lots.size()) return nullptr;
    return _lots[static_cast<std::size_t>(id)].get();
}

District* CityModel::district_named(std::string_view area_name) const {
    for (const auto& d : _districts) {
        if (d->area_name == area_name) return d.get();
    }
    return nullptr;
}

District* CityModel::district_at(Vec2 point) const {
    for (const auto& d : _districts) {
        if (d->contains(point)) return d.get();
    }
    return nullptr;
}

std::vector<Lot*> CityModel::lots_near(Vec2 point, double radius) const {
    return _lot_grid.near(point, radius);
}

// Looks the id up here and compares addresses, so a lot of another city with the same id is
// refused. The id is read through the pointer, which must therefore still point to a living lot.
bool CityModel::_owns(const Lot* lot) const { return lot != nullptr && this->lot(lot->id) == lot; }

bool CityModel::_owns(const District* d) const { return d != nullptr && district(d->id) == d; }

void CityModel::set_lot_level(Lot* lot, int level) {
    if (!_owns(lot)) return;
    lot->level = std::clamp(level, Lot::MIN_LEVEL, Lot::MAX_LEVEL);
    _changed();
}

void CityModel::set_lot_depot(Lot* lot, bool is_depot) {
    if (!_owns(lot)) return;
    // The former use does not come back: a demolished depot leaves empty
    // ground until a growth step of its district covers it.
    lot->zone = is_depot ? Zone::DEPOT : Zone::EMPTY;
    lot->level = 1;
    _changed();
}

void CityModel::apply_growth(District* district, const GrowthStep& step) {
    if (!_owns(district)) return;
    district->zone = step.zone;
    const int step_level = std::clamp(step.level, Lot::MIN_LEVEL, Lot::MAX_LEVEL);
    for (Lot* lot : district->lots) {
        if (lot->zone != Zone::EMPTY && lot->zone != step.zone) continue;
        lot->zone = step.zone;
        // Growth never lowers a lot: with a step level of 2, a lot at 1 rises to 2 and one at 3
        // stays. Lots in a third zone were passed over above.
        lot->level = std::max(lot->level, step_level);
    }
    _changed();
}

void CityModel::set_highlighted(const District* district) {
    // Unlike the land-use setters, a district of another city is not ignored here but clears the
    // selection.
    _highlighted = _owns(district) ? district : nullptr;
    highlight_changed.emit();
}

void CityModel::_changed() {
    // Raised before the signal, so a listener that compares revisions already sees the new number.
    ++_revision;
    redraw_needed.emit();
}
