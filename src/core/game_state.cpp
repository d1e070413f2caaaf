/*
 * Keeps the company's money, clock and monthly books, and drives the economy and the banks from
 * frame time. Advancing time first steps the economy and the banks through the days that passed,
 * then closes the month if the date has left it, and then samples satisfaction, so that sample
 * lands in the new month. Charging and earning change the money, book the amount in the current
 * month and announce the new balance.
 */
#include "core/game_state.h"

#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/profile.h"
#include "platform/number_rules.h"

namespace {

std::int64_t start_unix() {
    return unix_from_date(Balance::START_YEAR, static_cast<int>(Balance::START_MONTH),
                          static_cast<int>(Balance::START_DAY));
}

}  // namespace

GameState::GameState(Profile& profile) : banking(*this), _profile(profile) {
    _economy_news = economy.news.connect([this](const NewsItem& item) { add_news(item); });
    _bank_news = banking.news.connect([this](const NewsItem& item) { add_news(item); });
    _bank_loans = banking.loans_changed.connect([this]() { loan_changed.emit(loan()); });
    _economy_events = economy.event_happened.connect(
        [this](const Balance::EconomyEventRow& event) { economy_event.emit(event); });
    // Runs after the signals are connected, so whatever the economy or the banks announce during
    // the reset is already heard.
    reset();
}

void GameState::reset(std::int64_t new_difficulty, std::int64_t start_money) {
    difficulty = std::clamp<std::int64_t>(new_difficulty, 0, 2);
    mode = "free";
    mission_id.clear();
    // A negative sum asks for the difficulty's own starting money; 0 is a real choice and starts
    // the game with nothing.
    money = start_money >= 0 ? start_money : Balance::DIFFICULTIES[difficulty].start_money;
    game_minutes = static_cast<double>(Balance::START_MINUTE);
    sim_seconds = 0.0;
    time_scale = 1.0;
    passengers_delivered = 0;
    ticket_price = Balance::TICKET_PRICE_DEFAULT;
    fare_parts.clear();
    pass_price = Balance::PASS_PRICE_DEFAULT;
    _pass_trip_carry = 0.0;
    _pass_income_carry = 0.0;
    negative_months = 0;
    is_bankrupt = false;
    // A negative value means there is no rating yet, and the hourly sampling skips it.
    satisfaction = -1.0;
    _start_unix = start_unix();
    const DateTime date = get_date();
    current_month = std::make_shared<MonthRecord>(date.year, date.month);
    history.clear();
    news.clear();
    satisfaction_weeks.clear();
    unread_news = 0;
    _week_sum = 0.0;
    _week_samples = 0;
    economy.reset(static_cast<int>(Balance::START_YEAR), static_cast<int>(Balance::START_MONTH));
    banking.reset();
    // Seeded after the economy and the banks, so they draw the seeds they
    // always drew and a fixed seed source gives each the same game.
    _fare_rng.randomize();
    _draw_fare_band_offset();
    _last_economy_day = get_days_elapsed();
    // No running clock gives slot or hour -1, so the first advance sends the time signal and takes
    // a sample.
    _last_time_signal = -1;
    _last_sampled_hour = -1;
    money_changed.emit(money);
    time_changed.emit(game_minutes);
    time_scale_changed.emit(time_scale);
    loan_changed.emit(loan());
    premium_changed.emit();
}

void GameState::set_time_scale(double value) {
    time_scale = value;
    time_scale_changed.emit(value);
}

void GameState::advance_time(double dt) {
    // A broken frame time must never poison the clock for the rest of the game.
    if (!std::isfinite(dt) || dt <= 0.0) return;
    sim_seconds += dt;
    game_minutes += dt * Balance::GAME_MINUTES_PER_SECOND;

    const std::int64_t days = get_days_elapsed();
    // Steps day by day, so a long frame skips none: going from day 3 to day 5 runs both updates
    // twice.
    while (_last_economy_day < days) {
        ++_last_economy_day;
        economy.advance_day();
        banking.advance_day();
    }

    const DateTime date = get_date();
    if (date.month != current_month->month || date.year != current_month->year) _end_month(date);

    _sample_hour();

    const std::int64_t slot = truncate_to_int(game_minutes / 10.0);
    // Limits the signal to once per ten game minutes: 600 and 609 share slot 60, and 610 opens
    // slot 61.
    if (slot != _last_time_signal) {
        _last_time_signal = slot;
        time_changed.emit(game_minutes);
    }
}

void GameState::_sample_hour() {
    const std::int64_t hour = truncate_to_int(game_minutes / 60.0);
    if (hour == _last_sampled_hour) return;
    _last_sampled_hour = hour;
    if (satisfaction >= 0.0) {
        current_month->sample_satisfaction(satisfaction);
        _week_sum += satisfaction;
        ++_week_samples;
    }
    const std::int64_t day = get_days_elapsed();
    // A week closes in the midnight hour of every seventh elapsed day, and only with samples to
    // average, which also rules out a division by zero.
    if (hour % 24 == 0 && day > 0 && day % 7 == 0 && _week_samples > 0) {
        satisfaction_weeks.push_back({day, _week_sum / static_cast<double>(_week_samples)});
        while (satisfaction_weeks.size() > 26) satisfaction_weeks.erase(satisfaction_weeks.begin());
        _week_sum = 0.0;
        _week_samples = 0;
    }
}

void GameState::_end_month(const DateTime& date) {
    // This shared pointer keeps the closed record alive for the signal below, after current_month
    // has moved on.
    MonthRecordPtr finished = current_month;
    economy.close_month(static_cast<int>(finished->year), static_cast<int>(finished->month));
    history.push_back(finished);
    while (history.size() > HISTORY_LENGTH) history.erase(history.begin());
    // Replaced before the instalments are paid, so charges made from here on are booked in the new
    // month.
    current_month = std::make_shared<MonthRecord>(date.year, date.month);
    _draw_fare_band_offset();
    banking.pay_installments();
    banking.start_month();
    // Judged after the instalments, so a payment that pushes the money below zero counts at once.
    // One month end at 0 or more clears the streak.
    negative_months = money < 0 ? negative_months + 1 : 0;
    month_ended.emit(finished);
    // The flag lets the bankruptcy signal fire once, although the streak may go on growing.
    if (negative_months >= Balance::BANKRUPTCY_MONTHS && !is_bankrupt) {
        is_bankrupt = true;
        set_time_scale(0.0);
        bankrupt.emit();
    }
}

void GameState::_draw_fare_band_offset() {
    // Keeps the offset at least 5 away from both ends of the band: a width of 20 gives 5 to 15.
    fare_band_offset = _fare_rng.randi_range(5, Balance::FARE_BAND_WIDTH - 5);
}

bool GameState::can_afford(std::int64_t amount) const { return money >= amount; }

bool GameState::spend(std::int64_t amount, std::string_view category) {
    if (!can_afford(amount)) return false;
    charge(amount, category);
    return true;
}

// Unlike spend, this does not check the balance, so the money can go below zero. Amounts of 0 or
// less are ignored and cannot act as income.
void GameState::charge(std::int64_t amount, std::string_view category, std::string_view detail) {
    if (amount <= 0) return;
    money -= amount;
    current_month->add_expense(category, amount);
    if (!detail.empty()) current_month->add_detail(category, detail, amount);
    money_changed.emit(money);
}

void GameState::earn(std::int64_t amount, std::string_view category) {
    if (amount <= 0) return;
    money += amount;
    current_month->add_income(category, amount);
    money_changed.emit(money);
}

DateTime GameState::get_date() const {
    return date_from_unix(_start_unix + truncate_to_int(game_minutes) * 60);
}

std::int64_t GameState::get_days_elapsed() const {
    // Days are full 24-hour spans from the starting minute, so the count rises at that time of day
    // and not at midnight. With a start at minute 360, minute 1799 is still day 0 and minute 1800
    // is day 1.
    return truncate_to_int((game_minutes - static_cast<double>(Balance::START_MINUTE)) / 1440.0);
}

double GameState::minutes_at_date(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Accepts months outside 1 to 12 and carries them into the year: month 14 of 2000 becomes
    // February 2001, and month 0 becomes December 1999. The result is on the scale of
    // game_minutes, which counts from midnight of the start date.
    const std::int64_t y = year + floor_div(month - 1, 12);
    const int m = static_cast<int>(pos_mod(month - 1, 12) + 1);
    const std::int64_t seconds = unix_from_date(y, m, static_cast<int>(day)) - start_unix();
    return static_cast<double>(seconds / 60);
}

std::int64_t GameState::loan() const { return banking.total_balance(); }
