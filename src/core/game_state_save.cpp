// News, the text forms of money, durations and dates, and the "state" save section.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/balance.h"
#include "core/economy_records.h"
#include "core/game_state.h"
#include "platform/number_rules.h"
#include "platform/text_format.h"
#include "platform/translation.h"

namespace {

constexpr std::size_t SATISFACTION_WEEKS_MAX = 26;

// Drops items from the front, so a list kept oldest first loses its oldest entries. A list at or
// below the limit is left alone.
template <class T>
void keep_last(std::vector<T>& items, std::size_t limit) {
    if (items.size() > limit)
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(limit));
}

}  // namespace

void GameState::add_news(NewsItem item) {
    // Overwrites whatever time the caller put in the item.
    item.minutes = game_minutes;
    news.push_back(std::move(item));
    keep_last(news, static_cast<std::size_t>(Balance::NEWS_MAX));
    // Trimming may have dropped an unread item, so the count is held to the number of items still
    // kept.
    unread_news = std::min<std::int64_t>(unread_news + 1, static_cast<std::int64_t>(news.size()));
}

void GameState::mark_news_read() { unread_news = 0; }

std::string GameState::format_money(std::int64_t amount) const { return formats().money(amount); }

std::string GameState::format_signed_money(std::int64_t amount) const {
    return formats().signed_money(amount);
}

std::string GameState::format_duration(double minutes) const {
    // Rounds up, so a started minute counts as a whole one: 59.5 becomes 60 and reads as one hour.
    // Infinite or NaN input becomes 0, and negative input is raised to 0 on the next line.
    const double whole = std::isfinite(minutes) ? std::ceil(minutes) : 0.0;
    const std::int64_t total = std::max<std::int64_t>(truncate_to_int(whole), 0);
    const std::int64_t days = total / 1440;
    const std::int64_t hours = (total % 1440) / 60;
    if (days > 0) {
        // Only the two largest units are shown: 1501 minutes read as 1 day and 1 hour, and the
        // last minute is dropped.
        return hours > 0 ? trf("TIME_DAYS_HOURS", days, hours) : trf("TIME_DAYS", days);
    }
    if (hours > 0) return trf("TIME_HOURS", hours);
    // Even a duration of 0 reads as one minute.
    return trf("TIME_MINUTES", std::max<std::int64_t>(total, 1));
}

std::string GameState::format_date_at(double minutes) const {
    // Held to the range a save can bring back, so a date far off still reads
    // as a date instead of wrapping round the 64-bit seconds.
    const double held = std::isfinite(minutes)
                            ? std::clamp(minutes, -SavedRange::MINUTES, SavedRange::MINUTES)
                            : 0.0;
    // Both terms are in seconds: the start of the game plus the whole game minutes times 60.
    return formats().date(date_from_unix(_start_unix + truncate_to_int(held) * 60));
}

std::string GameState::format_clock() const {
    const DateTime date = get_date();
    // The integer division cuts the minutes down to tens, so 14:37 shows as 14:30.
    return format("%s %02d:%02d", format_date_at(game_minutes), date.hour, date.minute / 10 * 10);
}

std::string GameState::month_name(std::int64_t month) const { return formats().month_name(month); }

// The keys here must match those read by apply_dict and its helpers. Gold and diamonds are absent
// because they live in the profile, and the _last_* markers because _restart_clock_bookkeeping
// sets them again after a load.
Json GameState::to_dict() const {
    Json out = Json::object();
    out["difficulty"] = difficulty;
    out["mode"] = mode;
    out["mission"] = mission_id;
    out["money"] = money;
    out["game_minutes"] = game_minutes;
    out["sim_seconds"] = sim_seconds;
    out["passengers_delivered"] = passengers_delivered;
    out["ticket_price"] = ticket_price;
    out["pass_price"] = pass_price;
    out["banking"] = banking.to_dict();
    out["negative_months"] = negative_months;
    out["bankrupt"] = is_bankrupt;
    out["satisfaction"] = satisfaction;
    out["pass_trip_carry"] = _pass_trip_carry;
    out["pass_income_carry"] = _pass_income_carry;
    out["current_month"] = current_month->to_dict();
    Json months = Json::array();
    for (const auto& record : history) months.push_back(record->to_dict());
    out["history"] = months;
    out["economy"] = economy.to_dict();
    out["news"] = records_to_json(news);
    out["unread_news"] = unread_news;
    out["satisfaction_weeks"] = records_to_json(satisfaction_weeks);
    out["week_sum"] = _week_sum;
    out["week_samples"] = _week_samples;
    out["fare_parts"] = records_to_json(fare_parts);
    out["fare_band_offset"] = fare_band_offset;
    return out;
}

void GameState::apply_dict(const Json& input) {
    // Anything but an object is read as an empty one, so each field below takes its fallback.
    // Binding to a const reference keeps the temporary alive to the end of the function.
    const Json& data = input.is_object() ? input : Json::object();
    difficulty = read_int_in(data, "difficulty", Balance::DIFFICULTY_NORMAL, 0, 2);
    mode = read_text(data, "mode", "free");
    mission_id = read_text(data, "mission", "");
    // Money, game_minutes, the prices and the fare band offset fall back to the values already
    // held, not to fixed defaults, so what the state held before the load matters when a key is
    // missing.
    money = read_money(data, "money", money);
    game_minutes = read_real_in(data, "game_minutes", game_minutes, 0.0, SavedRange::MINUTES);
    sim_seconds = read_real_in(data, "sim_seconds", 0.0, 0.0, SavedRange::MINUTES);
    passengers_delivered = read_count(data, "passengers_delivered", 0);
    _apply_prices(data);
    negative_months = read_count(data, "negative_months", 0);
    is_bankrupt = read_bool(data, "bankrupt", false);
    // The lower bound is -1 rather than 0 so that the starting value of -1 survives a save and a
    // load.
    satisfaction = read_real_in(data, "satisfaction", -1.0, -1.0, 1.0);
    _pass_trip_carry = read_real_in(data, "pass_trip_carry", 0.0, 0.0, 1.0);
    _pass_income_carry = read_real_in(data, "pass_income_carry", 0.0, 0.0, 1.0);
    _apply_ledger(data);
    // The economy is given the year and month of the loaded clock, so game_minutes has to be read
    // before this point.
    const DateTime clock = get_date();
    if (const Json* record = read_record(data, "economy")) {
        economy.apply_dict(*record, static_cast<int>(clock.year), clock.month);
    }
    if (const Json* record = read_record(data, "banking")) {
        banking.apply_dict(*record);
    } else {
        // A save without a banking record may hold its debt as a plain "loan" number, which
        // to_dict doesn't write. Without that key the loan is 0.
        banking.apply_legacy_loan(read_int(data, "loan", 0));
    }
    _apply_news(data);
    _restart_clock_bookkeeping();
    // Comes last so that listeners find every part of the state already loaded when the signals
    // reach them.
    _emit_all_after_load();
}

void GameState::_apply_prices(const Json& data) {
    // Loaded prices are kept where they were set, but never outside the allowed range.
    ticket_price = std::clamp(read_int(data, "ticket_price", ticket_price),
                              Balance::TICKET_PRICE_MIN, Balance::TICKET_PRICE_MAX);
    pass_price = std::clamp(read_int(data, "pass_price", pass_price), Balance::PASS_PRICE_MIN,
                            Balance::PASS_PRICE_MAX);
    fare_parts.clear();
    // Entries that FarePart can't read are skipped; the others keep their order.
    for (const Json& entry : read_records(data, "fare_parts"))
        if (auto part = FarePart::from_json(entry)) fare_parts.push_back(*part);
    // The offset stays 5 away from both ends of the band because fare_band rounds the low end to a
    // multiple of 10, which can move it by up to 5. The rounded acceptable price therefore still
    // falls inside the band.
    fare_band_offset =
        read_int_in(data, "fare_band_offset", fare_band_offset, 5, Balance::FARE_BAND_WIDTH - 5);
}

void GameState::_apply_ledger(const Json& data) {
    // Without a record the current month stays as it was, so the pointer isn't cleared; the
    // history below is emptied in any case.
    if (const Json* record = read_record(data, "current_month")) {
        current_month = MonthRecord::from_dict(*record);
    }
    history.clear();
    for (const Json& record : read_records(data, "history"))
        history.push_back(MonthRecord::from_dict(record));
    // Relies on the saved order being oldest first, so the newest months remain.
    keep_last(history, HISTORY_LENGTH);
}

void GameState::_apply_news(const Json& data) {
    news.clear();
    for (const Json& item : read_records(data, "news")) news.push_back(NewsItem::from_json(item));
    keep_last(news, static_cast<std::size_t>(Balance::NEWS_MAX));
    // Read after the trim, because the limit is the number of items that were kept.
    unread_news = read_int_in(data, "unread_news", 0, 0, static_cast<std::int64_t>(news.size()));
    satisfaction_weeks.clear();
    for (const Json& entry : read_records(data, "satisfaction_weeks"))
        satisfaction_weeks.push_back(SatisfactionWeek::from_json(entry));
    keep_last(satisfaction_weeks, SATISFACTION_WEEKS_MAX);
    _week_sum = read_real(data, "week_sum", 0.0);
    _week_samples = read_count(data, "week_samples", 0);
}

void GameState::_restart_clock_bookkeeping() {
    // The day and hour markers are taken from the loaded clock, so game_minutes must already be
    // set; 125 minutes give hour 2. The time signal marker goes back to its initial -1.
    _last_economy_day = get_days_elapsed();
    _last_time_signal = -1;
    _last_sampled_hour = truncate_to_int(game_minutes / 60.0);
}

// Announces the values that listeners may show after a load. The time scale isn't among them
// because apply_dict doesn't change it.
void GameState::_emit_all_after_load() {
    money_changed.emit(money);
    time_changed.emit(game_minutes);
    loan_changed.emit(loan());
    premium_changed.emit();
}
