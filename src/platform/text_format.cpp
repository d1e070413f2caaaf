/*
 * Builds shown text from a format string and typed arguments. format_text copies plain text and
 * hands each other '%' to parse_directive, which classifies and measures it; write_directive then
 * turns one argument into text and pad_into applies the width. A TextArg holds an int64, a double
 * or a string, and the conversion reads it through whole(), real() or text(). Numbers are first
 * written with '.', and the style's decimal point is swapped in afterwards.
 */
#include "platform/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/number_rules.h"

namespace {

// A translated text could ask for "%999999999d"; padding beyond this is never
// meant and would only cost memory.
constexpr int MAX_WIDTH = 128;
// Also bounds direct calls to fixed_text: a sign, 309 digits, the point and 30 decimals make 341
// characters, which fit its 400-byte buffer.
constexpr int MAX_DECIMALS = 30;

// The shortest text that reads back as the same double.
std::string shortest_real(double value, char decimal_point) {
    // With no format given, std::to_chars picks the shorter of fixed and scientific notation, so a
    // huge value can come out as "1e+100".
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string out = (ec == std::errc()) ? std::string(buf, end) : std::string();
    if (decimal_point != '.') std::replace(out.begin(), out.end(), '.', decimal_point);
    return out;
}

// A precision of -1 means none was written, which differs from a written 0; a conversion of 0
// marks text to be copied rather than converted.
struct Directive {
    bool zero_pad = false;
    bool left_align = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
    std::size_t length = 0;  // characters from the '%' through the conversion
};

// Capping at every digit keeps n * 10 from overflowing: with cap 128, "999" goes 9, 99, 128. All
// digits are still consumed, so i ends on the character after the number. No digits reads as 0,
// which is how "%.f" gets precision 0.
int read_count(std::string_view s, std::size_t& i, int cap) {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        n = std::min(cap, n * 10 + (s[i] - '0'));
        ++i;
    }
    return n;
}

// Reads the directive starting at format[start] == '%'; conversion stays 0
// when it is not one we know.
Directive parse_directive(std::string_view format, std::size_t start) {
    Directive d;
    std::size_t i = start + 1;
    // Flags may repeat and come in any order. A leading 0 is taken here, so "%05d" yields zero_pad
    // and width 5.
    while (i < format.size() && (format[i] == '0' || format[i] == '-')) {
        if (format[i] == '0') d.zero_pad = true;
        if (format[i] == '-') d.left_align = true;
        ++i;
    }
    d.width = read_count(format, i, MAX_WIDTH);
    if (i < format.size() && format[i] == '.') {
        ++i;
        d.precision = read_count(format, i, MAX_DECIMALS);
    }
    // Size modifiers mean nothing here (every whole number is 64-bit), but a
    // habit like "%lld" should still print the number.
    while (i < format.size() &&
           (format[i] == 'l' || format[i] == 'h' || format[i] == 'z' || format[i] == 'j'))
        ++i;
    // A format that ends before its conversion, such as "%5", leaves conversion at 0, and
    // format_text then copies it as plain text.
    if (i < format.size()) {
        const char c = format[i];
        if (c == 's' || c == 'f') d.conversion = c;
        if (c == 'd' || c == 'i' || c == 'u') d.conversion = 'd';
        d.length = i + 1 - start;
    }
    return d;
}

// The width is a minimum: a longer body is written whole, never cut. Left alignment wins over zero
// padding, since zeros after a number would change its value. Text passes numeric as false and is
// filled with spaces even when the directive asks for zeros.
void pad_into(std::string& out, std::string body, const Directive& d, bool numeric) {
    const auto width = static_cast<std::size_t>(d.width);
    if (body.size() >= width) {
        out += body;
        return;
    }
    // Cannot wrap below zero, because bodies at least as long as the width returned above.
    const std::size_t fill = width - body.size();
    if (d.left_align) {
        out += body;
        out.append(fill, ' ');
    } else if (d.zero_pad && numeric) {
        // Zeros go after the sign: "-0042".
        std::size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+')) ? 1 : 0;
        body.insert(sign, fill, '0');
        out += body;
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

std::string real_as_text(const TextArg& arg, char decimal_point) {
    return shortest_real(arg.real(), decimal_point);
}

void write_directive(std::string& out, const Directive& d, const TextArg& arg,
                     const TextStyle& style) {
    // A text argument is written as text under any conversion, so a %d that meets a string shows
    // the string instead of 0. Precision only affects %f.
    switch (d.conversion) {
        case 's':
            if (arg.is_text())
                pad_into(out, arg.text(), d, false);
            else if (arg.is_whole())
                pad_into(out, int_text(arg.whole()), d, false);
            else
                pad_into(out, real_as_text(arg, style.decimal_point), d, false);
            return;
        case 'd':
            if (arg.is_text())
                pad_into(out, arg.text(), d, false);
            else
                pad_into(out, int_text(arg.whole()), d, true);
            return;
        // Without a written precision %f uses 6 decimals, as printf does: 2.5 becomes "2.500000".
        case 'f':
            if (arg.is_text())
                pad_into(out, arg.text(), d, false);
            else
                pad_into(
                    out,
                    fixed_text(arg.real(), d.precision < 0 ? 6 : d.precision, style.decimal_point),
                    d, true);
            return;
        default:
            return;
    }
}

}  // namespace

TextArg::TextArg(int v) : _value(static_cast<std::int64_t>(v)) {}
TextArg::TextArg(long v) : _value(static_cast<std::int64_t>(v)) {}
TextArg::TextArg(long long v) : _value(static_cast<std::int64_t>(v)) {}
// Every 32-bit unsigned value fits in int64, so this one needs no saturation.
TextArg::TextArg(unsigned v) : _value(static_cast<std::int64_t>(v)) {}
// Values above the int64 range saturate rather than wrap to negative.
TextArg::TextArg(unsigned long v)
    : _value(static_cast<std::int64_t>(
          std::min<unsigned long long>(v, std::numeric_limits<std::int64_t>::max()))) {}
TextArg::TextArg(unsigned long long v)
    : _value(static_cast<std::int64_t>(
          std::min<unsigned long long>(v, std::numeric_limits<std::int64_t>::max()))) {}
TextArg::TextArg(double v) : _value(v) {}
TextArg::TextArg(float v) : _value(static_cast<double>(v)) {}
// A null pointer becomes empty text, because building a std::string from null is undefined.
TextArg::TextArg(const char* v) : _value(std::string(v ? v : "")) {}
TextArg::TextArg(std::string v) : _value(std::move(v)) {}
// Copies the characters, so the argument does not depend on the viewed buffer afterwards.
TextArg::TextArg(std::string_view v) : _value(std::string(v)) {}

std::int64_t TextArg::whole() const {
    if (auto* i = std::get_if<std::int64_t>(&_value)) return *i;
    if (auto* d = std::get_if<double>(&_value)) return truncate_to_int(*d);
    return 0;
}

double TextArg::real() const {
    // Whole numbers beyond 2^53 may be rounded to the nearest double.
    if (auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&_value)) return *d;
    return 0.0;
}

const std::string& TextArg::text() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string EMPTY;
    if (auto* s = std::get_if<std::string>(&_value)) return *s;
    return EMPTY;
}

std::string format_text(std::string_view format, std::span<const TextArg> args, TextStyle style) {
    std::string out;
    out.reserve(format.size() + 16);
    // Advances only when a known directive takes an argument; "%%" and unknown directives use
    // none. "%d%% of %s" with 5 and "x" gives "5% of x".
    std::size_t next_arg = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t pct = format.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, pct - i));
        if (pct + 1 < format.size() && format[pct + 1] == '%') {
            out += '%';
            i = pct + 2;
            continue;
        }
        const Directive d = parse_directive(format, pct);
        if (d.conversion == 0) {
            // Not a directive we know (or a '%' at the very end): keep the
            // '%' as text and go on after it.
            out += '%';
            // Resumes right after the '%' rather than after the whole unknown directive, so a real
            // one inside it still works: "%5%d" with 7 gives "%57".
            i = pct + 1;
            continue;
        }
        if (next_arg < args.size())
            write_directive(out, d, args[next_arg++], style);
        else
            out.append(format.substr(pct, d.length));  // a missing argument shows the directive
        // A known conversion has a length of at least 2, so the loop always moves forward.
        i = pct + d.length;
    }
    return out;
}

std::string replace_named(std::string text, std::string_view name, std::string_view value) {
    const std::string placeholder = "{" + std::string(name) + "}";
    std::size_t pos = 0;
    // Resuming behind the inserted value also guarantees an end: a value that contains its own
    // placeholder would otherwise be replaced forever.
    while ((pos = text.find(placeholder, pos)) != std::string::npos) {
        text.replace(pos, placeholder.size(), value);
        pos += value.size();  // never rescan the inserted value
    }
    return text;
}

std::string fixed_text(double value, int decimals, char decimal_point) {
    // Negative counts become 0 decimals.
    decimals = std::clamp(decimals, 0, MAX_DECIMALS);
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Large enough for any finite double in fixed notation (309 digits) plus decimals.
    char buf[400];
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    std::string out(buf, end);
    // A value that rounds to zero shows no sign: "-0.00" reads as a fault.
    if (out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    // Comes after the sign check, which recognises a zero by '0' and '.' only. For example, -0.004
    // with 2 decimals is "-0.00", then "0.00", then "0,00" for a comma style.
    if (decimal_point != '.') std::replace(out.begin(), out.end(), '.', decimal_point);
    return out;
}

std::string int_text(std::int64_t value) {
    // The longest int64 text, "-9223372036854775808", has 20 characters, so the conversion cannot
    // run out of room.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}
