/*
 * Turns JSON values into checked numbers, texts and lists without trusting their type. Each keyed
 * reader looks its value up through field, converts it, and falls back to the caller's default
 * when the lookup or the conversion fails. The ranged readers add a clamp on top, so a value out
 * of range is moved to the nearest bound and not replaced by the default. read_money, read_count
 * and the others like them only choose the bounds.
 */
#include "platform/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A double holds 2^63 exactly but not the int64 maximum, which would round up to it; hence the >=
// test in json_to_int.
constexpr double TWO_POW_63 = 9223372036854775808.0;

// The one lookup behind the readers: nullptr for a missing key as well as for a record that is no
// object. The pointer leads into rec.
const Json* field(const Json& rec, std::string_view key) {
    if (!rec.is_object()) return nullptr;
    auto it = rec.find(std::string(key));
    return it != rec.end() ? &*it : nullptr;
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
    // The last argument turns exceptions off; a syntax error then comes back as a discarded value.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

std::optional<std::int64_t> json_to_int(const Json& v) {
    // Unsigned goes first because is_number_integer is true for it as well, and a value above the
    // int64 maximum would then wrap to a negative one.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Converting a double outside the int64 range is undefined.
        if (!std::isfinite(d) || d >= TWO_POW_63 || d < -TWO_POW_63) return std::nullopt;
        // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> json_to_real(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::int64_t read_int(const Json& rec, std::string_view key, std::int64_t def) {
    const Json* v = field(rec, key);
    if (!v) return def;
    return json_to_int(*v).value_or(def);
}

std::int64_t read_int_in(const Json& rec, std::string_view key, std::int64_t def, std::int64_t lo,
                         std::int64_t hi) {
    // std::clamp is undefined when lo is above hi, so reversed bounds are put in order.
    if (lo > hi) std::swap(lo, hi);
    // The default passes through the clamp too: with def 50 and bounds 0 to 10, a missing key
    // gives 10.
    return std::clamp(read_int(rec, key, def), lo, hi);
}

double read_real(const Json& rec, std::string_view key, double def) {
    const Json* v = field(rec, key);
    if (!v) return def;
    return json_to_real(*v).value_or(def);
}

double read_real_in(const Json& rec, std::string_view key, double def, double lo, double hi) {
    if (lo > hi) std::swap(lo, hi);
    const double value = read_real(rec, key, def);
    if (std::isnan(value)) return value;  // only a NaN default can get here
    return std::clamp(value, lo, hi);
}

std::int64_t read_money(const Json& rec, std::string_view key, std::int64_t def) {
    return read_int_in(rec, key, std::clamp(def, -SavedRange::MONEY, SavedRange::MONEY),
                       -SavedRange::MONEY, SavedRange::MONEY);
}

std::int64_t read_count(const Json& rec, std::string_view key, std::int64_t def) {
    return read_int_in(rec, key, std::clamp<std::int64_t>(def, 0, SavedRange::COUNT), 0,
                       SavedRange::COUNT);
}

std::int64_t read_days(const Json& rec, std::string_view key, std::int64_t def) {
    return read_int_in(rec, key, std::clamp(def, -SavedRange::DAYS, SavedRange::DAYS),
                       -SavedRange::DAYS, SavedRange::DAYS);
}

double read_minutes(const Json& rec, std::string_view key, double def) {
    // A NaN or infinite default becomes 0 here, so the NaN branch of read_real_in is never reached
    // from this call.
    const double held =
        std::isfinite(def) ? std::clamp(def, -SavedRange::MINUTES, SavedRange::MINUTES) : 0.0;
    return read_real_in(rec, key, held, -SavedRange::MINUTES, SavedRange::MINUTES);
}

double read_fraction(const Json& rec, std::string_view key, double def) {
    const double held = std::isfinite(def) ? std::clamp(def, 0.0, 1.0) : 0.0;
    return read_real_in(rec, key, held, 0.0, 1.0);
}

std::optional<std::int64_t> json_to_count(const Json& v) {
    const std::optional<std::int64_t> whole = json_to_int(v);
    if (!whole) return std::nullopt;
    // A number out of range is still an answer: -5 gives 0. Only a value json_to_int cannot
    // convert gives nullopt.
    return std::clamp<std::int64_t>(*whole, 0, SavedRange::COUNT);
}

std::string read_text(const Json& rec, std::string_view key, std::string def) {
    const Json* v = field(rec, key);
    if (!v || !v->is_string()) return def;
    return v->get<std::string>();
}

bool read_bool(const Json& rec, std::string_view key, bool def) {
    const Json* v = field(rec, key);
    // No conversion from numbers or texts: 1 or "true" gives the default.
    if (!v || !v->is_boolean()) return def;
    return v->get<bool>();
}

// The result points into rec, so it is valid only while rec lives and is not changed.
const Json* read_record(const Json& rec, std::string_view key) {
    const Json* v = field(rec, key);
    return (v && v->is_object()) ? v : nullptr;
}

const Json* read_list(const Json& rec, std::string_view key) {
    const Json* v = field(rec, key);
    return (v && v->is_array()) ? v : nullptr;
}

std::vector<Json> read_records(const Json& rec, std::string_view key) {
    std::vector<Json> out;
    const Json* list = read_list(rec, key);
    if (!list) return out;
    // Entries are copied, so the result outlives rec. Others are skipped, so an index here may
    // differ from the index in the list.
    for (const Json& entry : *list)
        if (entry.is_object()) out.push_back(entry);
    return out;
}

std::string dump_json(const Json& v, bool tab_indented) {
    // Replace bad UTF-8 instead of throwing: a name typed by the player must
    // never make a save fail.
    return v.dump(tab_indented ? 1 : -1, tab_indented ? '\t' : ' ', false,
                  Json::error_handler_t::replace);
}
