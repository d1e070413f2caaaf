#pragma once

// The economy's kept records: one entry per closed month, the weekly output
// points, the bought wage research and the events that fired. Each record's
// save keys live in its own to_json and from_json, so the writer and the
// reader can never name a field differently.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "platform/json_fields.h"

// One closed month: the base rate after that month's decision and the mean
// market wage of each staff kind.
struct EconomyMonth {
    std::int64_t year = 0;
    std::int64_t month = 1;  // 1 ... 12
    double rate = 0.0;
    std::int64_t drivers = 0;
    std::int64_t workers = 0;
    std::int64_t mechanics = 0;

    // The wage of a kind of Balance::STAFF_KINDS; 0 for another kind.
    std::int64_t wage_of(std::string_view kind) const;
    void scale_wages(double factor);

    Json to_json() const;
    // Every field is normalised; a missing rate takes `default_rate`, and a
    // missing kind's wage follows the drivers' wage by the kind's factor.
    static EconomyMonth from_json(const Json& entry, double default_rate);
    bool operator==(const EconomyMonth&) const = default;
};

// A weekly point of the output index; the day counts from the game's start
// and is 0 or below for the warm-up year.
struct GdpWeek {
    std::int64_t day = 0;
    double gdp = 0.0;

    Json to_json() const;
    // None when the point holds no output value: it would have nothing to chart.
    static std::optional<GdpWeek> from_json(const Json& entry);
    bool operator==(const GdpWeek&) const = default;
};

// A bought look at the market wages, each rounded to a multiple of 1000.
struct WageResearch {
    double minutes = 0.0;  // the game minutes when it was bought
    std::int64_t drivers = 0;
    std::int64_t workers = 0;
    std::int64_t mechanics = 0;

    Json to_json() const;
    static WageResearch from_json(const Json& entry);
    bool operator==(const WageResearch&) const = default;
};

// An economy event that fired on a game day.
struct FiredEvent {
    std::int64_t day = 0;
    const Balance::EconomyEventRow* event = nullptr;  // a row of Balance::ECONOMY_EVENTS

    Json to_json() const;
    // None without a day or with an id this game does not know.
    static std::optional<FiredEvent> from_json(const Json& entry);
    bool operator==(const FiredEvent&) const = default;
};

template <class Record>
Json records_to_json(const std::vector<Record>& records) {
    Json out = Json::array();
    for (const Record& record : records) out.push_back(record.to_json());
    return out;
}
