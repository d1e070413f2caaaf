// Every translation key the game uses has a text in both languages, and the two texts of a key
// ask for the same arguments in the same order.
//
// The keys are found where the game writes them, not listed here:
//  - every string literal of src/ shaped like a key (upper snake case with at least one
//    underscore), wherever it stands: in a tr()/trf() call, a table of keys, a refusal reason or a
//    news record; the ids of the catalogues, which share the shape, are left out;
//  - a one-word literal passed straight to tr() or trf();
//  - the fields the catalogues document as translation keys (read from the tables themselves);
//  - the families built from ids at run time ("BANK_" + a bank id, "NEWS_%s_SHORT" with an
//    event id, ...): the literal the sources build them from names the family, and the family's
//    keys come from the catalogue the code takes its ids from;
//  - the growth messages of the maps in assets/maps.
// A family literal that this file does not know how to expand fails the test, so a new family
// is expanded here on the day it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/balance.h"
#include "core/missions.h"
#include "map/map_file.h"
#include "platform/calendar.h"
#include "platform/file_io.h"
#include "platform/json_fields.h"
#include "platform/text_format.h"
#include "transit/transit_network.h"
#include "ui/hud/status_dock.h"
#include "ui/windows/finance_view.h"
#include "ui/windows/staff_window.h"

namespace {

namespace fs = std::filesystem;

const fs::path ASSET_DIR = TEST_SOURCE_ASSET_DIR;
const fs::path SOURCE_DIR = ASSET_DIR.parent_path() / "src";
const std::vector<std::string> LANGUAGES = {"en", "hu"};

// ---- Reading the sources --------------------------------------------------------------------

struct Literal {
    std::string text;        // between the quotes, escapes as written
    std::size_t offset = 0;  // of the opening quote
};

// A source text with its comments and the insides of its literals blanked, so that brackets
// and commas are counted only where they are code. Offsets are those of the original text.
struct SourceText {
    std::string name;
    std::string code;
    std::vector<Literal> literals;  // ordinary "..." literals, in order; raw ones are not keys
    std::vector<std::size_t> line_starts;

    std::string where(std::size_t offset) const {
        const auto it = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
        return name + ":" + std::to_string(it - line_starts.begin());
    }
};

bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the quote at i closes a number's digit group (1'000'000) rather than opening a
// character literal: the word it ends begins with a digit.
bool is_digit_separator(const std::string& s, std::size_t i) {
    std::size_t start = i;
    while (start > 0 && (is_ident(s[start - 1]) || s[start - 1] == '\'' || s[start - 1] == '.'))
        --start;
    return start < i && std::isdigit(static_cast<unsigned char>(s[start]));
}

// Whether the quote at i opens a raw literal: R, u8R, uR, UR or LR standing as its own word.
bool opens_raw(const std::string& s, std::size_t i) {
    if (i == 0 || s[i - 1] != 'R') return false;
    std::size_t start = i - 1;
    while (start > 0 && is_ident(s[start - 1])) --start;
    const std::string word = s.substr(start, i - start);
    return word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
}

SourceText lex(std::string name, const std::string& text) {
    SourceText out{std::move(name), text, {}, {0}};
    std::string& code = out.code;
    const auto blank = [&code](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < code.size(); ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (text.compare(i, 2, "//") == 0) {
            const std::size_t end = std::min(text.find('\n', i), n);
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? n : close + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == '"' && opens_raw(text, i)) {
            const std::size_t paren = text.find('(', i);
            const std::string delimiter = text.substr(i + 1, paren - i - 1);
            const std::size_t close = text.find(")" + delimiter + "\"", paren);
            const std::size_t end = close == std::string::npos ? n : close + delimiter.size() + 2;
            blank(i + 1, end - 1);
            i = end;
        } else if (text[i] == '"' || (text[i] == '\'' && !is_digit_separator(text, i))) {
            const char quote = text[i];
            std::size_t j = i + 1;
            while (j < n && text[j] != quote && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            if (quote == '"') out.literals.push_back({text.substr(i + 1, j - i - 1), i});
            blank(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        if (text[k] == '\n') out.line_starts.push_back(k + 1);
    return out;
}

// A call of tr() or trf() and the spans of its arguments.
struct Call {
    bool formatted = false;  // trf
    std::size_t offset = 0;
    std::vector<std::pair<std::size_t, std::size_t>> args;
};

std::vector<Call> translation_calls(const SourceText& source) {
    std::vector<Call> calls;
    const std::string& code = source.code;
    for (std::size_t at = code.find("tr"); at != std::string::npos; at = code.find("tr", at + 1)) {
        if (at > 0 && is_ident(code[at - 1])) continue;
        std::size_t i = at + 2;
        const bool formatted = i < code.size() && code[i] == 'f';
        if (formatted) ++i;
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
        if (i >= code.size() || code[i] != '(') continue;
        Call call{formatted, at, {}};
        int depth = 0;
        std::size_t arg_start = i + 1;
        for (std::size_t k = i + 1; k < code.size(); ++k) {
            const char c = code[k];
            if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if (c == ')' || (c == ',' && depth == 0)) {
                const bool empty = code.find_first_not_of(" \t\n", arg_start) >= k;
                if (!(c == ')' && empty && call.args.empty())) call.args.emplace_back(arg_start, k);
                arg_start = k + 1;
                if (c == ')') break;
            }
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<const Literal*> literals_in(const SourceText& source, std::size_t from,
                                        std::size_t to) {
    std::vector<const Literal*> out;
    for (const Literal& literal : source.literals)
        if (literal.offset >= from && literal.offset < to) out.push_back(&literal);
    return out;
}

const std::regex KEY_SHAPE("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
const std::regex WORD_SHAPE("[A-Z][A-Z0-9]*(_[A-Z0-9]+)*");
// The fixed text of a key built at run time: a leading or trailing underscore, or a %s/%d for the
// id.
const std::regex STEM_SHAPE("_?[A-Z][A-Z0-9]*(_[A-Z0-9]*|%[sd])*");

bool is_key(const std::string& s) { return std::regex_match(s, KEY_SHAPE); }
bool is_stem(const std::string& s) {
    return !is_key(s) && std::regex_match(s, STEM_SHAPE) && s.find('_') != std::string::npos &&
           (s.front() == '_' || s.back() == '_' || s.find('%') != std::string::npos);
}

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<SourceText> read_sources(const fs::path& root) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<SourceText> out;
    for (const fs::path& path : paths) {
        const ReadResult file = read_text_file(path);
        EXPECT_EQ(file.status, ReadStatus::OK) << path;
        out.push_back(lex(fs::relative(path, root.parent_path()).generic_string(), file.text));
    }
    return out;
}

const std::vector<SourceText>& sources() {
    static const std::vector<SourceText> all = read_sources(SOURCE_DIR);
    return all;
}

// ---- The catalogues -------------------------------------------------------------------------

// Ids that are written in the key shape but are ids, not keys: the code builds keys from them.
std::set<std::string> catalogue_ids() {
    std::set<std::string> ids;
    for (const auto& event : Balance::ECONOMY_EVENTS) ids.emplace(event.id);
    for (const auto& bank : Balance::BANKS) ids.emplace(bank.id);
    for (const auto& mission : Missions::LIST) ids.emplace(mission.id);
    for (const auto& model : Balance::VEHICLE_MODELS) ids.emplace(model.id);
    return ids;
}

// The lowercase literals a signal is emitted with as its first argument, e.g. the kinds of
// infra_failed.emit(track ? "track" : "wire", ...).
std::set<std::string> emitted_kinds(std::string_view signal) {
    std::set<std::string> kinds;
    const std::string call = std::string(signal) + ".emit(";
    for (const SourceText& source : sources()) {
        for (std::size_t at = source.code.find(call); at != std::string::npos;
             at = source.code.find(call, at + 1)) {
            const std::size_t from = at + call.size();
            std::size_t to = from;
            for (int depth = 0; to < source.code.size(); ++to) {
                const char c = source.code[to];
                if (c == '(') ++depth;
                if ((c == ')' && depth-- == 0) || (c == ',' && depth == 0)) break;
            }
            for (const Literal* literal : literals_in(source, from, to))
                kinds.insert(literal->text);
        }
    }
    return kinds;
}

std::vector<int> months_of_year() {
    std::set<int> months;
    const std::int64_t start = unix_from_date(2027, 1, 1);
    for (int day = 0; day < 366; ++day) months.insert(date_from_unix(start + day * 86400).month);
    return {months.begin(), months.end()};
}

// The keys of each family, by the literal the sources build them from.
std::map<std::string, std::vector<std::string>> families() {
    std::map<std::string, std::vector<std::string>> out;
    const auto named = [&out](const std::string& prefix, const auto& names) {
        std::vector<std::string>& keys = out[prefix];
        for (std::string_view name : names) {
            if (name.empty()) continue;
            const std::string key = prefix + capitals(name);
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    };

    // An economic event's news: "NEWS_" + id + "_TITLE" / "_BODY" / "_TOAST", and its chart mark
    // format("NEWS_%s_SHORT", id).
    for (const auto& event : Balance::ECONOMY_EVENTS) {
        const std::string id(event.id);
        for (const char* suffix : {"_TITLE", "_BODY", "_TOAST"}) {
            out[suffix].push_back("NEWS_" + id + suffix);
            out["NEWS_"].push_back("NEWS_" + id + suffix);
        }
        out["NEWS_%s_SHORT"].push_back(format("NEWS_%s_SHORT", id));
        out["NEWS_"].push_back(format("NEWS_%s_SHORT", id));
    }
    // Bank names: "BANK_" and the id as it is.
    for (const auto& bank : Balance::BANKS) out["BANK_"].push_back("BANK_" + std::string(bank.id));
    std::vector<std::string_view> loan_kinds;
    for (const auto& bank : Balance::BANKS)
        for (std::string_view kind : bank.kinds) loan_kinds.push_back(kind);
    named("LOAN_KIND_", loan_kinds);

    std::vector<std::string_view> seasons;
    for (const auto& model : Balance::VEHICLE_MODELS)
        if (model.season) seasons.push_back(*model.season);
    named("SHOP_SEASON_", seasons);

    for (const int month : months_of_year()) {
        out["MONTH_%d"].push_back(format("MONTH_%d", month));
        out["MONTH_SHORT_%d"].push_back(format("MONTH_SHORT_%d", month));
    }

    std::vector<std::string_view> tabs(StaffPanel::TABS.begin(), StaffPanel::TABS.end());
    for (StaffKind kind : StatusDock::KINDS) tabs.push_back(staff_kind_id(kind));
    named("HR_TAB_", tabs);
    named("HR_HINT_", Balance::STAFF_KINDS);
    for (const char* prefix :
         {"MSG_STRIKE_WARNING_", "MSG_STRIKE_STARTED_", "MSG_STRIKE_ENDED_", "MSG_QUIT_"})
        named(prefix, Balance::STAFF_KINDS);

    std::vector<std::string_view> details;
    for (const auto& group : finance_view::DETAILS)
        details.insert(details.end(), group.names.begin(), group.names.begin() + group.count);
    named("FIN_DETAIL_", details);

    named("MAINT_PLAN_", TransitNetwork::PLAN_KEYS);

    const std::set<std::string> failures = emitted_kinds("infra_failed");
    named("MSG_INFRA_FAILED_", std::vector<std::string_view>(failures.begin(), failures.end()));
    return out;
}

// ---- Collecting the keys --------------------------------------------------------------------

struct KeyUses {
    std::map<std::string, std::vector<std::string>> keys;  // key -> where it is used
    std::vector<std::string> unknown_stems;                // "where: literal"

    void add(const std::string& key, const std::string& where) { keys[key].push_back(where); }
};

KeyUses used_keys() {
    KeyUses uses;
    const std::set<std::string> ids = catalogue_ids();
    const auto family_keys = families();

    for (const SourceText& source : sources()) {
        for (const Literal& literal : source.literals) {
            if (is_key(literal.text) && ids.count(literal.text) == 0) {
                uses.add(literal.text, source.where(literal.offset));
            } else if (is_stem(literal.text)) {
                const auto family = family_keys.find(literal.text);
                if (family == family_keys.end()) {
                    uses.unknown_stems.push_back(source.where(literal.offset) + ": \"" +
                                                 literal.text + "\"");
                    continue;
                }
                for (const std::string& key : family->second)
                    uses.add(key, source.where(literal.offset) + " (" + literal.text + ")");
            }
        }
        for (const Call& call : translation_calls(source)) {
            if (call.args.empty()) continue;
            for (const Literal* literal :
                 literals_in(source, call.args[0].first, call.args[0].second))
                if (std::regex_match(literal->text, WORD_SHAPE) && ids.count(literal->text) == 0)
                    uses.add(literal->text, source.where(literal->offset));
        }
    }

    const auto table = [&uses](std::string_view key, const std::string& where) {
        if (!key.empty()) uses.add(std::string(key), where);
    };
    for (const auto& row : Balance::DIFFICULTIES) {
        table(row.name, "Balance::DIFFICULTIES");
        table(row.hint, "Balance::DIFFICULTIES");
    }
    for (const auto& row : Balance::STOP_LEVELS) table(row.name, "Balance::STOP_LEVELS");
    for (const auto& row : Balance::DEPOT_TYPES) table(row.name, "Balance::DEPOT_TYPES");
    for (const auto& row : Balance::ENERGY_TYPES) {
        table(row.name, "Balance::ENERGY_TYPES");
        table(row.unit, "Balance::ENERGY_TYPES");
    }
    for (const auto& row : Balance::VEHICLE_TYPES) table(row.name, "Balance::VEHICLE_TYPES");
    for (const auto& row : Balance::VEHICLE_MODELS) table(row.name, "Balance::VEHICLE_MODELS");
    for (const auto& row : Missions::LIST) {
        table(row.name, "Missions::LIST");
        table(row.brief, "Missions::LIST");
    }
    for (std::string_view key : Missions::LINE_GOAL_KEYS) table(key, "Missions::LINE_GOAL_KEYS");
    for (std::string_view key : Missions::VEHICLE_GOAL_KEYS)
        table(key, "Missions::VEHICLE_GOAL_KEYS");

    for (const auto& entry : fs::directory_iterator(ASSET_DIR / "maps")) {
        if (entry.path().extension() != ".json") continue;
        const MapLoadResult loaded = MapFile::load(entry.path());
        EXPECT_TRUE(loaded.ok()) << entry.path() << ": " << loaded.error;
        if (!loaded.ok()) continue;
        for (const ZoneArea* zone : loaded.map->zones())
            for (const GrowthStep& step : zone->growth)
                table(step.message_key, "maps/" + entry.path().filename().string());
    }
    return uses;
}

// ---- The texts ------------------------------------------------------------------------------

std::map<std::string, std::string> texts_of(const std::string& language) {
    const fs::path path = ASSET_DIR / "i18n" / (language + ".json");
    const ReadResult file = read_text_file(path);
    EXPECT_EQ(file.status, ReadStatus::OK) << path;
    const std::optional<Json> doc = parse_json(file.text);
    EXPECT_TRUE(doc && doc->is_object()) << path << " is not a JSON object";
    std::map<std::string, std::string> out;
    if (!doc || !doc->is_object()) return out;
    for (const auto& [key, value] : doc->items()) {
        EXPECT_TRUE(value.is_string()) << path << ": \"" << key << "\" is not a text";
        if (value.is_string()) out[key] = value.get<std::string>();
    }
    return out;
}

const std::map<std::string, std::map<std::string, std::string>>& all_texts() {
    static const auto texts = [] {
        std::map<std::string, std::map<std::string, std::string>> out;
        for (const std::string& language : LANGUAGES) out[language] = texts_of(language);
        return out;
    }();
    return texts;
}

// The directives the formatter fills, in order, as written ("%s", "%d", "%.1f", "%02d"); "%%" and
// a '%' the formatter leaves as text are not among them.
std::vector<std::string> directives(std::string_view text) {
    static const std::regex DIRECTIVE("^%[0-]*[0-9]*(\\.[0-9]*)?[lhzj]*[sfdiu]");
    std::vector<std::string> out;
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i)) {
        if (i + 1 < text.size() && text[i + 1] == '%') {
            i += 2;
            continue;
        }
        std::match_results<std::string_view::const_iterator> match;
        if (std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), match,
                              DIRECTIVE)) {
            out.push_back(match.str());
            i += static_cast<std::size_t>(match.length());
        } else {
            ++i;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out.empty() ? "(none)" : out;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(TranslationKeys, ScannerReadsKeysFromCodeOnly) {
    const SourceText source =
        lex("sample.cpp",
            "// tr(\"IN_A_COMMENT\")\n"
            "/* \"BLOCK_COMMENT\" */ int n = 1'000'000; char q = '\"';\n"
            "auto s = R\"(tr(\"RAW_TEXT\"))\";\n"
            "show(trf(on ? \"KEY_ON\" : \"KEY_OFF\", f(a, b), \"x,y\"), tr(\"OK\"));\n");
    std::vector<std::string> seen;
    for (const Literal& literal : source.literals) seen.push_back(literal.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"KEY_ON", "KEY_OFF", "x,y", "OK"}));
    EXPECT_EQ(source.where(source.literals[0].offset), "sample.cpp:4");

    const std::vector<Call> calls = translation_calls(source);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].formatted);
    EXPECT_EQ(calls[0].args.size(), 3u);
    EXPECT_FALSE(calls[1].formatted);
    ASSERT_EQ(calls[1].args.size(), 1u);
    EXPECT_EQ(literals_in(source, calls[1].args[0].first, calls[1].args[0].second).size(), 1u);

    EXPECT_TRUE(is_key("MSG_NO_MONEY"));
    EXPECT_FALSE(is_key("BANK_"));
    EXPECT_TRUE(is_stem("BANK_"));
    EXPECT_TRUE(is_stem("_TITLE"));
    EXPECT_TRUE(is_stem("NEWS_%s_SHORT"));
    EXPECT_FALSE(is_stem("%d. %s"));
    EXPECT_FALSE(is_stem("StaffChip_"));
    EXPECT_EQ(directives("%s: %d%% of %.1f, %02d and 5% more"),
              (std::vector<std::string>{"%s", "%d", "%.1f", "%02d"}));
}

TEST(TranslationKeys, EveryFamilyTheSourcesBuildIsKnown) {
    const KeyUses uses = used_keys();
    EXPECT_TRUE(uses.unknown_stems.empty())
        << "keys built from these literals are not expanded by this test, so they go unchecked; "
           "add their family to families():\n  "
        << joined(uses.unknown_stems);
    // Every family expands to keys; an empty one means its catalogue was not read.
    for (const auto& [stem, keys] : families()) EXPECT_FALSE(keys.empty()) << stem;
}

TEST(TranslationKeys, EveryUsedKeyHasATextInBothLanguages) {
    ASSERT_TRUE(fs::is_directory(SOURCE_DIR)) << SOURCE_DIR;
    ASSERT_FALSE(sources().empty());
    const KeyUses uses = used_keys();
    ASSERT_FALSE(uses.keys.empty());
    for (const std::string& language : LANGUAGES) {
        const auto& texts = all_texts().at(language);
        ASSERT_FALSE(texts.empty()) << language;
        std::vector<std::string> missing;
        for (const auto& [key, where] : uses.keys)
            if (texts.count(key) == 0) missing.push_back(key + "  (" + where.front() + ")");
        EXPECT_TRUE(missing.empty())
            << missing.size() << " keys have no text in " << language << ".json:\n  " << [&] {
                   std::string list;
                   for (const auto& m : missing) list += m + "\n  ";
                   return list;
               }();
    }
}

TEST(TranslationKeys, BothLanguagesHaveTheSameKeys) {
    const auto& en = all_texts().at("en");
    const auto& hu = all_texts().at("hu");
    for (const auto& [key, text] : en)
        EXPECT_EQ(hu.count(key), 1u) << key << " has no text in hu.json";
    for (const auto& [key, text] : hu)
        EXPECT_EQ(en.count(key), 1u) << key << " has no text in en.json";
}

TEST(TranslationKeys, BothLanguagesAskForTheSameArguments) {
    const auto& en = all_texts().at("en");
    const auto& hu = all_texts().at("hu");
    for (const auto& [key, text] : en) {
        const auto other = hu.find(key);
        if (other == hu.end()) continue;
        EXPECT_EQ(joined(directives(text)), joined(directives(other->second)))
            << key << "\n  en: " << text << "\n  hu: " << other->second;
    }
}

// A trf() call with its key written in the call passes one argument for each directive of the
// text; a directive without its argument would show to the player as written.
TEST(TranslationKeys, FormattedCallsPassOneArgumentPerDirective) {
    const auto family_keys = families();
    std::size_t checked = 0;
    for (const SourceText& source : sources()) {
        for (const Call& call : translation_calls(source)) {
            if (!call.formatted || call.args.empty()) continue;
            std::vector<std::string> keys;
            for (const Literal* literal :
                 literals_in(source, call.args[0].first, call.args[0].second)) {
                if (is_key(literal->text)) keys.push_back(literal->text);
                const auto family = family_keys.find(literal->text);
                if (family != family_keys.end())
                    keys.insert(keys.end(), family->second.begin(), family->second.end());
            }
            const std::size_t passed = call.args.size() - 1;
            for (const std::string& key : keys) {
                for (const std::string& language : LANGUAGES) {
                    const auto& texts = all_texts().at(language);
                    const auto text = texts.find(key);
                    if (text == texts.end())
                        continue;  // reported by EveryUsedKeyHasATextInBothLanguages
                    ++checked;
                    EXPECT_EQ(directives(text->second).size(), passed)
                        << source.where(call.offset) << ": " << key << " in " << language
                        << ".json is \"" << text->second << "\"";
                }
            }
        }
    }
    EXPECT_GT(checked, 0u) << "no trf() call with a written key was found";
}

}  // namespace
