#pragma once

// Lenient readers for saved records. A save or profile may come from an older
// version or be edited by hand, so every field falls back to a default when
// it is missing, of the wrong type, not finite or out of range. Whole-number
// fields accept whole reals (2.0) because numbers may be written back as reals.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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
double read_real_in(const Json& rec, std::string_view key, double def, double lo, double hi);  // clamped
std::string read_text(const Json& rec, std::string_view key, std::string def);
bool read_bool(const Json& rec, std::string_view key, bool def);
const Json* read_record(const Json& rec, std::string_view key);  // nullptr unless an object
const Json* read_list(const Json& rec, std::string_view key);    // nullptr unless an array
std::vector<Json> read_records(const Json& rec, std::string_view key);  // list entries that are objects; non-list -> empty
std::string dump_json(const Json& v, bool tab_indented = false);  // compact, or one tab per level
