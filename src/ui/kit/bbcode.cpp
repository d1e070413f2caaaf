/*
 * Turns bracket markup into one div of Qt rich text in a single pass from left to right. to_html
 * cuts out a candidate tag, parse_tag splits it into name and value, and open_html answers its
 * opening HTML or an empty string, which sends the raw tag to the output as escaped text. Names of
 * opened tags wait on a stack, so their closing HTML comes out in reverse order and none is left
 * open at the end.
 */
#include "ui/kit/bbcode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "ui/kit/kit_fonts.h"

namespace {

struct Tag {
    std::string name;
    std::string value;
    bool closing = false;
};

// Splits the text between the brackets at the first "=", so a value may itself contain "=". A "["
// inside means the tag starts further on: in "[a [b]" the first bracket fails here and stays text,
// and "[b]" is then read by itself.
bool parse_tag(std::string_view body, Tag& tag) {
    if (body.empty() || body.find('[') != std::string_view::npos) return false;
    if (body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    const std::size_t eq = body.find('=');
    tag.name = std::string(body.substr(0, eq));
    if (eq != std::string_view::npos) tag.value = std::string(body.substr(eq + 1));
    return !tag.name.empty();
}

// Must pass before css_colour runs, which takes the length and the digits for granted.
bool is_hex_colour(std::string_view v) {
    if (!v.empty() && v.front() == '#') v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return false;
    for (char c : v) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// "#rrggbb" of a hex value, "#rrggbbaa" read as colour plus opacity.
std::string css_colour(std::string_view v) {
    if (v.front() == '#') v.remove_prefix(1);
    if (v.size() == 6) return "color:#" + std::string(v) + ";";
    // The last two digits become the fourth number: "#ff000080" gives rgba(255,0,0,128).
    int alpha = 255;
    std::from_chars(v.data() + 6, v.data() + 8, alpha, 16);
    return "color:rgba(" + std::to_string(std::stoi(std::string(v.substr(0, 2)), nullptr, 16)) +
           "," + std::to_string(std::stoi(std::string(v.substr(2, 2)), nullptr, 16)) + "," +
           std::to_string(std::stoi(std::string(v.substr(4, 2)), nullptr, 16)) + "," +
           std::to_string(alpha) + ");";
}

// Limits the value to .ttf paths under the font folder; refusing ".." keeps a path from climbing
// out of it.
bool is_font_file(std::string_view v) {
    return v.starts_with("ui/fonts/") && v.ends_with(".ttf") &&
           v.find("..") == std::string_view::npos;
}

// The weight is written even when no family name is found, so the text then changes weight but
// keeps the surrounding family.
std::string css_font(std::string_view path) {
    std::string css;
    const QString family = KitFonts::family(path);
    if (!family.isEmpty())
        css += "font-family:'" + Bbcode::html_escape(family.toStdString()) + "';";
    css += "font-weight:" + std::to_string(static_cast<int>(KitFonts::weight(path))) + ";";
    return css;
}

// The opening HTML of a known tag, "" for a tag that is not allowed.
std::string open_html(const Tag& tag) {
    if (tag.name == "b" || tag.name == "i" || tag.name == "u" || tag.name == "s") {
        return tag.value.empty() ? "<" + tag.name + ">" : "";
    }
    if (tag.name == "color" && is_hex_colour(tag.value))
        return "<span style=\"" + css_colour(tag.value) + "\">";
    if (tag.name == "font" && is_font_file(tag.value))
        return "<span style=\"" + css_font(tag.value) + "\">";
    if (tag.name == "font_size") {
        int size = 0;
        const auto [end, ec] =
            std::from_chars(tag.value.data(), tag.value.data() + tag.value.size(), size);
        // The number must use up the whole value: "18" passes, while "18px", "0" and "201" leave
        // the tag as literal text.
        if (ec == std::errc() && end == tag.value.data() + tag.value.size() && size > 0 &&
            size <= 200) {
            return "<span style=\"font-size:" + std::to_string(size) + "px;\">";
        }
        return "";
    }
    if (tag.name == "url" && !tag.value.empty()) {
        return "<a href=\"" + Bbcode::html_escape(tag.value) + "\">";
    }
    return "";
}

// Takes names from the stack, which open_html has accepted, so whatever is not listed here was
// opened as a span.
std::string close_html(const std::string& name) {
    if (name == "b" || name == "i" || name == "u" || name == "s") return "</" + name + ">";
    if (name == "url") return "</a>";
    return "</span>";
}

}  // namespace

std::string Bbcode::html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// Escaping "[" is enough, since a "]" without one before it is already plain text to to_html.
std::string Bbcode::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[') {
            out += "[lb]";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Bbcode::to_html(std::string_view markup) {
    std::string out = "<div style=\"white-space:pre-wrap;\">";
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t close = markup[i] == '[' ? markup.find(']', i) : std::string_view::npos;
        Tag tag;
        if (close == std::string_view::npos ||
            !parse_tag(markup.substr(i + 1, close - i - 1), tag)) {
            // Advances by one character only, so a tag that begins later in the rejected stretch
            // is still found.
            out += html_escape(markup.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view raw = markup.substr(i, close - i + 1);
        i = close + 1;
        // These stand for a single character and enclose nothing, so they never go on the stack.
        if (!tag.closing && (tag.name == "lb" || tag.name == "rb") && tag.value.empty()) {
            out += tag.name == "lb" ? "[" : "]";
            continue;
        }
        if (tag.closing) {
            // Searches from the innermost tag outwards. A closing tag that matches none is shown
            // as text and leaves the stack alone.
            auto it = std::find(open.rbegin(), open.rend(), tag.name);
            if (it == open.rend()) {
                out += html_escape(raw);
                continue;
            }
            // Closing an outer tag closes what it still encloses.
            while (!open.empty()) {
                // For "[b][i]x[/b]" this writes </i> and then </b>; a later "[/i]" finds no
                // partner and is shown literally.
                const std::string name = open.back();
                open.pop_back();
                out += close_html(name);
                if (name == tag.name) break;
            }
            continue;
        }
        const std::string html = open_html(tag);
        if (html.empty()) {
            out += html_escape(raw);
            continue;
        }
        out += html;
        open.push_back(tag.name);
    }
    // Tags the markup never closed are closed here, innermost first, before the div ends.
    while (!open.empty()) {
        out += close_html(open.back());
        open.pop_back();
    }
    out += "</div>";
    return out;
}
