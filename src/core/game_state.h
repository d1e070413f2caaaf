#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/banking.h"
#include "core/economy.h"
#include "core/fare_part.h"
#include "core/month_record.h"
#include "core/news_item.h"
#include "core/satisfaction_week.h"
#include "core/start_request.h"
#include "platform/calendar.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/signal.h"

class Profile;

// The game being played: clock, money and ledger, prices and fares, news, the
// premium wallet, and the economy and banks stepped with the clock. One instance
// lives for the whole run; every new or loaded game re-initialises it.
class GameState {
public:
    static constexpr std::size_t HISTORY_LENGTH = 12;

    Signal<std::int64_t> money_changed;
    Signal<double> time_changed;
    Signal<double> time_scale_changed;
    Signal<std::int64_t> loan_changed;
    Signal<MonthRecordPtr> month_ended;
    Signal<> bankrupt;
    Signal<> premium_changed;
    Signal<const Balance::EconomyEventRow&> economy_event;

    std::int64_t money = 0;
    std::int64_t difficulty = 1;
    std::string mode = "free";
    std::string mission_id;
    StartRequest start_request;  // not saved: taken by the next scene
    double game_minutes = 0.0;
    double sim_seconds = 0.0;
    double time_scale = 1.0;
    std::int64_t passengers_delivered = 0;
    std::int64_t ticket_price = 0;
    std::vector<FarePart> fare_parts;
    std::int64_t fare_band_offset = 25;
    std::int64_t pass_price = 0;
    std::int64_t negative_months = 0;
    bool is_bankrupt = false;
    double satisfaction = -1.0;
    MonthRecordPtr current_month;
    std::vector<MonthRecordPtr> history;
    Economy economy;
    Banking banking;
    std::vector<NewsItem> news;  // oldest first
    std::int64_t unread_news = 0;
    std::vector<SatisfactionWeek> satisfaction_weeks;
    double _week_sum = 0.0;
    std::int64_t _week_samples = 0;
    std::int64_t _start_unix = 0;
    std::int64_t _last_time_signal = -1;
    std::int64_t _last_sampled_hour = -1;
    std::int64_t _last_economy_day = 0;
    double _pass_trip_carry = 0.0;
    double _pass_income_carry = 0.0;

    // Connects the economy and the banks and runs a default reset, so a valid
    // game state exists before any game starts. The profile outlives the state.
    explicit GameState(Profile& profile);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Clock and money
    void reset(std::int64_t new_difficulty = 1, std::int64_t start_money = -1);
    void set_time_scale(double value);
    void advance_time(double dt);
    bool can_afford(std::int64_t amount) const;
    bool spend(std::int64_t amount, std::string_view category);
    void charge(std::int64_t amount, std::string_view category, std::string_view detail = {});
    void earn(std::int64_t amount, std::string_view category);
    DateTime get_date() const;
    std::int64_t get_days_elapsed() const;
    static double minutes_at_date(std::int64_t year, std::int64_t month, std::int64_t day = 1);
    std::int64_t loan() const;

    // Premium wallet, loan money, research and costs
    std::int64_t gold() const;
    std::int64_t diamonds() const;
    void add_gold(std::int64_t amount);
    void add_diamonds(std::int64_t amount);
    bool spend_gold(std::int64_t amount);
    bool spend_diamonds(std::int64_t amount);
    bool exchange_gold_tier(std::int64_t tier);
    bool exchange_diamond_tier(std::int64_t tier);
    void receive_loan(std::int64_t amount);
    void pay_loan_principal(std::int64_t amount);
    double market_wage(std::string_view kind = "drivers") const;
    std::optional<WageResearch> buy_research();  // none when the money is short
    double cost_multiplier() const;

    // Prices, fare bands and fare collection
    void set_ticket_price(std::int64_t price);
    void set_pass_price(std::int64_t price);
    double acceptable_price() const;
    double acceptable_pass_price() const;
    double pass_share() const;
    double price_demand_multiplier() const;
    double price_satisfaction() const;
    std::pair<std::int64_t, std::int64_t> fare_band() const;
    std::pair<std::int64_t, std::int64_t> pass_band() const;
    std::int64_t collect_fares(std::int64_t passengers, bool ticket_only = false);

    // News, formatting and the "state" save section
    void add_news(NewsItem item);  // dated with the clock of now
    void mark_news_read();
    std::string format_money(std::int64_t amount) const;
    std::string format_signed_money(std::int64_t amount) const;
    std::string format_duration(double minutes) const;
    std::string format_date_at(double minutes) const;
    std::string format_clock() const;
    std::string month_name(std::int64_t month) const;
    Json to_dict() const;
    void apply_dict(const Json& data);

private:
    Profile& _profile;
    Connection _economy_news;
    Connection _bank_news;
    Connection _bank_loans;
    Connection _economy_events;
    Rng _fare_rng;  // the fare band's monthly offset

    void _end_month(const DateTime& date);
    void _sample_hour();
    void _draw_fare_band_offset();
    void _restart_clock_bookkeeping();
    void _emit_all_after_load();
    void _apply_prices(const Json& data);
    void _apply_ledger(const Json& data);
    void _apply_news(const Json& data);
};
