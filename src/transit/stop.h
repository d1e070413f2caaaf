#pragma once

// A bus or tram stop on one lane of one road direction: where the vehicles of
// its lines halt, the catchment from which it draws riders, and the queue of
// waiting riders counted by the stop they are heading for. It also keeps what
// the company knows of it as a structure it keeps up: its level, a running
// upgrade, its condition, its upkeep and its monthly boardings.
//
// The transit network owns every stop and everything between them: it works
// out each stop's destinations and transfer stops, tells it which lines call
// there and whether the service runs, and feeds it the vehicles' visits. A
// stop never reaches into the network; what it needs comes in as arguments.
//
// Two clocks meet here. The service measures (headway, expected wait,
// satisfaction) run on simulation seconds; construction, upgrades and
// failures on game minutes. Parameter names say which.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "city/transit_access_source.h"
#include "core/balance.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "transit/stop_id.h"
#include "transit/transit_types.h"

class Lane;
class RoadNetwork;
class Rng;
class Stop;
class TransitLine;

// A stop as a list of destinations keeps it: the id the rider tables count
// by, and the handle through which the stop itself is reached while it exists.
struct StopLink {
    StopId id = NO_STOP;
    std::weak_ptr<Stop> stop;
};

class Stop : public std::enable_shared_from_this<Stop> {
public:
    // Riders by the id of their destination stop, in the order the
    // destinations joined. A destination whose group empties leaves the list,
    // and joins at the end when it comes back: boarding follows this order.
    using Counts = std::vector<std::pair<StopId, std::int64_t>>;

    // Where a building at some distance falls in a catchment: ring 0 to 2, or
    // -1 with weight 0 outside it.
    struct Ring {
        int index = -1;
        double weight = 0.0;
    };

    // One closed month of boardings.
    struct MonthPassengers {
        std::int64_t year = 0;
        std::int64_t month = 1;
        std::int64_t passengers = 0;
        bool operator==(const MonthPassengers&) const = default;
    };

    static constexpr std::size_t HISTORY_MONTHS = 12;
    // The sign of a stop beside a tram platform stands on the platform; any
    // other stands on the sidewalk to the right of the curb lane.
    static double sidewalk_sign_offset();
    static double platform_sign_offset();

    Stop() = default;
    Stop(const Stop&) = delete;
    Stop& operator=(const Stop&) = delete;

    // Drawn when the stop is made; see stop_id.h.
    StopId id() const { return _id; }
    // The stop as a destination list holds it; the handle is empty for a
    // stop no shared pointer owns.
    StopLink link() { return {_id, weak_from_this()}; }

    // ---- Placement ----

    // Places the stop at fraction t of the road direction. False when the
    // direction does not exist; the stop then keeps its fields but has no
    // place. A direction that lost the stop's own lane (track re-laid one way
    // under a saved tram stop) still places it, on the direction's curb lane
    // or else its centre line, so a loaded game never trips over it.
    bool setup(const RoadNetwork& roads, int dir_id, double t, StopKind kind = StopKind::BUS);
    // The stop lane: a tram stop's tram lane of its direction, a bus stop's
    // curb lane; none when the direction or that lane is missing.
    const Lane* lane(const RoadNetwork& roads) const;
    // A tram stop on a road with a tram median.
    bool is_platform(const RoadNetwork& roads) const;
    std::uint32_t type_color() const { return TransitTypes::stop_color(kind); }
    Vec2 position() const { return sign_point; }

    // ---- Waiting riders ----

    const Counts& waiting() const { return _waiting; }
    std::int64_t waiting_for(StopId destination) const;
    std::int64_t waiting_total() const { return _waiting_total; }
    std::int64_t capacity() const;
    bool is_full() const { return waiting_total() >= capacity(); }
    // One more rider for the destination, without a room test (callers check
    // is_full first). Nothing for the stop itself or no destination.
    void add_passenger(StopId destination);
    // Riders changing here towards a destination this stop serves, as many as
    // the free room takes; answers how many were queued.
    std::int64_t add_transfers(StopId destination, std::int64_t count);
    // Riders handed back by a vehicle that set them down early; they queue
    // even beyond the room, since they have nowhere else to go.
    void return_passengers(StopId destination, std::int64_t count);
    // Up to `room` riders, destination by destination in the given order.
    Counts take_passengers(std::span<const StopId> order, std::int64_t room);
    // Drops the group for a destination; answers how many were in it.
    std::int64_t forget_destination(StopId destination);
    // Empties the queue (an upgrade begins); answers how many were waiting.
    std::int64_t clear_waiting();

    // ---- Destinations and lines (worked out by the network) ----

    // Sets where riders can go from here and, for those reached with one
    // transfer, the stop to change at. Waiting groups are left as they are;
    // the network forgets the ones that became unreachable.
    void set_destinations(std::vector<StopLink> list,
                          std::unordered_map<StopId, StopId> transfer_at = {});
    const std::vector<StopLink>& destinations() const { return _destinations; }
    // Destination -> the stop to change at.
    const std::unordered_map<StopId, StopId>& via() const { return _via; }
    bool has_destination(StopId destination) const {
        return _destination_set.contains(destination);
    }
    // Where a rider for the destination gets off a line: the destination,
    // the transfer stop, or NO_STOP. The line is given by the test whether it
    // calls at a stop, or by its stops.
    StopId next_hop(StopId destination, const std::function<bool(StopId)>& line_calls_at) const;
    StopId next_hop(StopId destination, std::span<const StopId> line_stops) const;
    // Lines calling here, in the order they joined; a line is listed once.
    // The network owns its lines; a stop keeps handles to them.
    const std::vector<std::weak_ptr<TransitLine>>& lines() const { return _lines; }
    bool has_line(const TransitLine* line) const;
    void add_line(const std::shared_ptr<TransitLine>& line);
    // Also forgets lines that are gone.
    void remove_line(const TransitLine* line);
    // Drops every link to other stops and lines (the scene closes).
    void clear_links();

    // ---- Operating states ----

    bool is_served() const { return !_destinations.empty(); }
    bool is_building(double now_minutes) const { return now_minutes < ready_at; }
    bool is_ruined() const { return condition < Balance::STOP_RUINED; }
    bool is_broken(double now_minutes) const { return broken_until > now_minutes; }
    bool is_upgrading() const { return upgrade_level > 0; }
    bool is_closed(double now_minutes) const {
        return is_building(now_minutes) || is_upgrading() || is_ruined();
    }
    bool out_of_service(double now_minutes) const {
        return is_closed(now_minutes) || is_broken(now_minutes);
    }

    // ---- Catchment ----

    static Ring ring_of(double distance, double radius);
    static double ring_weight(double distance, double radius) {
        return ring_of(distance, radius).weight;
    }
    // The stop as city life sees it.
    AccessStop access_stop() const { return {curb_point, radius, satisfaction, is_served()}; }

    // ---- Service clock and satisfaction (simulation seconds) ----

    void set_service_started(bool started, double now_sim);
    void reopen(double now_sim);
    void register_bus_visit(double now_sim, std::int64_t wanted, std::int64_t boarded);
    void register_arrival(bool lost);
    double expected_wait(double now_sim) const;
    void update_satisfaction(double now_sim, double dt_sim, double price_score_now);
    bool service_running() const { return _last_service >= 0.0; }
    double average_headway() const { return _average_headway; }
    double left_behind() const { return _left_behind; }
    double lost_share() const { return _lost; }

    // ---- Levels and upgrades (game minutes) ----

    static const Balance::StopLevelRow& level_info(std::int64_t level);
    static constexpr std::int64_t max_level() {
        return static_cast<std::int64_t>(Balance::STOP_LEVELS.size());
    }
    bool can_upgrade() const { return !is_ruined() && !is_upgrading() && level < max_level(); }
    double attraction_multiplier() const {
        return level_info(level).attraction * vehicle_attraction;
    }
    double satisfaction_bonus() const { return level_info(level).satisfaction; }
    double upgrade_minutes_left(double now_minutes) const;
    double upgrade_progress(double now_minutes) const;
    std::int64_t speedup_gold_cost(double now_minutes) const;
    std::int64_t speedup_diamond_cost(double now_minutes) const;

    // ---- Money and history ----

    // Money per month at the difficulty's cost multiplier.
    std::int64_t monthly_maintenance(double cost_multiplier) const;
    void update_maintenance_rate(double decline);
    void close_month(std::int64_t year, std::int64_t month);
    std::int64_t estimate_build_cost() const;
    std::int64_t demolition_cost(double cost_multiplier) const;

    // ---- Save record ----

    Json to_dict() const;
    // Reads the saved fields, placement included (dir_id, t, kind, radius),
    // without placing the stop. A record without "jitter" draws one from rng.
    void from_dict(const Json& record, Rng& rng);
    // Reads the record and places the stop on the road graph. False when the
    // saved direction is gone or lacks the stop's own lane: the network may
    // then drop the stop (it is still read and placed as well as it can be).
    bool from_dict(const Json& record, const RoadNetwork& roads, Rng& rng);

    // ---- Drawing state ----

    void set_selected(bool on);
    void set_show_catchment(bool on);
    // 0xAARRGGBB; 0 (transparent) when the stop is not on the selected line.
    void set_line_highlight(std::uint32_t argb);
    bool selected() const { return _selected; }
    bool show_catchment() const { return _show_catchment; }
    std::uint32_t line_highlight() const { return _line_highlight; }
    // Grows with every change of what the marker shows, apart from what the
    // clock alone moves on (construction, breakdowns, the upgrade ring) and
    // the road under it; a painter keeps the revision it drew and compares.
    std::uint64_t revision() const { return _revision; }
    // Whoever changes a public field the marker shows calls this.
    void mark_redraw() { ++_revision; }
    Vec2 platform_back() const { return _platform_back; }

    // ---- Record ----

    std::string stop_name;  // the road's name; the stop's title in messages
    std::string item_name;  // "Stop_<index>" once built
    StopKind kind = StopKind::BUS;
    int dir_id = 0;
    double t = 0.5;
    Vec2 curb_point;  // where vehicles halt; centre of the catchment
    Vec2 sign_point;  // the marker, beside the lane
    double radius = Balance::STOP_RADIUS;
    std::int64_t level = 1;
    // Written by the network every frame from the vehicles of its lines.
    double vehicle_bonus = 0.0;
    double vehicle_penalty = 0.0;
    double vehicle_attraction = 1.0;
    std::int64_t upgrade_level = 0;  // the level being built, 0 when no upgrade runs
    double upgrade_start = 0.0;      // game minutes
    double upgrade_end = 0.0;

    // Catchment figures (trips per day by ring) and spawn accumulators.
    std::array<double, 3> ring_home{};
    std::array<double, 3> ring_work{};
    double production_per_day = 0.0;
    double attraction_home = 0.0;
    double attraction_work = 0.0;
    double buildings_nearby = 0.0;  // weighted building count of the inner ring
    std::array<double, 3> spawn_home{};
    std::array<double, 3> spawn_work{};
    // Per ring, destination weights parallel to destinations().
    std::array<std::vector<float>, 3> weights_home;
    std::array<std::vector<float>, 3> weights_work;

    std::int64_t transfers_today = 0;
    double daily_transfers = 0.0;
    double satisfaction = Balance::SATISFACTION_START;
    double wait_score = 1.0;
    double crowding_score = 1.0;
    double price_score = 1.0;
    double daily_passengers = 0.0;
    std::int64_t build_cost = 0;
    double condition = 1.0;
    double broken_until = -1.0;  // game minutes
    double ready_at = 0.0;
    double build_started = 0.0;
    double maintenance_rate = Balance::STOP_MAINTENANCE_RATE_MIN;
    double maintenance_jitter = 0.5;
    std::int64_t month_passengers = 0;
    std::int64_t last_month_passengers = 0;
    std::vector<MonthPassengers> passenger_history;  // oldest first, at most 12
    std::int64_t boardings_today = 0;
    bool preview = false;

private:
    Counts::iterator _find(StopId destination);
    void _add(StopId destination, std::int64_t count);
    static std::int64_t _speedup_cost(double minutes_left, double hours_per_unit);

    const StopId _id = stop_id::next();
    Counts _waiting;
    std::int64_t _waiting_total = 0;  // kept in step with _waiting; asked for every new rider
    std::vector<StopLink> _destinations;
    std::unordered_set<StopId> _destination_set;
    std::unordered_map<StopId, StopId> _via;
    std::vector<std::weak_ptr<TransitLine>> _lines;

    double _average_headway = 0.0;
    double _last_service = -1.0;
    double _left_behind = 0.0;
    double _lost = 0.0;

    bool _selected = false;
    bool _show_catchment = false;
    std::uint32_t _line_highlight = 0;
    std::uint64_t _revision = 0;
    Vec2 _platform_back{-1.0, 0.0};
};
