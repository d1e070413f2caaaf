/*
 * Builds a fleet vehicle from its catalogue row, wears it down, keeps count of its riders and
 * converts it to and from a saved record. Wear lowers the condition, which pulls down the
 * satisfaction target and, below a threshold, brings a growing chance of breakdown. The rider
 * lists onboard and transfers describe the same people, so a change to one has to be matched in
 * the other. Loading takes two steps: read_record brings the figures into range, then from_record
 * constructs a vehicle of the model and lays the saved figures over the model's own.
 */
#include "transit/bus.h"

#include <algorithm>
#include <cmath>

#include "platform/text_format.h"
#include "transit/depot.h"
#include "transit/handle.h"
#include "transit/transit_line.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

Bus::Bus(std::string_view model) {
    // The id is settled first, and the row and type are then read from model_id rather than the
    // argument, so they agree even when the default was taken.
    model_id = std::string(
        VehicleModels::exists(model) ? model : VehicleModels::default_for(VehicleType::BUS));
    const Balance::VehicleModelRow& row = VehicleModels::info(model_id);
    type = VehicleModels::type_of(model_id);
    vehicle.kind = VEHICLE_KINDS[TransitTypes::index_of(type)];
    vehicle.length = row.length;
    vehicle.width = row.width;
    vehicle.max_speed = row.speed;
    vehicle.segments = static_cast<int>(row.segments);
    vehicle.loop = true;
    vehicle.owner = this;
    _capacity = row.capacity;
    wear_per_day = row.wear;
    // The subtraction gives an index only because row is a reference to the catalogue's own
    // element; a copy of the row would break it.
    _model_index = static_cast<std::size_t>(&row - Balance::VEHICLE_MODELS.data());
}

// The body must not point back at a vehicle that is gone, even for the
// moment it takes itself out of a simulation.
Bus::~Bus() { vehicle.owner = nullptr; }

const Balance::VehicleModelRow& Bus::model() const { return VehicleModels::info(model_id); }

// The id kept from purchase answers without a search through the catalogue;
// an id changed since is looked up again.
std::size_t Bus::model_index() const {
    if (Balance::VEHICLE_MODELS[_model_index].id == model_id) return _model_index;
    return static_cast<std::size_t>(&model() - Balance::VEHICLE_MODELS.data());
}

std::string Bus::display_name() const {
    if (!plate.empty()) return plate;
    return format("%s #%d", VehicleModels::display_name(model_id), number);
}

std::string Bus::full_name() const {
    return format("%s · %s", display_name(), VehicleModels::display_name(model_id));
}

std::int64_t Bus::age_days(std::int64_t today) const {
    // A purchase day later than today counts as age 0 rather than a negative age.
    return std::max<std::int64_t>(today - bought_day, 0);
}

bool Bus::is_available(double now_minutes) const {
    // busy_until is the first free minute, so a vehicle busy until 600 is available at 600
    // exactly.
    return is_spare() && status == PARKED && busy_until <= now_minutes;
}

std::uint32_t Bus::body_color() const {
    const auto& colors = model().colors;
    return colors ? colors->body : TransitTypes::body_color(type);
}

std::uint32_t Bus::roof_color() const {
    const auto& colors = model().colors;
    return colors ? colors->roof : TransitTypes::roof_color(type);
}

std::uint32_t Bus::line_color() const {
    // Locking keeps the line alive while its colour is read.
    const auto held = line.lock();
    return held ? held->color : 0xffffffu;
}

bool Bus::serves(const TransitLine& l) const { return handle::names(line, l); }

bool Bus::is_based_at(const Depot& d) const { return handle::names(depot, d); }

void Bus::redraw_depot() const {
    if (const auto home = depot.lock()) home->mark_redraw();
}

std::int64_t Bus::passenger_count() const {
    std::int64_t total = 0;
    // Riders who change are already counted under their hop, so adding transfers as well would
    // count them twice.
    for (const auto& [hop, count] : onboard) total += count;
    return total;
}

double Bus::fill_ratio() const {
    if (_capacity <= 0) return 0.0;
    return static_cast<double>(passenger_count()) / static_cast<double>(_capacity);
}

// ---- Wear, breakdowns and service ----

void Bus::wear(double game_days) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(game_days > 0.0)) return;
    condition = std::max(condition - wear_per_day * game_days, 0.0);
}

double Bus::breakdown_chance_per_day() const {
    if (condition >= Balance::BREAKDOWN_CONDITION) return 0.0;
    // The chance grows linearly from 0 at the threshold to the full daily figure at condition 0;
    // at half the threshold it is half that figure. The cap keeps a condition below 0 from going
    // past the full figure.
    const double worn =
        std::min(Balance::BREAKDOWN_CONDITION - condition, Balance::BREAKDOWN_CONDITION);
    return Balance::BREAKDOWN_CHANCE_PER_DAY * worn / Balance::BREAKDOWN_CONDITION;
}

double Bus::breakdown_probability(double game_days) const {
    if (!(game_days > 0.0)) return 0.0;
    // Scales the daily chance by the time passed, so a quarter of a day carries a quarter of it.
    return std::clamp(breakdown_chance_per_day() * game_days, 0.0, 1.0);
}

// ---- Satisfaction ----

double Bus::target_satisfaction() const {
    // Crowding counts only above 80 % load. With condition 1 and comfort 0, a vehicle filled to
    // 0.8 aims at 0.90 and a full one at 0.70.
    const double crowding = std::max(fill_ratio() - 0.8, 0.0);
    return std::clamp(0.55 + 0.35 * condition + model().comfort - crowding, 0.0, 1.0);
}

void Bus::update_satisfaction(double dt_sim) {
    if (!(dt_sim > 0.0)) return;
    const double target = target_satisfaction();
    // Exponential approach: while the target holds still, two steps of one second end where one
    // step of two seconds does, so the frame rate does not matter. After SATISFACTION_SMOOTHING
    // seconds about 63 % of the gap is closed.
    satisfaction +=
        (target - satisfaction) * (1.0 - std::exp(-dt_sim / Balance::SATISFACTION_SMOOTHING));
}

// ---- Riders ----

std::int64_t Bus::riders_for(StopId hop) const {
    for (const auto& [stop, count] : onboard) {
        if (stop == hop) return count;
    }
    return 0;
}

std::int64_t Bus::transfers_for(StopId hop, StopId destination) const {
    for (const auto& [stop, record] : transfers) {
        if (stop != hop) continue;
        for (const auto& [dest, count] : record) {
            if (dest == destination) return count;
        }
    }
    return 0;
}

void Bus::add_riders(StopId hop, StopId destination, std::int64_t count) {
    // Refusing counts of 0 or less keeps empty entries out of both lists.
    if (hop == NO_STOP || destination == NO_STOP || count <= 0) return;
    auto on = std::find_if(onboard.begin(), onboard.end(),
                           [hop](const auto& e) { return e.first == hop; });
    if (on == onboard.end()) {
        onboard.emplace_back(hop, count);
    } else {
        on->second += count;
    }
    // Riders who end their trip at the hop appear in onboard alone. Adding 3 from A to A and 2 via
    // A to B leaves onboard A at 5 and transfers A with B at 2, so 3 of the 5 stay at A.
    if (hop == destination) return;
    auto rec = std::find_if(transfers.begin(), transfers.end(),
                            [hop](const auto& e) { return e.first == hop; });
    if (rec == transfers.end()) {
        transfers.emplace_back(hop, Stop::Counts{});
        // emplace_back may move the storage, so the iterator is taken afresh instead of reusing
        // the old end.
        rec = std::prev(transfers.end());
    }
    auto dest = std::find_if(rec->second.begin(), rec->second.end(),
                             [destination](const auto& e) { return e.first == destination; });
    if (dest == rec->second.end()) {
        rec->second.emplace_back(destination, count);
    } else {
        dest->second += count;
    }
}

void Bus::_drop_hop(StopId hop) {
    std::erase_if(onboard, [hop](const auto& e) { return e.first == hop; });
    std::erase_if(transfers, [hop](const auto& e) { return e.first == hop; });
}

void Bus::forget_destination(StopId stop) {
    if (stop == NO_STOP) return;
    // Has to come before _drop_hop, after which riders_for would answer 0 and the loss would go
    // uncounted.
    rider_tally.lose(RiderTally::STOP_REMOVED, riders_for(stop));
    _drop_hop(stop);
    // What remains are riders who get off elsewhere and change there towards the removed stop.
    // With 5 on board for A, 2 of them bound for this stop, 2 are booked as lost and A keeps 3.
    for (auto& [hop, record] : transfers) {
        const auto it = std::find_if(record.begin(), record.end(),
                                     [stop](const auto& e) { return e.first == stop; });
        if (it == record.end()) continue;
        // Copied because the erase below destroys the entry that holds it.
        const std::int64_t gone = it->second;
        rider_tally.lose(RiderTally::STOP_REMOVED, gone);
        record.erase(it);
        auto on = std::find_if(onboard.begin(), onboard.end(),
                               [h = hop](const auto& e) { return e.first == h; });
        if (on != onboard.end()) {
            on->second -= gone;
            if (on->second <= 0) onboard.erase(on);
        }
    }
    // Emptied records are cleared after the loop, since erasing from transfers while iterating
    // over it would invalidate the iteration.
    std::erase_if(transfers, [](const auto& e) { return e.second.empty(); });
}

// ---- Save ----

Json Bus::to_dict(std::int64_t line_index, std::int64_t depot_index) const {
    // The keys must match those in read_record. Riders and the place in the stop cycle are not
    // written, so a loaded vehicle starts without them.
    Json record = Json::object();
    record["line"] = line_index;
    record["type"] = static_cast<int>(type);
    record["model"] = model_id;
    record["number"] = number;
    record["plate"] = plate;
    record["depot"] = depot_index;
    record["condition"] = condition;
    record["wear"] = wear_per_day;
    // Goes through saved_status rather than status, so a vehicle waiting for room is written as
    // running.
    record["status"] = static_cast<int>(saved_status());
    record["busy_until"] = busy_until;
    record["breakdowns"] = breakdowns;
    record["repairs"] = repairs;
    record["satisfaction"] = satisfaction;
    record["repair_approved"] = repair_approved;
    record["bought"] = bought_day;
    return record;
}

namespace {

// Returns an empty value for a missing key, which lets the caller tell it from a saved 0 and
// choose a default later.
std::optional<std::int64_t> int_field(const Json& record, std::string_view key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(std::string(key));
    if (it == record.end()) return std::nullopt;
    return json_to_int(*it);
}

std::optional<double> real_field(const Json& record, std::string_view key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(std::string(key));
    if (it == record.end()) return std::nullopt;
    return json_to_real(*it);
}

}  // namespace

BusRecord Bus::read_record(const Json& record) {
    BusRecord r;
    r.line = read_int(record, "line", -1);
    // Left empty when the key is missing, so that the caller can pick a type from the line.
    if (const auto t = int_field(record, "type")) r.type = TransitTypes::type_from_number(*t);
    r.model = read_text(record, "model", "");
    // Numbers only count up from 1; one at the end of the range would wrap the
    // counter that hands out the next.
    if (const auto number = int_field(record, "number"))
        r.number = std::clamp<std::int64_t>(*number, 1, SavedRange::COUNT);
    r.plate = read_text(record, "plate", "");
    r.depot = read_int(record, "depot", -1);
    r.condition = read_real_in(record, "condition", 1.0, 0.0, 1.0);
    // Wear only ever takes condition away; a negative figure would mend the
    // vehicle as it runs, and more than the whole condition a day means nothing.
    if (const auto w = real_field(record, "wear")) r.wear = std::clamp(*w, 0.0, 1.0);
    // Kept as a raw number without a range check, so it must be checked before being cast to
    // Status.
    r.status = read_int(record, "status", RUNNING);
    if (const auto until = real_field(record, "busy_until"))
        r.busy_until = std::clamp(*until, -SavedRange::MINUTES, SavedRange::MINUTES);
    r.breakdowns = read_count(record, "breakdowns", 0);
    r.repairs = read_count(record, "repairs", 0);
    r.satisfaction = read_real_in(record, "satisfaction", START_SATISFACTION, 0.0, 1.0);
    r.repair_approved = read_bool(record, "repair_approved", true);
    if (const auto day = int_field(record, "bought"))
        r.bought = std::clamp<std::int64_t>(*day, -SavedRange::DAYS, SavedRange::DAYS);
    return r;
}

std::string_view Bus::model_for(const BusRecord& record, VehicleType vehicle_type) {
    // Knowing the model is not enough: a tram model in a record brought back as a bus gives way to
    // the default bus.
    if (VehicleModels::exists(record.model) &&
        VehicleModels::type_of(record.model) == vehicle_type) {
        // Hands out the catalogue's own id instead of a view of record.model, so the result does
        // not depend on the record's lifetime.
        return VehicleModels::info(record.model).id;
    }
    return VehicleModels::default_for(vehicle_type);
}

std::shared_ptr<Bus> Bus::from_record(const BusRecord& record, VehicleType vehicle_type,
                                      std::int64_t today) {
    // The constructor fills in the model's size, speed, capacity and wear, so the saved figures
    // have to be written after it.
    auto bus = std::make_shared<Bus>(model_for(record, vehicle_type));
    bus->plate = record.plate;
    bus->bought_day = record.bought.value_or(today);
    bus->condition = record.condition;
    // A record without wear keeps the model's figure set by the constructor; a saved 0 is a real
    // value and replaces it.
    if (record.wear) bus->wear_per_day = *record.wear;
    bus->breakdowns = record.breakdowns;
    bus->repairs = record.repairs;
    bus->satisfaction = record.satisfaction;
    bus->repair_approved = record.repair_approved;
    // Without a saved number the vehicle keeps 0, below the lowest number read_record lets
    // through, until the network numbers it.
    if (record.number) bus->number = *record.number;
    return bus;
}
