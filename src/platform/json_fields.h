#pragma once

// Lenient readers for saved records. A save or profile may come from an older
// version or be edited by hand, so every field falls back to a default when
// it is missing, of the wrong type, not finite or out of range. Whole-number
// fields accept whole reals (2.0) because numbers may be written back as reals.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Json = nlohmann::ordered_json;

std::optional<Json> parse_json(std::string_view text);  // no exceptions; nullopt when not JSON
// Integer, or a finite real within int64 range (truncated); else nullopt.
std::optional<std::int64_t> json_to_int(const Json& v);
std::optional<double> json_to_real(const Json& v);  // any finite number; else nullopt

// Readers on a record (a non-object record gives the defaults):
std::int64_t read_int(const Json& rec, std::string_view key, std::int64_t def);
std::int64_t read_int_in(const Json& rec, std::string_view key, std::int64_t def, std::int64_t lo,
                         std::int64_t hi);  // clamped
double read_real(const Json& rec, std::string_view key, double def);
double read_real_in(const Json& rec, std::string_view key, double def, double lo,
                    double hi);  // clamped
std::string read_text(const Json& rec, std::string_view key, std::string def);

// The ranges a loaded number is held to where later arithmetic on it could
// overflow: sums of money, counters that only ever grow, minutes turned into
// dates. Each lies far beyond anything a played game reaches, so a valid save
// reads exactly as it was written; only a damaged or hand-edited one is cut.
namespace SavedRange {
// Money, 10^15 in either sign.
inline constexpr std::int64_t MONEY = 1'000'000'000'000'000;
// Passengers, plates, vehicles, samples: 10^12.
inline constexpr std::int64_t COUNT = 1'000'000'000'000;
// Game minutes, some 19 000 years, in either sign.
inline constexpr double MINUTES = 1.0e10;
// MINUTES as whole days: day numbers and counters of days.
inline constexpr std::int64_t DAYS = 6'944'444;
}  // namespace SavedRange

// Readers held to those ranges (the default is held too): money to
// -MONEY ... MONEY, counts to 0 ... COUNT, days to -DAYS ... DAYS, minutes to
// -MINUTES ... MINUTES and fractions to 0 ... 1.
std::int64_t read_money(const Json& rec, std::string_view key, std::int64_t def);
std::int64_t read_count(const Json& rec, std::string_view key, std::int64_t def);
std::int64_t read_days(const Json& rec, std::string_view key, std::int64_t def);
double read_minutes(const Json& rec, std::string_view key, double def);
double read_fraction(const Json& rec, std::string_view key, double def);
// A list entry as a count (0 ... COUNT); none when it is no whole number.
std::optional<std::int64_t> json_to_count(const Json& v);
bool read_bool(const Json& rec, std::string_view key, bool def);
const Json* read_record(const Json& rec, std::string_view key);  // nullptr unless an object
const Json* read_list(const Json& rec, std::string_view key);    // nullptr unless an array
std::vector<Json> read_records(
    const Json& rec, std::string_view key);  // list entries that are objects; non-list -> empty
std::string dump_json(const Json& v, bool tab_indented = false);  // compact, or one tab per level
