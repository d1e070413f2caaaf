#pragma once

// Prices of the four kinds of energy the company buys. Each price follows a
// path drawn a month ahead, so the finance window can show a forecast; economy
// events bend that path over a few days, and every closed month keeps its mean
// prices for the charts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/energy_month.h"
#include "platform/json_fields.h"
#include "platform/rng.h"

class Energy {
public:
    static constexpr std::size_t KIND_COUNT = EnergyMonth::KIND_COUNT;
    // The finance window lists the kinds in this order.
    static constexpr std::array<std::string_view, KIND_COUNT> KINDS{"diesel", "petrol",
                                                                    "electricity", "gas"};
    // No price drops below this share of its base price.
    static constexpr double PRICE_FLOOR_SHARE = 0.3;

    // Every field below is indexed by the kind's position in KINDS.
    std::array<double, KIND_COUNT> prices{};             // today's price
    std::array<std::vector<double>, KIND_COUNT> future;  // next days, tomorrow first
    std::array<std::vector<double>, KIND_COUNT>
        forecast_error;                // one relative error per future day
    std::vector<EnergyMonth> history;  // oldest first
    Rng rng;

    Energy();

    static std::optional<std::size_t> kind_index(std::string_view kind);

    void reset(Rng& seed_source);
    void warm_up(int start_year, int start_month, double growth);

    static double base_price(std::string_view kind);  // 0 for a kind that is not in the table
    double price(std::string_view kind) const;        // today's price; 0 for an unknown kind
    double factor(
        std::string_view kind) const;          // today's price / base price; 1 for an unknown kind
    double factor_at(std::size_t kind) const;  // the same by position in KINDS
    static double target_price(std::string_view kind, double growth);

    void advance_day(double growth);
    void apply_event(const Balance::EconomyEventRow& event);
    double forecast_max(std::string_view kind) const;
    void close_month(int year, int month);

    std::int64_t month_samples() const { return _samples; }
    double month_sum(std::size_t kind) const { return _sums[kind]; }

    Json to_dict() const;
    void apply_dict(const Json& data);

private:
    std::array<double, KIND_COUNT> _sums{};
    std::int64_t _samples = 0;

    void _extend(std::size_t kind, double growth);
    void _clear_month();
    void _load_path(std::size_t kind, const Json& data);
};
