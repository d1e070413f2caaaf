#pragma once

// The small macro-economy behind wages, fares and loans: an output index with
// a business cycle, yearly growth, the central base rate, the market wage level
// with a little spread between staff kinds, random economy events, and the
// energy prices. A new game simulates a quiet year before the start so the
// charts already hold that year on the first day.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/economy_records.h"
#include "core/energy.h"
#include "core/news_item.h"
#include "platform/json_fields.h"
#include "platform/locale_format.h"
#include "platform/rng.h"
#include "platform/signal.h"

class Economy {
public:
    // The wage level never sinks below this, however many shocks hit it.
    static constexpr double LEVEL_MIN = 1000.0;
    // Bounds of yearly growth; far outside anything the cycle and the events
    // reach, they keep the daily compounding finite.
    static constexpr double GROWTH_MIN = -0.5;
    static constexpr double GROWTH_MAX = 0.5;
    static constexpr std::size_t HISTORY_MAX = 2 * Balance::ECONOMY_HISTORY_MONTHS;
    static constexpr std::size_t RESEARCH_MAX = 12;
    static constexpr std::size_t EVENTS_MAX = 30;

    struct KindSpread {
        double workers = 0.0;
        double mechanics = 0.0;
        bool operator==(const KindSpread&) const = default;
    };

    Signal<const Balance::EconomyEventRow&> event_happened;
    Signal<const NewsItem&> news;  // for the game's news list

    double level = static_cast<double>(Balance::MARKET_WAGE_START);
    KindSpread kind_spread;
    double gdp = Balance::GDP_START;
    double growth = Balance::GDP_GROWTH_BASE;
    double base_rate = Balance::RATE_NEUTRAL;
    // Every list is oldest first.
    std::vector<EconomyMonth> history;
    std::vector<GdpWeek> gdp_weeks;
    std::vector<WageResearch> research;
    std::vector<FiredEvent> events;
    Energy energy;
    Rng rng;

    Economy();
    Economy(const Economy&) = delete;
    Economy& operator=(const Economy&) = delete;

    void reset(int start_year, int start_month);
    void advance_day();
    void close_month(int year, int month);

    double market_wage_of(std::string_view kind) const;
    double market_wage(std::string_view kind) const { return market_wage_of(kind); }
    double rate_target() const;
    void trigger_event(const Balance::EconomyEventRow& event);

    std::int64_t last_published(std::string_view kind = "drivers") const;
    WageResearch do_research(double game_minutes);
    std::optional<WageResearch> last_research() const;  // none before the first research
    double gdp_change_year() const;
    static std::string format_rate(double rate);  // in the table's language
    static std::string format_rate(double rate, const LocaleFormat& format);
    double petrol_price_factor() const;

    Json to_dict() const;
    // The clock date is the loaded game's; it dates the warm-up of an older
    // record and of a missing energy section.
    void apply_dict(const Json& data, int clock_year, int clock_month);

    std::int64_t days() const { return _days; }
    double wage_trend() const { return _wage_trend; }
    double cycle_phase() const { return _cycle_phase; }
    double cycle_years() const { return _cycle_years; }
    double event_growth() const { return _event_growth; }
    double event_rate() const { return _event_rate; }
    double month_sum(std::string_view kind) const;
    std::int64_t month_samples() const { return _month_samples; }

private:
    std::int64_t _days = 0;
    double _wage_trend = static_cast<double>(Balance::MARKET_WAGE_START);
    double _cycle_phase = 0.0;
    double _cycle_years = 6.0;
    double _event_growth = 0.0;
    double _event_rate = 0.0;
    std::array<double, Balance::STAFF_KINDS.size()> _month_sums{};  // by position in STAFF_KINDS
    std::int64_t _month_samples = 0;
    bool _quiet = false;

    void _set_start_state();
    void _warm_up(int start_year, int start_month);
    void _rescale_after_warm_up();
    void _advance_cycle();
    void _advance_wages();
    void _maybe_fire_event();
    void _clear_month();
    void _apply_legacy(const Json& data, int clock_year, int clock_month);
    void _apply_scalars(const Json& data);
    void _apply_month_sums(const Json& data);
    void _apply_lists(const Json& data);
    void _apply_history(const std::vector<Json>& entries);
};
