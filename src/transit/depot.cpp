/*
 * Keeps a depot through its life: lots, vehicles, mechanics, repairs, upgrades and save record. No
 * clock runs here; the caller passes the present minute as now and has to call finish_onboarding,
 * progress_repairs and finish_upgrade_if_due for things to fall due. Vehicles are held by weak
 * handles, and their state is read and written through _access, so the depot stores no copy of it.
 * Loading runs in order: read_record bounds the saved values without needing a city, setup gives
 * the depot its kind and first lot, and apply_record fits in the rest.
 */
#include "transit/depot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "city/city_model.h"
#include "city/lot.h"
#include "platform/number_rules.h"
#include "platform/translation.h"
#include "transit/bus.h"
#include "transit/handle.h"
#include "transit/stop.h"
#include "transit/transit_line.h"

namespace {

// Rounding of the lot frame must not push a point that lies exactly on a
// grown edge outside it.
constexpr double EDGE_TOLERANCE = 1e-9;

std::vector<double> read_minute_list(const Json& record, std::string_view key) {
    std::vector<double> minutes;
    if (const Json* list = read_list(record, key)) {
        for (const Json& entry : *list) {
            if (const auto value = json_to_real(entry))
                minutes.push_back(std::clamp(*value, -SavedRange::MINUTES, SavedRange::MINUTES));
        }
    }
    return minutes;
}

std::vector<int> read_ids(const Json& record, std::string_view key) {
    std::vector<int> ids;
    if (const Json* list = read_list(record, key)) {
        for (const Json& entry : *list) {
            const auto value = json_to_int(entry);
            if (value && *value >= 0 && *value <= std::numeric_limits<int>::max())
                ids.push_back(static_cast<int>(*value));
        }
    }
    return ids;
}

}  // namespace

DepotVehicleAccess Depot::bus_access() {
    return {[](const Bus* bus) {
                // Filled by position, so the order must follow the fields of DepotVehicleFacts. It
                // is a snapshot: a condition set later shows only in the next call.
                return DepotVehicleFacts{bus->status == Bus::REPAIR, bus->repair_approved,
                                         bus->in_traffic, bus->condition, bus->busy_until};
            },
            [](Bus* bus, double condition) { bus->condition = condition; }};
}

// Only the first lot is essential; apply_record skips further lots the city does not have.
bool DepotRecord::is_restorable(const CityModel& city) const { return city.lot(lot) != nullptr; }

void Depot::setup(Lot* first_lot, Vec2 gate, DepotKind depot_kind, std::string road) {
    lot = first_lot;
    lots.clear();
    if (first_lot != nullptr) lots.push_back(first_lot);
    kind = depot_kind;
    gate_point = gate;
    road_name = std::move(road);
    mark_redraw();
}

Vec2 Depot::position() const { return lot != nullptr ? lot->center : Vec2{}; }

double Depot::rotation() const { return lot != nullptr ? lot->rotation : 0.0; }

// Row number in the tables kept per depot kind. read_record applies the same mapping to the kind
// it reads, so the two have to change together.
std::size_t Depot::_kind_index() const { return kind == DepotKind::TRAM_DEPOT ? 1 : 0; }

const Balance::DepotTypeRow& Depot::info() const { return TransitTypes::depot_info(kind); }

std::string Depot::display_name() const {
    return trf(TITLE_KEYS[_kind_index()], number, road_name);
}

const Balance::DepotLevelRow& Depot::level_info(std::int64_t at_level) const {
    const auto& rows = Balance::DEPOT_LEVELS[_kind_index()];
    // 0 stands for the present level, and other numbers are held within the table: with three
    // rows, level 5 gives the third.
    const std::int64_t wanted = at_level == 0 ? level : at_level;
    const std::int64_t clamped =
        std::clamp<std::int64_t>(wanted, 1, static_cast<std::int64_t>(rows.size()));
    return rows[static_cast<std::size_t>(clamped - 1)];
}

std::int64_t Depot::max_level() const {
    return static_cast<std::int64_t>(Balance::DEPOT_LEVELS[_kind_index()].size());
}

bool Depot::can_upgrade() const { return level < max_level() && !is_upgrading(); }

double Depot::upgrade_minutes_left(double now) const {
    return is_upgrading() ? std::max(upgrade_end - now, 0.0) : 0.0;
}

double Depot::upgrade_progress(double now) const {
    // Written as a negation so that an empty span, which would divide by zero, and a NaN both end
    // here.
    if (!is_upgrading() || !(upgrade_end > upgrade_start)) return 0.0;
    return std::clamp((now - upgrade_start) / (upgrade_end - upgrade_start), 0.0, 1.0);
}

std::int64_t Depot::lots_needed_for_next() const {
    if (level >= max_level()) return 0;
    return std::max<std::int64_t>(
        level_info(level + 1).lots - static_cast<std::int64_t>(lots.size()), 0);
}

std::int64_t Depot::capacity() const { return level_info().capacity; }

std::int64_t Depot::free_capacity() const {
    return capacity() - static_cast<std::int64_t>(vehicle_count());
}

bool Depot::accepts(VehicleType type) const { return TransitTypes::depot_kind(type) == kind; }

std::uint32_t Depot::type_color() const { return TransitTypes::depot_color(kind); }

std::string_view Depot::expense_detail() const {
    return kind == DepotKind::TRAM_DEPOT ? "tram" : "garage";
}

// ---- Vehicles ----

std::size_t Depot::vehicle_count() const {
    // Handles of destroyed vehicles stay in the list until remove_vehicle sweeps them, so they
    // must be left out of the count.
    return static_cast<std::size_t>(
        std::count_if(vehicles.begin(), vehicles.end(),
                      [](const std::weak_ptr<Bus>& v) { return !v.expired(); }));
}

bool Depot::has_vehicle(const Bus* bus) const {
    if (bus == nullptr) return false;
    return std::any_of(vehicles.begin(), vehicles.end(),
                       [bus](const std::weak_ptr<Bus>& v) { return handle::names(v, *bus); });
}

bool Depot::add_vehicle(const std::shared_ptr<Bus>& bus) {
    // Neither capacity nor vehicle type is tested here; free_capacity and accepts answer that for
    // the caller.
    if (!bus || has_vehicle(bus.get())) return false;
    vehicles.push_back(bus);
    mark_redraw();
    return true;
}

// A null bus only sweeps dead entries. True means that the list got shorter, for whichever reason.
bool Depot::remove_vehicle(const Bus* bus) {
    const auto before = vehicles.size();
    // Dead entries go too: they only ever mislead the counts.
    std::erase_if(vehicles, [bus](const std::weak_ptr<Bus>& v) {
        return v.expired() || (bus != nullptr && handle::names(v, *bus));
    });
    const bool removed = vehicles.size() != before;
    if (removed) mark_redraw();
    return removed;
}

DepotVehicleFacts Depot::_facts(const Bus* bus) const {
    return _access.facts ? _access.facts(bus) : DepotVehicleFacts{};
}

double Depot::average_condition() const {
    double sum = 0.0;
    std::size_t count = 0;
    for (const auto& entry : vehicles) {
        if (const auto bus = entry.lock()) {
            sum += _facts(bus.get()).condition;
            ++count;
        }
    }
    // -1 tells a depot without vehicles from one whose vehicles are worn down to 0.
    return count == 0 ? -1.0 : sum / static_cast<double>(count);
}

// ---- Mechanics and the workshop ----

std::int64_t Depot::working_mechanics() const {
    if (mechanics_on_strike) return 0;
    // The count of mechanics includes those still in training: 5 employed with 2 in training leave
    // 3 at work.
    return std::max<std::int64_t>(
        mechanics - static_cast<std::int64_t>(mechanics_onboarding.size()), 0);
}

// Keeps one onboarding entry per mechanic in training, in order of hiring. From 3 with one in
// training, a target of 5 makes three entries; a target of 1 after that removes those three and
// then one trained mechanic.
void Depot::set_mechanic_count(std::int64_t count, double now) {
    const std::int64_t target = std::clamp<std::int64_t>(count, 0, Balance::MECHANICS_MAX);
    while (mechanics < target) {
        ++mechanics;
        mechanics_onboarding.push_back(now + Balance::STAFF_ONBOARD_MINUTES);
    }
    while (mechanics > target) {
        --mechanics;
        // The latest hire still in training is the first to go.
        if (!mechanics_onboarding.empty()) mechanics_onboarding.pop_back();
    }
}

void Depot::finish_onboarding(double now) {
    std::erase_if(mechanics_onboarding, [now](double starts) { return starts <= now; });
}

bool Depot::_in_workshop(const DepotVehicleFacts& facts, double now) const {
    // busy_until marks the end of the way to the workshop, so a vehicle still travelling, or one
    // waiting for approval, takes no share of the mechanics.
    return facts.in_repair && facts.busy_until <= now && facts.repair_approved;
}

std::vector<std::shared_ptr<Bus>> Depot::workshop(double now) const {
    std::vector<std::shared_ptr<Bus>> result;
    for (const auto& entry : vehicles) {
        if (auto bus = entry.lock(); bus && _in_workshop(_facts(bus.get()), now))
            result.push_back(std::move(bus));
    }
    return result;
}

// Has to use the same test as workshop, since progress_repairs shares the mechanics by this number
// and repairs the vehicles on that list.
std::size_t Depot::_workshop_size(double now) const {
    std::size_t count = 0;
    for (const auto& entry : vehicles) {
        if (const auto bus = entry.lock(); bus && _in_workshop(_facts(bus.get()), now)) ++count;
    }
    return count;
}

double Depot::mechanics_per_vehicle(double now) const {
    const auto working = static_cast<double>(working_mechanics());
    const auto most = static_cast<double>(Balance::MAX_MECHANICS_PER_VEHICLE);
    const std::size_t in_workshop = _workshop_size(now);
    // An empty workshop answers for a single vehicle. Otherwise the working mechanics are split
    // evenly, in fractions too: 6 among 4 vehicles make 1.5 each, if the maximum allows it.
    if (in_workshop == 0) return std::min(working, most);
    return std::min(working / static_cast<double>(in_workshop), most);
}

// Returns the vehicles that are at full condition after this step. They stay in the workshop, take
// their share and are returned again until the caller ends their repair.
std::vector<std::shared_ptr<Bus>> Depot::progress_repairs(double game_hours, double now) {
    std::vector<std::shared_ptr<Bus>> repaired;
    // A stalled or rewound clock must never wear vehicles down in the workshop.
    if (!(game_hours > 0.0) || !std::isfinite(game_hours)) return repaired;
    const auto cars = workshop(now);
    if (cars.empty() || working_mechanics() == 0) return repaired;
    const double gain = Balance::REPAIR_PER_MECHANIC_HOUR * mechanics_per_vehicle(now) * game_hours;
    for (const auto& bus : cars) {
        const double condition = std::min(_facts(bus.get()).condition + gain, 1.0);
        if (_access.set_condition) _access.set_condition(bus.get(), condition);
        if (condition >= 1.0) repaired.push_back(bus);
    }
    if (!repaired.empty()) mark_redraw();
    return repaired;
}

double Depot::repair_minutes_left(const Bus* bus, double now) const {
    if (bus == nullptr) return -1.0;
    const DepotVehicleFacts facts = _facts(bus);
    // A vehicle not sent for repair, or one whose repair waits for approval,
    // has no countdown: the panel shows it waiting instead.
    if (!facts.in_repair || !facts.repair_approved) return -1.0;
    const double per_vehicle = mechanics_per_vehicle(now);
    // With nobody at work, as in a strike, the formula below would divide by zero.
    if (per_vehicle <= 0.0) return -1.0;
    const double travel = std::max(facts.busy_until - now, 0.0);
    // What is missing from full condition is divided by the gain per hour and turned into minutes:
    // at 0.4 with a gain of 0.1 per hour, the missing 0.6 takes 6 hours, or 360 minutes, plus the
    // way there. The estimate assumes that the present split of mechanics lasts.
    return travel +
           (1.0 - facts.condition) / (Balance::REPAIR_PER_MECHANIC_HOUR * per_vehicle) * 60.0;
}

// In hours, unlike repair_minutes_left, and for a vehicle that comes in exactly at the service
// threshold.
double Depot::default_repair_hours(double now) const {
    const double per_vehicle = mechanics_per_vehicle(now);
    if (per_vehicle <= 0.0) return -1.0;
    return (1.0 - Balance::SERVICE_THRESHOLD) / (Balance::REPAIR_PER_MECHANIC_HOUR * per_vehicle);
}

// ---- Money ----

std::int64_t Depot::monthly_maintenance(double cost_multiplier, std::int64_t at_level) const {
    const std::int64_t wanted = at_level == 0 ? level : at_level;
    const std::int64_t clamped = std::clamp<std::int64_t>(wanted, 1, max_level());
    const double factor = 1.0 + Balance::DEPOT_LEVEL_MAINTENANCE * static_cast<double>(clamped - 1);
    // Rounded once, at the end. Each level above the first adds the same part of the base cost.
    return round_half_away(static_cast<double>(info().maintenance) * factor * cost_multiplier);
}

std::int64_t Depot::demolition_cost(double cost_multiplier) const {
    return monthly_maintenance(cost_multiplier) * Balance::DEPOT_DEMOLISH_MONTHS;
}

// ---- Distances ----

double Depot::distance_to_line(const TransitLine& line) const {
    // A line with no live stop gives 0, which makes its deadhead cost 0 as well.
    std::optional<double> best;
    for (const auto& entry : line.stops) {
        if (const auto stop = entry.stop.lock()) {
            const double d = gate_point.distance_to(stop->curb_point);
            if (!best || d < *best) best = d;
        }
    }
    return best.value_or(0.0);
}

int Depot::nearest_stop_index(const TransitLine& line) const {
    int best_index = 0;
    std::optional<double> best;
    for (std::size_t i = 0; i < line.stops.size(); ++i) {
        if (const auto stop = line.stops[i].stop.lock()) {
            const double d = gate_point.distance_to(stop->curb_point);
            if (!best || d < *best) {
                best = d;
                best_index = static_cast<int>(i);
            }
        }
    }
    return best_index;
}

std::int64_t Depot::deadhead_cost_per_day(const TransitLine& line, double cost_multiplier) const {
    return deadhead_cost(distance_to_line(line), cost_multiplier);
}

std::int64_t Depot::deadhead_cost(double distance, double cost_multiplier) {
    return round_half_away(distance * Balance::DEADHEAD_COST_PER_PIXEL * cost_multiplier);
}

bool Depot::contains_point(Vec2 point, double margin) const {
    return std::any_of(lots.begin(), lots.end(), [&](const Lot* each) {
        if (each == nullptr) return false;
        // Turns the point into the lot's own frame, where the test is a plain box: a lot of 20 by
        // 10 with margin 2 reaches 12 from its centre along x and 7 along y.
        const Vec2 local = (point - each->center).rotated(-each->rotation);
        return std::abs(local.x) <= each->size.x / 2.0 + margin + EDGE_TOLERANCE &&
               std::abs(local.y) <= each->size.y / 2.0 + margin + EDGE_TOLERANCE;
    });
}

// ---- Construction and upgrades ----

double Depot::build_minutes(DepotKind depot_kind) {
    return depot_kind == DepotKind::TRAM_DEPOT ? Balance::BUILD_MINUTES_TRAM_DEPOT
                                               : Balance::BUILD_MINUTES_GARAGE;
}

// Needs the kind from setup for the building time. Mechanics hired here begin their training at
// once, while the depot is still being built.
void Depot::start_construction(double now) {
    preview = false;
    build_started = now;
    ready_at = now + build_minutes(kind);
    set_mechanic_count(Balance::DEPOT_START_MECHANICS, now);
    mark_redraw();
}

double Depot::construction_progress(double now) const {
    return std::clamp((now - build_started) / std::max(ready_at - build_started, 1.0), 0.0, 1.0);
}

std::optional<double> Depot::works_progress(double now) const {
    if (preview) return std::nullopt;
    if (is_building(now)) return construction_progress(now);
    if (is_upgrading()) return upgrade_progress(now);
    return std::nullopt;
}

// Only the depot's list changes; marking the lot in the city is the caller's part, as apply_record
// does.
bool Depot::annex_lot(Lot* extra) {
    if (extra == nullptr || std::find(lots.begin(), lots.end(), extra) != lots.end()) return false;
    lots.push_back(extra);
    mark_redraw();
    return true;
}

// Sets the target and its time span; the level itself changes in finish_upgrade_if_due. Extra lots
// are not tested here; lots_needed_for_next tells how many are lacking.
bool Depot::begin_upgrade(double now) {
    if (!can_upgrade()) return false;
    upgrade_level = level + 1;
    upgrade_start = now;
    upgrade_end = now + level_info(upgrade_level).minutes;
    mark_redraw();
    return true;
}

bool Depot::finish_upgrade_if_due(double now) {
    if (!is_upgrading() || upgrade_end > now) return false;
    level = upgrade_level;
    upgrade_level = 0;
    mark_redraw();
    return true;
}

void Depot::release_lots(CityModel& city) {
    for (Lot* each : lots) city.set_lot_depot(each, false);
}

// ---- Yard layout ----

double Depot::road_side() const {
    if (lot == nullptr) return -1.0;
    // The gate in the frame of the first lot: the sign of y tells which side faces the road, and 0
    // counts as the negative side.
    const Vec2 local = (gate_point - lot->center).rotated(-lot->rotation);
    return local.y > 0.0 ? 1.0 : -1.0;
}

std::vector<DepotParking> Depot::parked_layout() const {
    std::vector<DepotParking> layout;
    const std::size_t room = PARKED_PER_LOT * lots.size();
    for (const auto& entry : vehicles) {
        if (layout.size() >= room) break;
        const auto bus = entry.lock();
        if (!bus) continue;
        const DepotVehicleFacts facts = _facts(bus.get());
        if (facts.in_traffic) continue;
        // Places are numbered over the parked vehicles only, so those in traffic leave no gaps.
        // With 4 places per lot, place 5 is the second slot of the second lot.
        const std::size_t place = layout.size();
        layout.push_back({entry, place / PARKED_PER_LOT, place % PARKED_PER_LOT, facts.in_repair});
    }
    return layout;
}

// The road side is measured on the first lot and used for annexed lots too. Were the hall 0.6 of
// the depth, the yard would be the remaining 0.4 and its middle would lie 0.3 of the depth from
// the lot's centre.
Vec2 Depot::parking_slot_center(std::size_t lot_index, std::size_t slot) const {
    if (lot_index >= lots.size() || lots[lot_index] == nullptr) return position();
    const Lot& at = *lots[lot_index];
    constexpr double END_INSET = 3.0;
    const double usable = std::max(at.size.x - 2.0 * END_INSET, 0.0);
    // The width less an inset at both ends is cut into equal slots, and the middle of one is
    // taken: a width of 46 with four slots leaves 40, so slot 0 lies at -23 + 3 + 5 = -15.
    const double x = -at.size.x / 2.0 + END_INSET +
                     (static_cast<double>(slot % PARKED_PER_LOT) + 0.5) * usable /
                         static_cast<double>(PARKED_PER_LOT);
    // The yard is the strip of the depth the hall leaves free, on the road side.
    const double y = road_side() * at.size.y * (0.5 - (1.0 - HALL_DEPTH_SHARE) / 2.0);
    return at.center + Vec2{x, y}.rotated(at.rotation);
}

void Depot::set_selected(bool value) {
    if (_selected == value) return;
    _selected = value;
    mark_redraw();
}

// ---- Save record ----

Json Depot::to_dict() const {
    Json lot_ids = Json::array();
    for (const Lot* each : lots) {
        if (each != nullptr) lot_ids.push_back(each->id);
    }
    Json onboarding = Json::array();
    for (double starts : mechanics_onboarding) onboarding.push_back(starts);
    // The gate, the road name and the vehicles are not part of this record, so loading has to
    // supply them separately.
    Json record = Json::object();
    record["lot"] = lot != nullptr ? lot->id : -1;
    record["lots"] = std::move(lot_ids);
    record["kind"] = static_cast<int>(kind);
    record["number"] = number;
    record["level"] = level;
    record["mechanics"] = mechanics;
    record["mechanics_onboarding"] = std::move(onboarding);
    record["ready_at"] = ready_at;
    record["build_started"] = build_started;
    record["upgrade_level"] = upgrade_level;
    record["upgrade_start"] = upgrade_start;
    record["upgrade_end"] = upgrade_end;
    return record;
}

DepotRecord Depot::read_record(const Json& record) {
    DepotRecord out;
    const std::int64_t lot_id = read_int(record, "lot", -1);
    out.lot =
        lot_id >= 0 && lot_id <= std::numeric_limits<int>::max() ? static_cast<int>(lot_id) : -1;
    out.lots = read_ids(record, "lots");
    out.kind = TransitTypes::depot_kind_from_number(read_int(record, "kind", 0))
                   .value_or(DepotKind::GARAGE);
    // The number stays unset when it is missing, unreadable or below 1, and apply_record then
    // keeps the one the depot has.
    if (record.is_object() && record.contains("number")) {
        if (const auto value = json_to_int(record["number"]); value && *value >= 1)
            out.number = std::min(*value, SavedRange::COUNT);
    }
    // The highest level depends on the kind, so the kind has to be read first.
    const auto levels = static_cast<std::int64_t>(
        Balance::DEPOT_LEVELS[out.kind == DepotKind::TRAM_DEPOT ? 1 : 0].size());
    out.level = read_int_in(record, "level", 1, 1, levels);
    out.mechanics =
        read_int_in(record, "mechanics", Balance::DEPOT_START_MECHANICS, 0, Balance::MECHANICS_MAX);
    out.mechanics_onboarding = read_minute_list(record, "mechanics_onboarding");
    // No more mechanics can be in training than are employed; surplus entries at the end are
    // dropped.
    if (out.mechanics_onboarding.size() > static_cast<std::size_t>(out.mechanics)) {
        out.mechanics_onboarding.resize(static_cast<std::size_t>(out.mechanics));
    }
    out.ready_at = read_minutes(record, "ready_at", 0.0);
    out.build_started = read_minutes(record, "build_started", 0.0);
    out.upgrade_level = read_int_in(record, "upgrade_level", 0, 0, levels);
    // An upgrade always builds the next level; any other saved target would
    // move the depot down or skip a level when it finishes.
    if (out.upgrade_level != 0 && out.upgrade_level != out.level + 1) out.upgrade_level = 0;
    out.upgrade_start = read_minutes(record, "upgrade_start", 0.0);
    out.upgrade_end = read_minutes(record, "upgrade_end", 0.0);
    return out;
}

void Depot::apply_record(const DepotRecord& record, CityModel& city) {
    if (record.number) number = *record.number;
    // Bounded again by the depot's own kind, which need not be the one in the record. The level
    // has to stand before the upgrade target is compared with it below.
    level = std::clamp<std::int64_t>(record.level, 1, max_level());
    mechanics = std::clamp<std::int64_t>(record.mechanics, 0, Balance::MECHANICS_MAX);
    mechanics_onboarding.clear();
    for (double starts : record.mechanics_onboarding) {
        if (static_cast<std::int64_t>(mechanics_onboarding.size()) >= mechanics) break;
        mechanics_onboarding.push_back(starts);
    }
    ready_at = record.ready_at;
    build_started = record.build_started;
    upgrade_level =
        record.upgrade_level == level + 1 && level < max_level() ? record.upgrade_level : 0;
    upgrade_start = record.upgrade_start;
    upgrade_end = record.upgrade_end;
    // The first lot is already in the list and annex_lot refuses repeats, so each further lot is
    // marked in the city once.
    for (int id : record.lots) {
        Lot* extra = city.lot(id);
        if (extra == nullptr || extra == lot) continue;
        if (annex_lot(extra)) city.set_lot_depot(extra, true);
    }
    mark_redraw();
}
