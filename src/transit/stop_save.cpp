/*
 * Turns a stop into a JSON record and back, replacing missing values with defaults and holding
 * many of the others within a range. The shorter from_dict only fills the fields; the longer one
 * calls it first and then setup, which needs the direction, fraction and kind just read. Waiting
 * riders, destinations and lines are not part of the record.
 */
#include <algorithm>
#include <limits>

#include "platform/number_rules.h"
#include "platform/rng.h"
#include "roads/road_network.h"
#include "transit/stop.h"

namespace {

// Days in the month that a save without the last month's boardings is credited with.
constexpr double DAYS_PER_MONTH = 30.0;

}  // namespace

// The radius is left out because reading derives it from the kind.
Json Stop::to_dict() const {
    Json history = Json::array();
    for (const auto& entry : passenger_history) {
        history.push_back(
            Json{{"year", entry.year}, {"month", entry.month}, {"passengers", entry.passengers}});
    }
    Json record = Json::object();
    record["dir"] = dir_id;
    record["t"] = t;
    record["kind"] = static_cast<int>(kind);
    record["level"] = level;
    record["upgrade_level"] = upgrade_level;
    record["upgrade_start"] = upgrade_start;
    record["upgrade_end"] = upgrade_end;
    record["satisfaction"] = satisfaction;
    record["daily"] = daily_passengers;
    record["build_cost"] = build_cost;
    record["maintenance_rate"] = maintenance_rate;
    record["jitter"] = maintenance_jitter;
    record["month_passengers"] = month_passengers;
    record["last_month_passengers"] = last_month_passengers;
    record["passenger_history"] = std::move(history);
    record["condition"] = condition;
    record["broken_until"] = broken_until;
    record["ready_at"] = ready_at;
    record["build_started"] = build_started;
    return record;
}

void Stop::from_dict(const Json& record, Rng& rng) {
    // A direction id beyond what any road graph holds names no direction.
    const std::int64_t dir = read_int(record, "dir", 0);
    // Checked before narrowing, since a cast could wrap a large number onto a real direction. Both
    // -3 and a number above the int range become -1.
    dir_id = dir < 0 || dir > std::numeric_limits<int>::max() ? -1 : static_cast<int>(dir);
    t = read_fraction(record, "t", 0.5);
    kind = TransitTypes::stop_kind_from_number(read_int(record, "kind", 0)).value_or(StopKind::BUS);
    radius = kind == StopKind::TRAM ? Balance::TRAM_STOP_RADIUS : Balance::STOP_RADIUS;

    level = read_int_in(record, "level", 1, 1, max_level());
    // Only the level above can be under way; anything else would change the
    // level to a wrong one when the upgrade finishes.
    upgrade_level = read_int(record, "upgrade_level", 0);
    // Needs the level read above: a record at level 2 with upgrade_level 2 loads with no upgrade
    // running. A leftover value would keep the stop closed, as is_closed counts any upgrade.
    if (upgrade_level <= level || upgrade_level > max_level()) upgrade_level = 0;
    upgrade_start = read_minutes(record, "upgrade_start", 0.0);
    upgrade_end = read_minutes(record, "upgrade_end", 0.0);

    satisfaction = read_real_in(record, "satisfaction", Balance::SATISFACTION_START, 0.0, 1.0);
    daily_passengers =
        read_real_in(record, "daily", 0.0, 0.0, static_cast<double>(SavedRange::COUNT));
    build_cost = read_money(record, "build_cost", 0);
    // Rates outside what a district's decline and the jitter can give would
    // make the upkeep of one stop outgrow any company.
    maintenance_rate =
        read_real_in(record, "maintenance_rate", Balance::STOP_MAINTENANCE_RATE_MIN,
                     Balance::STOP_MAINTENANCE_RATE_MIN, Balance::STOP_MAINTENANCE_RATE_MAX);
    // A jitter that is present but cannot be read as a number counts as missing. The random draw
    // happens only then, so other records leave the generator untouched.
    const auto jitter = record.is_object() && record.contains("jitter")
                            ? json_to_real(record["jitter"])
                            : std::nullopt;
    maintenance_jitter = jitter ? std::clamp(*jitter, 0.0, 1.0) : rng.randf();

    month_passengers = read_count(record, "month_passengers", 0);
    // The fallback uses daily_passengers, which must therefore be read first: 12.5 a day gives 375
    // for the month.
    last_month_passengers = read_count(record, "last_month_passengers",
                                       round_half_away(daily_passengers * DAYS_PER_MONTH));
    // Cleared first, so that reading into a stop already in use does not append to its old months.
    passenger_history.clear();
    for (const Json& entry : read_records(record, "passenger_history")) {
        passenger_history.push_back({read_int(entry, "year", 0),
                                     read_int_in(entry, "month", 1, 1, 12),
                                     read_count(entry, "passengers", 0)});
    }
    // The oldest months stand in front, so the surplus is cut there: of 15 entries the first 3 go.
    if (passenger_history.size() > HISTORY_MONTHS) {
        passenger_history.erase(
            passenger_history.begin(),
            passenger_history.end() - static_cast<std::ptrdiff_t>(HISTORY_MONTHS));
    }

    condition = read_real_in(record, "condition", 1.0, 0.0, 1.0);
    // The default lies before minute 0, so is_broken is false for a stop without this entry.
    broken_until = read_minutes(record, "broken_until", -1.0);
    ready_at = read_minutes(record, "ready_at", 0.0);
    build_started = read_minutes(record, "build_started", 0.0);
    mark_redraw();
}

bool Stop::from_dict(const Json& record, const RoadNetwork& roads, Rng& rng) {
    from_dict(record, rng);
    const bool placed = setup(roads, dir_id, t, kind);
    // Setup also succeeds on a fallback lane, so the stop's own lane is asked for separately: a
    // tram stop whose track is gone is placed on the curb lane, yet the answer is false.
    return placed && lane(roads) != nullptr;
}
