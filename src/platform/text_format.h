#pragma once

// A checked subset of printf for translated texts. Translators can put any
// directive in a text, so the formatter never trusts the directives: a
// missing argument leaves the directive as written, extra arguments are
// ignored, and numbers go through std::to_chars so the C locale (which Qt
// sets from the environment) never turns a decimal point into a comma.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class TextArg {
public:
    TextArg(int v);
    TextArg(long v);
    TextArg(long long v);
    TextArg(unsigned v);
    TextArg(unsigned long v);
    TextArg(unsigned long long v);
    TextArg(double v);
    TextArg(float v);
    TextArg(const char* v);
    TextArg(std::string v);
    TextArg(std::string_view v);

    bool is_whole() const { return std::holds_alternative<std::int64_t>(_value); }
    bool is_real() const { return std::holds_alternative<double>(_value); }
    bool is_text() const { return std::holds_alternative<std::string>(_value); }
    std::int64_t whole() const;       // a real is truncated, text reads as 0
    double real() const;              // text reads as 0
    const std::string& text() const;  // empty unless text
    bool operator==(const TextArg&) const = default;

private:
    std::variant<std::int64_t, double, std::string> _value;
};

struct TextStyle {
    char decimal_point = '.';
};

// %s (any value), %d (whole; a real is truncated), %0Nd/%Nd (zero/space
// padded), %.Nf (fixed, real or whole), %% ; a missing argument writes the
// directive unchanged; extra arguments are ignored; unknown directives copied.
std::string format_text(std::string_view format, std::span<const TextArg> args,
                        TextStyle style = {});

template <class... A>
std::string format(std::string_view fmt, A&&... a) {
    if constexpr (sizeof...(A) == 0) {
        return format_text(fmt, {});
    } else {
        const TextArg args[] = {TextArg(std::forward<A>(a))...};
        return format_text(fmt, std::span<const TextArg>(args, sizeof...(A)));
    }
}

std::string replace_named(std::string text, std::string_view name,
                          std::string_view value);  // "{name}" -> value, all
std::string fixed_text(double value, int decimals, char decimal_point = '.');  // via std::to_chars
std::string int_text(std::int64_t value);
