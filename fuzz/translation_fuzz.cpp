// A translation table as a translator hands it in: loaded as the game loads
// i18n/<language>.json, and every text of it filled by the checked formatter
// with hostile arguments (missing ones, extra ones, the extremes of each
// kind, text that itself looks like directives), as both languages print them.
//
// What must hold: the formatter never trusts a directive, so without
// arguments a text comes back unchanged but for "%%", and no directive,
// whatever width or precision it asks for, makes a text grow without bound.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/file_io.h"
#include "platform/json_fields.h"
#include "platform/text_format.h"
#include "platform/translation.h"

namespace {

constexpr std::int64_t INT_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t INT_HIGH = std::numeric_limits<std::int64_t>::max();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The most one directive may write beyond its argument: the widest padding,
// or a real in fixed notation (309 digits, sign, point and 30 decimals).
constexpr std::size_t DIRECTIVE_ROOM = 400;

fuzz::ScratchFolder& folder() {
    static fuzz::ScratchFolder scratch("translation_fuzz");
    return scratch;
}

std::vector<std::vector<TextArg>> argument_lists(const std::string& text) {
    return {
        {},
        {TextArg(0)},
        {TextArg(INT_LOW), TextArg(NaN), TextArg(text)},
        {TextArg(INF), TextArg(-0.0), TextArg(INT_HIGH), TextArg("%d%s%.30f%%")},
        {TextArg(1e308), TextArg(-1e-308), TextArg(-1),
         TextArg(std::numeric_limits<unsigned long long>::max()),
         TextArg(std::string_view("[b]{year}[/b]"))},
        {TextArg(-INF), TextArg(12.5f), TextArg(""), TextArg(static_cast<long long>(text.size())),
         TextArg(3.0), TextArg(7), TextArg(8), TextArg(9)},
    };
}

// The text with each "%%" read as one "%", as the formatter writes it when
// it has no argument to put anywhere.
std::string without_arguments(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

std::size_t size_bound(std::string_view text, const std::vector<TextArg>& args) {
    std::size_t bound = text.size();
    for (char c : text) bound += c == '%' ? DIRECTIVE_ROOM : 0;
    for (const TextArg& arg : args) bound += arg.text().size();
    return bound;
}

void fill(const std::string& text) {
    if (format_text(text, {}) != without_arguments(text)) std::abort();
    for (const auto& args : argument_lists(text)) {
        for (const char point : {'.', ','}) {
            const std::string out = format_text(text, args, TextStyle{point});
            if (out.size() > size_bound(text, args)) std::abort();
        }
    }
    (void)replace_named(text, "year", text);
    (void)replace_named(text, "", "{}");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = folder().path() / "hu.json";
    if (!write_file_atomic(file, std::string(fuzz::text_of(data, size)))) std::abort();
    Translation& table = Translation::current();
    table.clear();
    table.set_locale_name("hu_HU");
    if (!table.load_file(file)) return 0;

    const std::optional<Json> doc = parse_json(fuzz::text_of(data, size));
    if (!doc || !doc->is_object()) std::abort();  // the table took a file that is no table
    for (const auto& [key, value] : doc->items()) {
        if (!value.is_string()) {
            if (table.has(key)) std::abort();  // a number or a list is never shown as a text
            continue;
        }
        const std::string text = table.tr(key);
        fill(text);
        (void)trf(key, TextArg(INT_LOW), TextArg(NaN));
        fill(key);  // a missing text shows its key, which then goes through the formatter too
    }
    for (const int decimals : {-5, 0, 2, 30, 400}) {
        for (const double value : {NaN, INF, -INF, 1e308, -0.004, 5e-324})
            (void)fixed_text(value, decimals, ',');
    }
    return 0;
}
