#pragma once

// One group of the transport company's employees: the drivers, the workers who
// keep stops, track and wire in shape, or the mechanics of the depots.
//
// A group knows how many people it employs, who is still in training, their
// wage and their mood, and runs its own life over game time: the mood follows
// the wage against the market and the workload, unhappy people quit, and a
// group whose mood sinks under its strike threshold warns and then strikes.
// What the group is needed for (vehicles, upkeep, repairs) is the network's
// business; it hands the need in with every step.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/signal.h"

class GameState;

// The three groups of employees, in their fixed order: the staff window's
// tabs and charts and the economy's wage figures follow it.
enum class StaffKind { DRIVERS, WORKERS, MECHANICS };
inline constexpr std::array<StaffKind, 3> ALL_STAFF_KINDS = {StaffKind::DRIVERS, StaffKind::WORKERS,
                                                             StaffKind::MECHANICS};

// The group's id ("drivers", "workers", "mechanics"): its name in the save, in
// the economy's wage figures and, in capitals, at the end of its caption keys.
constexpr std::string_view staff_kind_id(StaffKind kind) {
    return Balance::STAFF_KINDS[static_cast<std::size_t>(kind)];
}
// Nothing for an id that names no group.
std::optional<StaffKind> staff_kind_of(std::string_view id);
// A caption or message key of the kind: the prefix and the id in capitals
// ("HR_TAB_" and the drivers give "HR_TAB_DRIVERS").
std::string staff_key(std::string_view prefix, StaffKind kind);

// The averages of one closed month, for the staff window's charts.
struct StaffMonth {
    std::int64_t year = 0;
    std::int64_t month = 1;
    std::int64_t wage = 0;
    double satisfaction = 0.0;
    bool operator==(const StaffMonth&) const = default;
};

class Staff {
public:
    // Far beyond any real company; keeps count × wage well inside 64 bits when
    // a save has been tampered with.
    static constexpr std::int64_t COUNT_MAX = 1'000'000;
    // Quit times are kept this long for the staff window's figures.
    static constexpr double QUIT_MEMORY_MINUTES = 60.0 * 1440.0;
    // How far above the strike threshold the mood must climb to withdraw a warning.
    static constexpr double WARNING_HYSTERESIS = 0.1;

    Signal<> strike_warning;
    Signal<> strike_started;
    Signal<> strike_ended;
    Signal<std::int64_t> quit;  // how many quit in one step

    StaffKind kind = StaffKind::DRIVERS;
    std::int64_t count = 0;           // employed, trainees included
    std::vector<double> onboarding;   // per trainee: game minute at which they start work
    std::int64_t wage = 0;            // monthly wage per person
    double satisfaction = 0.0;        // mood, 0 to 1
    double strike_until = -1.0;       // game minute the running strike ends; negative: none
    std::int64_t strikes = 0;         // strikes begun so far
    std::vector<double> quits;        // game minute of each quit, oldest first
    std::vector<StaffMonth> history;  // one entry per closed month, at most HISTORY_MAX
    Rng rng;                          // draws for quitting; not saved

    static constexpr std::size_t HISTORY_MAX = 24;

    // The state gives the market wage and the clock; without one the group
    // compares with the starting market and takes minute 0 as "now".
    explicit Staff(StaffKind kind = StaffKind::DRIVERS, const GameState* state = nullptr);
    Staff(const Staff&) = delete;
    Staff& operator=(const Staff&) = delete;

    void set_game_state(const GameState* state) { _state = state; }

    static std::int64_t needed(std::int64_t vehicles);  // drivers for that many vehicles
    double market() const;
    std::int64_t active() const;
    bool is_on_strike() const { return strike_until >= 0.0; }
    bool is_warning() const { return _warned_at >= 0.0 && !is_on_strike(); }
    bool is_short(std::int64_t need) const { return active() < need; }

    // now < 0 means the current game minute.
    void hire(std::int64_t amount, double now = -1.0);
    void fire(std::int64_t amount);
    void set_wage(std::int64_t value);
    std::int64_t monthly_wages() const;
    std::int64_t running_allowed() const;

    double wage_ratio(std::int64_t need) const;
    double target_satisfaction(std::int64_t need) const;
    double strike_threshold() const;
    static double quit_rate_per_year(double mood);
    std::int64_t recent_quits(double now, double days = 30.0) const;

    // One step of the group's life over `days` game days; answers how many quit.
    std::int64_t advance(double days, std::int64_t need, double now);
    void close_month(std::int64_t year, std::int64_t month);

    Json to_dict() const;
    void apply_dict(const Json& data);

    // The value itself when it is a list, else an empty list.
    static const Json& _list(const Json& value);

    double warned_at() const { return _warned_at; }
    double calm_until() const { return _calm_until; }
    double wage_memory() const { return _wage_memory; }

private:
    const GameState* _state = nullptr;
    double _warned_at = -1.0;
    double _calm_until = 0.0;
    double _wage_memory = 1.0;
    double _month_wage = 0.0;
    double _month_satisfaction = 0.0;
    double _month_weight = 0.0;

    double _now() const;
    double _current_ratio() const;
    std::int64_t _draw_quits(double days, std::int64_t need, double now);
    void _run_strike_machine(std::int64_t need, double now);
    void _end_strike(double now);
    static std::vector<double> _read_minutes(const Json& data, std::string_view key);
};
