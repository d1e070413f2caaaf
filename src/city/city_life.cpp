/*
 * Turns lots, transit stops and road congestion into per-district figures and feeds cars to the
 * traffic simulation from them. Setup links the collaborators and runs a first daily pass; after
 * that each frame's advance refreshes the figures when the game day changes, samples congestion
 * when the hour changes, and then spawns the cars that fell due. The daily pass rates transit
 * coverage per lot, averages it into district access, and derives from that the car trips that set
 * the spawn rate. Lot and district ids serve directly as vector indices, so they must run from 0
 * without gaps.
 */
#include "city/city_life.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "city/city_model.h"
#include "city/district.h"
#include "city/lot.h"
#include "city/transit_access_source.h"
#include "core/daily_rhythm.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "roads/road_edge.h"
#include "traffic/traffic_sim.h"

namespace {

constexpr double MINUTES_PER_DAY = 1440.0;

// Left and top edges of the box belong to it, right and bottom edges do not.
bool in_box(Vec2 p, const Rect2& box) { return box.has_point(p); }

bool is_same_kind(const Lot& lot, bool from_home) {
    if (from_home) return lot.zone == Zone::RESIDENTIAL;
    return lot.zone == Zone::OFFICE || lot.zone == Zone::COMMERCIAL;
}

}  // namespace

// Keeps only pointers to its arguments, so all four must outlive this object or its next clear().
// The edge lists and progress slots are sized here from the district count; districts added later
// would have no slot.
void CityLife::setup(GameState& state, CityModel& city, const TransitAccessSource& transit,
                     TrafficSim& traffic) {
    clear();
    _state = &state;
    _city = &city;
    _transit = &transit;
    _traffic = &traffic;
    _rng.randomize();
    _car_progress.assign(city.districts().size(), std::nullopt);
    _build_district_edges();
    // Scoped: a reloaded game scene destroys this city life while the game
    // state lives on, and the month turn must not reach it afterwards.
    _month_turn = state.month_ended.connect([this](const MonthRecordPtr&) {
        if (!_state || !_state->current_month) return;
        apply_growth(static_cast<int>(_state->current_month->year),
                     static_cast<int>(_state->current_month->month));
    });
    _daily_update();
}

// With _city null, advance() and sync_after_load() return at once, so calling them between clear()
// and the next setup() does nothing.
void CityLife::clear() {
    _month_turn.disconnect();
    _district_edges.clear();
    _car_progress.clear();
    _coverage.clear();
    _weights.clear();
    _last_day = -1;
    _last_hour = -1;
    _state = nullptr;
    _city = nullptr;
    _transit = nullptr;
    _traffic = nullptr;
}

// Empty for an unknown id, and also for a district that has not yet had car trips to count.
std::optional<double> CityLife::car_progress(int district_id) const {
    if (district_id < 0 || static_cast<std::size_t>(district_id) >= _car_progress.size())
        return std::nullopt;
    return _car_progress[static_cast<std::size_t>(district_id)];
}

// The reference stays valid until the next setup() or clear(); an unknown id gets a shared empty
// list.
const std::vector<const RoadEdge*>& CityLife::district_edges(int district_id) const {
    static const std::vector<const RoadEdge*> none;
    if (district_id < 0 || static_cast<std::size_t>(district_id) >= _district_edges.size())
        return none;
    return _district_edges[static_cast<std::size_t>(district_id)];
}

double CityLife::traffic_factor(double game_minutes) {
    return 0.5 * (DailyRhythm::home_factor(game_minutes) + DailyRhythm::work_factor(game_minutes));
}

void CityLife::_build_district_edges() {
    _district_edges.assign(_city->districts().size(), {});
    const auto& edges = _city->network().edges();
    for (const auto& district : _city->districts()) {
        // The size grows by twice the margin because the origin has already moved out by one: with
        // a margin of 10, a span from 0 to 100 becomes -10 to 110.
        const Rect2 box{
            district->bounds.position - Vec2{DISTRICT_EDGE_MARGIN, DISTRICT_EDGE_MARGIN},
            district->bounds.size + Vec2{2.0 * DISTRICT_EDGE_MARGIN, 2.0 * DISTRICT_EDGE_MARGIN}};
        auto& list = _district_edges[static_cast<std::size_t>(district->id)];
        for (const auto& edge : edges) {
            const auto& line = edge->centerline;
            if (line.empty()) continue;
            // Only the first, middle and last points are tested, so an edge that merely crosses
            // the box between them is not listed. One edge may belong to several districts.
            if (in_box(line.front(), box) || in_box(line[line.size() / 2], box) ||
                in_box(line.back(), box)) {
                list.push_back(edge.get());
            }
        }
    }
}

void CityLife::advance(double dt) {
    // The finite test is needed because NaN would pass the comparison with zero and then spoil
    // every stored progress.
    if (!_city || !std::isfinite(dt) || dt <= 0.0) return;
    const std::int64_t day = _state->get_days_elapsed();
    if (day != _last_day) {
        _last_day = day;
        _daily_update();
    }
    const std::int64_t hour = truncate_to_int(_state->game_minutes / 60.0);
    // A frame that skips several hours still takes one sample.
    if (hour != _last_hour) {
        _last_hour = hour;
        _sample_congestion();
    }
    _spawn_cars(dt);
}

// Marks the current day and hour as handled, so the next advance() does not run the health update
// or take a congestion sample for them again. Access and trips are recomputed because they derive
// from lots and stops; health is left alone.
void CityLife::sync_after_load() {
    if (!_city) return;
    _last_day = _state->get_days_elapsed();
    _last_hour = truncate_to_int(_state->game_minutes / 60.0);
    _update_access();
    _update_trips();
}

void CityLife::_daily_update() {
    // Access comes first because the car trips are computed from it.
    _update_access();
    _update_trips();
    _update_health();
}

void CityLife::_update_access() {
    const auto& lots = _city->lots();
    // Starting from zero lets a lot lose its coverage when its stop is no longer served.
    _coverage.assign(lots.size(), 0.0);
    const std::size_t stop_count = _transit->access_stop_count();
    for (std::size_t i = 0; i < stop_count; ++i) {
        const AccessStop stop = _transit->access_stop(i);
        if (!stop.served) continue;
        // A served stop with satisfaction 0 still counts half. At satisfaction 0.5 the quality is
        // 0.75, so a ring weight of 0.8 gives a coverage of 0.6.
        const double quality = 0.5 + 0.5 * stop.satisfaction;
        for (const Lot* lot : _city->lots_near(stop.curb_point, stop.radius)) {
            const double w =
                _transit->ring_weight(lot->center.distance_to(stop.curb_point), stop.radius);
            // The best stop in reach decides; more stops never add up.
            double& covered = _coverage[static_cast<std::size_t>(lot->id)];
            covered = std::max(covered, w * quality);
        }
    }
    for (const auto& district : _city->districts()) {
        double sum = 0.0;
        int buildings = 0;
        for (const Lot* lot : district->lots) {
            if (!lot->is_building()) continue;
            sum += _coverage[static_cast<std::size_t>(lot->id)];
            ++buildings;
        }
        // Lots without a building do not dilute the mean: coverages of 0.6 and 0 on two buildings
        // give 0.3, however many empty lots lie around them.
        district->access = buildings > 0 ? sum / buildings : 0.0;
    }
}

void CityLife::_update_trips() {
    for (const auto& district : _city->districts()) {
        double trips = 0.0;
        for (const Lot* lot : district->lots) trips += lot->production();
        district->trips_per_day = trips;
        // Runs linearly from all trips by car at access 0 down to the transit share at access 1.
        // If that share were 0.4, 1000 trips at access 0.5 would leave 700 by car.
        district->car_trips_per_day =
            trips * (1.0 + (Balance::CAR_SHARE_WITH_TRANSIT - 1.0) * district->access);
    }
}

void CityLife::_sample_congestion() {
    // Quiet hours are skipped, as their low readings would pull the peak figure down.
    if (traffic_factor(_state->game_minutes) < RUSH_SAMPLE_FACTOR) return;
    for (const auto& district : _city->districts()) {
        const auto& edges = _district_edges[static_cast<std::size_t>(district->id)];
        if (edges.empty()) continue;
        double sum = 0.0;
        for (const RoadEdge* edge : edges) sum += edge->congestion;
        const double mean = sum / static_cast<double>(edges.size());
        // A moving average: with a weight of 0.1, a stored 0.5 and a mean of 0.8 give 0.53.
        district->peak_congestion += PEAK_SAMPLE_WEIGHT * (mean - district->peak_congestion);
    }
}

void CityLife::_spawn_cars(double dt) {
    const double game_days = dt * Balance::GAME_MINUTES_PER_SECOND / MINUTES_PER_DAY;
    const double now = _state->game_minutes;
    const double home = DailyRhythm::car_factor(DailyRhythm::home_factor(now), true);
    const double work = DailyRhythm::car_factor(DailyRhythm::work_factor(now), false);
    for (const auto& district : _city->districts()) {
        if (!(district->car_trips_per_day > 0.0)) continue;
        const bool from_home = district->zone == Zone::RESIDENTIAL;
        std::optional<double>& stored = _car_progress[static_cast<std::size_t>(district->id)];
        // The random first fraction keeps districts with equal rates from releasing their cars in
        // the same frame.
        double progress = stored ? *stored : _rng.randf();
        // Progress counts vehicles, not trips. Were a vehicle to stand for 10 trips, 4800 daily
        // car trips at factor 1 over a sixtieth of a day would add 8.
        progress += district->car_trips_per_day * (from_home ? home : work) * game_days /
                    Balance::CAR_TRIPS_PER_VEHICLE;
        while (progress >= 1.0) {
            // Taken off before any of the exits below, so the loop always ends and a car that
            // cannot be placed is dropped rather than owed to a later frame.
            progress -= 1.0;
            // A full road network refuses the car anyway; finding out first
            // spares the destination search, which is the dear part, for every
            // car a long frame makes due.
            if (_traffic->vehicle_count() >= static_cast<std::size_t>(TrafficSim::MAX_VEHICLES))
                continue;
            Lot* origin = _pick_origin(*district);
            if (!origin) continue;
            Lot* destination = _pick_destination(*origin, from_home);
            if (!destination) continue;
            _traffic->spawn_car(origin->center, destination->center);
        }
        stored = progress;
    }
}

// Draws a lot in proportion to its production. The index is turned into a pointer before
// returning, since _pick_destination() refills the shared _weights.
Lot* CityLife::_pick_origin(const District& district) {
    if (district.lots.empty()) return nullptr;
    _weights.clear();
    for (const Lot* lot : district.lots) _weights.push_back(lot->production());
    const std::int64_t index = _rng.rand_weighted(std::span<const double>(_weights));
    return index < 0 ? nullptr : district.lots[static_cast<std::size_t>(index)];
}

Lot* CityLife::_pick_destination(const Lot& origin, bool from_home) {
    const std::vector<Lot*> candidates =
        _city->lots_near(origin.center, Balance::CAR_TRIP_MAX_DISTANCE);
    _weights.clear();
    for (const Lot* lot : candidates) {
        // Unsuitable lots get weight 0 instead of being left out, which keeps the weights aligned
        // with the candidates for the index lookup below.
        double w = 0.0;
        if (lot->is_building() &&
            lot->center.distance_to(origin.center) >= Balance::CAR_TRIP_MIN_DISTANCE) {
            w = lot->attraction();
            if (is_same_kind(*lot, from_home)) w *= Balance::OTHER_DESTINATION_WEIGHT;
        }
        _weights.push_back(w);
    }
    const std::int64_t index = _rng.rand_weighted(std::span<const double>(_weights));
    return index < 0 ? nullptr : candidates[static_cast<std::size_t>(index)];
}
