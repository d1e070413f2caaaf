/*
 * Loads the help pages of one language, written in a small Markdown dialect, and turns a chapter
 * first into BBCode and then into HTML. Parsing sorts lines into chapters and records which
 * chapter holds each heading id; rendering walks a chapter's lines again, closing open lists and
 * tables as the kind of line changes. Each rendered block is one line of BBCode, so a block's
 * index doubles as the paragraph number that ties headings to their HTML anchors. Inside a line,
 * links and icons are swapped for a marker character while escaping, bold and italic run, then put
 * back in order.
 */
#include "ui/help/help_book.h"

#include <QChar>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_roots.h"
#include "platform/log.h"
#include "platform/translation.h"
#include "ui/kit/bbcode.h"

namespace {

// What the inline renderer puts in place of a link or an icon while it looks
// for bold and italic spans, and what the HTML writer puts in place of an
// image. Page text never carries either: they are removed when a page is read.
constexpr char SET_ASIDE = '\x01';
constexpr std::string_view OBJECT_MARK = "\xEF\xBF\xBC";  // U+FFFC
constexpr std::string_view BOM = "\xEF\xBB\xBF";

constexpr std::string_view BULLET_OPEN = "[ul]";
constexpr std::string_view BULLET_CLOSE = "[/ul]";
constexpr std::string_view NUMBER_OPEN = "[ol type=1]";
constexpr std::string_view NUMBER_CLOSE = "[/ol]";
// The padding runs left, top, right, bottom; table_html() writes the same four numbers as CSS, so
// change both together.
constexpr std::string_view CELL_OPEN = "[cell padding=4,3,14,3]";
constexpr std::string_view CELL_CLOSE = "[/cell]";
constexpr std::string_view IMG_OPEN = "[img width=";
constexpr std::string_view IMG_CLOSE = "[/img]";
constexpr std::string_view CENTER_OPEN = "[center]";
constexpr std::string_view CENTER_CLOSE = "[/center]";
constexpr std::string_view INDENT_OPEN = "[indent]";
constexpr std::string_view INDENT_CLOSE = "[/indent]";
constexpr int TIP_INDENT = 28;

// The characters are spelled out because std::isspace depends on the C locale and is undefined for
// negative char values. Bytes of multi-byte UTF-8 characters never match, so stripping cannot cut
// one in half.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view rstrip(std::string_view s) {
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view strip(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return rstrip(s);
}

template <class Pred>
bool all_chars(std::string_view s, Pred pred) {
    // std::all_of is true for an empty range, so the extra test is what refuses empty ids and
    // names.
    return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}

bool lower_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string remove_all(std::string text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
    }
    return text;
}

// Taking both marks out of page text is what lets later steps pair each mark they find with a
// piece they set aside themselves.
std::string clean_line(std::string_view line) {
    std::string text(line);
    text.erase(std::remove(text.begin(), text.end(), SET_ASIDE), text.end());
    return remove_all(std::move(text), OBJECT_MARK);
}

// ---- Code points, for the italic rule's word test ----

char32_t decode_at(const std::string& s, std::size_t i) {
    // Reading through unsigned char matters: where char is signed, a byte such as 0xC3 would be
    // negative and fail the range tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = lead;
    // The lead byte tells how many continuation bytes follow and each of those adds six bits. For
    // "é", bytes C3 A9, the lead leaves 3 and the next byte 0x29, so 3 * 64 + 41 = 233, U+00E9.
    if (lead >= 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else if (lead >= 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0x80) {
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        // A cut-off or malformed sequence becomes U+FFFD, which is neither a letter nor a space to
        // the tests below.
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return cp;
}

// The code point that ends just before byte i, or 0 at the start.
char32_t code_point_before(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    std::size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
    return decode_at(s, j);
}

// Steps over a single byte, which fits because the character at i is an asterisk. The 0 returned
// at the end of the text is a sentinel the italic rules test for.
char32_t code_point_after(const std::string& s, std::size_t i) {
    return i + 1 < s.size() ? decode_at(s, i + 1) : 0;
}

// Letters of every script count, so Hungarian words keep their asterisks.
bool is_word(char32_t c) {
    if (c == 0) return false;
    if (c == '_') return true;
    if (c < 0x80) return lower_or_digit(static_cast<char>(c)) || (c >= 'A' && c <= 'Z');
    return QChar::isLetterOrNumber(c);
}

bool is_white(char32_t c) {
    if (c == 0) return false;
    if (c < 0x80) return is_space(static_cast<char>(c));
    return QChar::isSpace(c);
}

// An asterisk between word characters, as in "2*3", opens nothing. The end of the text needs its
// own test, because is_white() answers false for 0 and a trailing asterisk would otherwise open a
// span.
bool opens_italic(const std::string& s, std::size_t i) {
    const char32_t before = code_point_before(s, i);
    const char32_t after = code_point_after(s, i);
    return before != '*' && !is_word(before) && after != 0 && !is_white(after);
}

// Mirrors the opening rule, but the end of the text is welcome here: 0 is neither an asterisk nor
// a word character, so a span may close on the last byte.
bool closes_italic(const std::string& s, std::size_t j) {
    const char32_t after = code_point_after(s, j);
    return !is_white(code_point_before(s, j)) && after != '*' && !is_word(after);
}

// ---- Inline steps ----

// "[text](#id)" at i; on success `end` is just past the ")".
bool link_at(const std::string& s, std::size_t i, std::string& text, std::string& id,
             std::size_t& end) {
    const std::size_t close = s.find(']', i + 1);
    // The first "]" must be followed directly by "(#", and the link text may not be empty. In
    // "[Depots](#depot)" close is 7 and paren 15, so the id is the 5 characters from 10 and end is
    // 16.
    if (close == std::string::npos || close == i + 1 || s.compare(close, 3, "](#") != 0)
        return false;
    const std::size_t paren = s.find(')', close + 3);
    if (paren == std::string::npos) return false;
    id = s.substr(close + 3, paren - close - 3);
    // An id with other characters makes the whole thing plain text. Whether the id names a heading
    // in the book is not checked here.
    if (!HelpBook::is_id(id)) return false;
    text = s.substr(i + 1, close - i - 1);
    end = paren + 1;
    return true;
}

// Replaces links with one mark apiece and appends their finished markup to `aside` in text order.
// The link text is escaped at once because later steps never see it, so asterisks or icon names
// inside a link stay as written.
std::string take_links(const std::string& s, std::vector<std::string>& aside) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::string text;
        std::string id;
        std::size_t end = 0;
        if (s[i] == '[' && link_at(s, i, text, id, end)) {
            aside.push_back("[url=#" + id + "][color=" + std::string(HelpBook::COLOR_LINK) + "]" +
                            Bbcode::escape(text) + "[/color][/url]");
            out += SET_ASIDE;
            i = end;
            continue;
        }
        out += s[i++];
    }
    return out;
}

std::string icon_file(const std::string& name) {
    const std::filesystem::path file =
        FileRoots::asset(std::string(HelpBook::ICON_FOLDER) + name + ".svg");
    std::error_code ec;
    // The error_code overload reports a missing or unreadable file as false instead of throwing,
    // and the empty string then tells take_icons() to leave the text alone.
    return std::filesystem::is_regular_file(file, ec) ? file.string() : std::string();
}

std::string icon_markup(const std::string& path) {
    const std::string size = std::to_string(HelpBook::ICON_SIZE);
    return std::string(IMG_OPEN) + size + " height=" + size + "]" + path + std::string(IMG_CLOSE);
}

// Icons between colons; `aside` (the links, in order) becomes every set-aside
// piece in the order of the text.
std::string take_icons(const std::string& s, std::vector<std::string>& aside) {
    std::vector<std::string> ordered;
    std::size_t link = 0;
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == SET_ASIDE) {
            // Marks already in the text are links in their original order, so the next mark takes
            // the next link. Building a new list with the icons slotted between them keeps marks
            // and pieces in step for put_back().
            ordered.push_back(aside[link++]);
            out += s[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (s[i] == ':' && j < s.size() && (lower_or_digit(s[j]) || s[j] == '_')) ++j;
        // An icon needs at least one name character and a closing colon. "::" fails because j
        // stops at i + 1, and "8:30" because no colon follows the digits; the character is then
        // copied and the scan moves on by one.
        if (s[i] != ':' || j == i + 1 || j >= s.size() || s[j] != ':') {
            out += s[i++];
            continue;
        }
        const std::string path = icon_file(s.substr(i + 1, j - i - 1));
        if (path.empty()) {
            out += s.substr(i, j + 1 - i);  // stays as written; the search goes on after it
        } else {
            ordered.push_back(icon_markup(path));
            out += SET_ASIDE;
        }
        i = j + 1;
    }
    aside = std::move(ordered);
    return out;
}

std::string bold(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "**") == 0) {
            // Searching from i + 3 demands at least one character between the pairs. In "**a**"
            // the closing pair is found at 3 and the text is the single character at 2. An opening
            // pair with no partner is copied as it stands.
            const std::size_t j = s.find("**", i + 3);
            if (j != std::string::npos) {
                out += "[b]" + s.substr(i + 2, j - i - 2) + "[/b]";
                i = j + 2;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// Must run after bold(), which has by then turned paired double asterisks into tags; otherwise
// their asterisks would be weighed here as italic marks.
std::string italic(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '*' && opens_italic(s, i)) {
            // Starting at i + 2 rules out an empty span. Asterisks that cannot close are passed
            // over: in "*a*b*" the one at 2 has a letter after it, so the span runs on to the one
            // at 4 and holds "a*b".
            std::size_t j = i + 2;
            while (j < s.size() && !(s[j] == '*' && closes_italic(s, j))) ++j;
            if (j < s.size()) {
                out += "[i]" + s.substr(i + 1, j - i - 1) + "[/i]";
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// Works by position alone: the first mark gets the first piece, and so on. Any step between
// setting aside and this one must neither drop, add nor reorder marks.
std::string put_back(const std::string& s, const std::vector<std::string>& aside) {
    std::string out;
    std::size_t k = 0;
    for (char c : s) {
        if (c == SET_ASIDE && k < aside.size()) {
            out += aside[k++];
        } else {
            out += c;
        }
    }
    return out;
}

// ---- Block helpers ----

bool bullet_item(std::string_view line, std::string_view& text) {
    // The space is required, so a line that begins with bold or italic text is not taken for a
    // list item.
    if (!(line.starts_with("- ") || line.starts_with("* "))) return false;
    text = line.substr(2);
    return true;
}

bool numbered_item(std::string_view line, std::string_view& text) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == 0 || i >= line.size() || line[i] != '.') return false;
    std::size_t j = i + 1;
    while (j < line.size() && is_space(line[j])) ++j;
    // Without whitespace after the dot the line is ordinary text, so "3.5 km" starts no list. The
    // written number is dropped and the list does its own counting.
    if (j == i + 1) return false;
    text = line.substr(j);
    return true;
}

// Outer bars are optional and cells keep their inner spaces: "| a | b |" and "a | b" both give two
// cells, which _table() strips later.
std::vector<std::string> split_cells(std::string_view row) {
    row = strip(row);
    if (row.starts_with('|')) row.remove_prefix(1);
    if (row.ends_with('|')) row.remove_suffix(1);
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = row.find('|', start);
        cells.emplace_back(row.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return cells;
}

// Matches the dashes under a table's header, with or without colons. Since empty cells pass as
// well, a row of blank cells is also left out of the table.
bool is_separator(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return std::all_of(cell.begin(), cell.end(),
                           [](char c) { return is_space(c) || c == '-' || c == ':'; });
    });
}

// Titles are escaped but skip the inline steps, so asterisks and icon names in them show as typed.
// Levels other than 1 and 2 take the smallest size.
std::string heading_block(int level, const std::string& title) {
    const std::string text = "[b]" + Bbcode::escape(title) + "[/b]";
    if (level == 1) return "[font_size=30]" + text + "[/font_size]";
    if (level == 2) {
        return "[font_size=23][color=" + std::string(HelpBook::COLOR_SECTION) + "]" + text +
               "[/color][/font_size]";
    }
    return "[font_size=19]" + text + "[/font_size]";
}

// Binary mode keeps the bytes as stored; _parse() drops carriage returns by trimming line ends. A
// file that cannot be opened reads as empty text.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- HTML writing ----

bool cut_prefix(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool cut_suffix(std::string_view& s, std::string_view suffix) {
    if (!s.ends_with(suffix)) return false;
    s.remove_suffix(suffix.size());
    return true;
}

std::string image_html(std::string_view tag_and_path) {
    // "<width>[ height=<h>]]<path>"
    const std::size_t close = tag_and_path.find(']');
    if (close == std::string_view::npos) return {};
    std::string_view size = tag_and_path.substr(0, close);
    const std::string_view path = tag_and_path.substr(close + 1);
    // An image without a path, which is what a missing picture file leads to, produces no tag at
    // all.
    if (path.empty()) return {};
    std::string height;
    // The height is what tells an icon from a picture, since pictures are written with a width
    // alone. " height=" is 8 characters long, so the number begins at h + 8.
    const std::size_t h = size.find(" height=");
    if (h != std::string_view::npos) {
        // An icon sits on the middle of the line rather than on its baseline.
        height =
            " height=\"" + std::string(size.substr(h + 8)) + "\" style=\"vertical-align:middle\"";
        size = size.substr(0, h);
    }
    return "<img src=\"" + Bbcode::html_escape(path) + "\" width=\"" + std::string(size) + "\"" +
           height + ">";
}

// Inline markup with icons: the images go around the kit's converter, which
// knows no pictures.
std::string inline_html(std::string_view markup) {
    std::vector<std::string> images;
    std::string rest;
    while (true) {
        const std::size_t open = markup.find(IMG_OPEN);
        const std::size_t close =
            open == std::string_view::npos ? open : markup.find(IMG_CLOSE, open);
        // With no complete image left, the remaining markup goes to the converter as it is.
        if (close == std::string_view::npos) break;
        rest += markup.substr(0, open);
        rest += OBJECT_MARK;
        images.push_back(
            image_html(markup.substr(open + IMG_OPEN.size(), close - open - IMG_OPEN.size())));
        markup.remove_prefix(close + IMG_CLOSE.size());
    }
    rest += markup;
    std::string html = Bbcode::to_html(rest);
    // The converter's result is expected to be wrapped in one div: everything through the first
    // ">" and the closing "</div>" are cut off, leaving content that can go inside a paragraph,
    // cell or list item.
    const std::size_t body = html.find('>') + 1;
    html = html.substr(body, html.size() - body - std::string_view("</div>").size());
    std::size_t at = 0;
    for (const std::string& image : images) {
        at = html.find(OBJECT_MARK, at);
        if (at == std::string::npos) break;
        html.replace(at, OBJECT_MARK.size(), image);
        // Continuing after the inserted tag keeps the search out of image markup, so marks and
        // images stay paired in order. An empty image simply erases its mark.
        at += image.size();
    }
    return html;
}

std::string table_html(std::string_view block) {
    const std::size_t close = block.find(']');
    int columns = 1;
    // "[table=" takes up 7 characters, so in "[table=3]" the count is the single character before
    // the bracket at 8. If it cannot be parsed, columns keeps its starting value of 1.
    const std::string_view count = block.substr(7, close - 7);
    std::from_chars(count.data(), count.data() + count.size(), columns);
    columns = std::max(columns, 1);
    block.remove_prefix(close + 1);
    cut_suffix(block, "[/table]");
    std::string out = "<table cellspacing=\"0\" cellpadding=\"0\">";
    int column = 0;
    while (cut_prefix(block, CELL_OPEN)) {
        const std::size_t end = block.find(CELL_CLOSE);
        if (column == 0) out += "<tr>";
        out +=
            "<td style=\"padding-left:4px; padding-top:3px; padding-right:14px; "
            "padding-bottom:3px;\">" +
            inline_html(block.substr(0, end)) + "</td>";
        // Rows are not marked in the BBCode; they come from counting cells. With 3 columns, the
        // third cell closes the row and the fourth opens the next.
        if (++column == columns) {
            out += "</tr>";
            column = 0;
        }
        if (end == std::string_view::npos) break;
        block.remove_prefix(end + CELL_CLOSE.size());
    }
    // Closes a last row that ended before its full number of cells.
    if (column != 0) out += "</tr>";
    return out + "</table>";
}

std::string paragraph_html(std::string_view block) {
    std::string_view inner = block;
    if (cut_prefix(inner, CENTER_OPEN) && cut_suffix(inner, CENTER_CLOSE)) {
        // Works on a copy so that, when the content is a caption or other text and not one
        // picture, `inner` is still whole for the inline path below.
        std::string_view image = inner;
        if (cut_prefix(image, IMG_OPEN) && cut_suffix(image, IMG_CLOSE)) {
            return "<p align=\"center\">" + image_html(image) + "</p>";
        }
        return "<p align=\"center\">" + inline_html(inner) + "</p>";
    }
    // The failed test above may already have cut the front of the view, so the next one starts
    // from the full block again.
    inner = block;
    if (cut_prefix(inner, INDENT_OPEN) && cut_suffix(inner, INDENT_CLOSE)) {
        return "<p style=\"margin-left:" + std::to_string(TIP_INDENT) + "px;\">" +
               inline_html(inner) + "</p>";
    }
    if (block.starts_with("[table=")) return table_html(block);
    return "<p>" + inline_html(block) + "</p>";
}

}  // namespace

// ---- Names ----

bool HelpBook::is_id(std::string_view text) {
    return all_chars(text,
                     [](char c) { return lower_or_digit(c) || c == '_' || c == '.' || c == '-'; });
}

bool HelpBook::is_picture_name(std::string_view text) {
    return all_chars(text, [](char c) { return lower_or_digit(c) || c == '_' || c == '-'; });
}

bool HelpBook::is_icon_name(std::string_view text) {
    return all_chars(text, [](char c) { return lower_or_digit(c) || c == '_'; });
}

// ---- Reading ----

HelpBook HelpBook::current() {
    const std::string locale = Translation::current().locale_name();
    // Only the first two characters of the locale name matter, so "hu_HU" selects "hu". A language
    // not in LANGUAGES falls back to the default one.
    const std::string code = locale.substr(0, 2);
    const bool known = std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
    return load_language(known ? code : DEFAULT_LANGUAGE);
}

HelpBook HelpBook::load_language(std::string_view code) {
    HelpBook book;
    book.language = std::string(code);
    // The code becomes a folder name, so one with a slash, dot or capital letter yields a book
    // with its language set but no chapters.
    if (!is_picture_name(code)) return book;
    const std::filesystem::path folder =
        FileRoots::asset(std::string(PAGE_FOLDER) + std::string(code) + "/");
    std::error_code ec;
    std::vector<std::string> names;
    // The error_code forms keep a missing folder from throwing; the loop simply does not run and
    // the book stays empty.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".md") && it->is_regular_file(ec)) names.push_back(name);
    }
    // Directory order is unspecified, and file order decides chapter order. Names compare byte by
    // byte, so "10.md" comes before "2.md" unless numbers are padded with zeros.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) book._parse(read_text(folder / name));
    return book;
}

// Accepts one to three hashes, whitespace, a title and a closing "{#id}". For "## Stops {#stops}"
// hashes is 2 and open is 9, so the id is "stops" and the title, once trimmed, "Stops". A line
// without a valid id is no heading and is shown as ordinary text.
bool HelpBook::_heading(std::string_view line, Heading& heading) {
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#') ++hashes;
    if (hashes < 1 || hashes > 3 || hashes >= line.size() || !is_space(line[hashes])) return false;
    const std::string_view rest = rstrip(line);
    const std::size_t open = rest.rfind("{#");
    if (!rest.ends_with('}') || open == std::string_view::npos || open < hashes) return false;
    const std::string_view id = rest.substr(open + 2, rest.size() - open - 3);
    if (!is_id(id)) return false;
    const std::string_view middle = rest.substr(hashes, open - hashes);
    const std::string_view title = strip(middle);
    if (!title.empty()) {
        heading.title = std::string(title);
    } else if (middle.size() >= 2) {
        heading.title = std::string(middle.substr(middle.size() - 1));  // a blank title
    } else {
        return false;
    }
    heading.level = static_cast<int>(hashes);
    heading.id = std::string(id);
    return true;
}

// Appends to whatever earlier files left behind, so a file that does not begin with a level 1
// heading carries on the previous file's last chapter.
void HelpBook::_parse(std::string_view text) {
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = clean_line(rstrip(text.substr(start, end - start)));
        start = end + 1;
        Heading heading;
        if (_heading(line, heading)) {
            // A section needs a chapter to belong to, and _add_heading() relies on this check when
            // it uses chapters.back().
            if (heading.level > 1 && chapters.empty()) {
                log_warning(std::string(ERROR_SECTION_FIRST) + heading.id);
                continue;
            }
            _add_heading(heading);
        }
        // Heading lines are stored too, because rendering parses them again to draw them and note
        // their paragraph. Text before the first chapter is dropped.
        if (!chapters.empty()) chapters.back().lines.push_back(line);
    }
}

void HelpBook::_add_heading(const Heading& heading) {
    if (heading.level == 1) {
        chapters.push_back(Chapter{heading.id, heading.title, {}, {}});
    } else {
        chapters.back().sections.push_back(Section{heading.id, heading.title, heading.level});
    }
    if (anchors.count(heading.id) != 0) log_warning(std::string(ERROR_DUPLICATE_ID) + heading.id);
    // The new chapter must already be in the list for this index to be right. On a duplicate id
    // the later heading replaces the earlier one as the target, after the warning.
    anchors[heading.id] = static_cast<int>(chapters.size()) - 1;
    titles[heading.id] = heading.title;
}

// ---- Looking up ----

bool HelpBook::has_anchor(std::string_view id) const { return anchors.count(std::string(id)) != 0; }

// Callers must test for -1 before passing the result on to render().
int HelpBook::chapter_of(std::string_view id) const {
    const auto it = anchors.find(std::string(id));
    return it == anchors.end() ? -1 : it->second;
}

std::string HelpBook::chapter_id_of(std::string_view id) const {
    const int index = chapter_of(id);
    return index < 0 ? std::string() : chapters[static_cast<std::size_t>(index)].id;
}

std::string HelpBook::first_anchor() const {
    return chapters.empty() ? std::string() : chapters[0].id;
}

// ---- Rendering ----

struct HelpBook::RenderState {
    enum class List { NONE, BULLET, NUMBER };
    std::vector<std::string> blocks;
    std::map<std::string, int> paragraphs;
    List list = List::NONE;
    std::vector<std::string> table;

    // Every block is one paragraph, so a block's paragraph is their count.
    int next_paragraph() const { return static_cast<int>(blocks.size()); }
    void close_list() {
        // The closing tag is glued to the last block, so this must run before any block that
        // follows the list is added.
        if (list == List::NONE) return;
        blocks.back() += list == List::BULLET ? BULLET_CLOSE : NUMBER_CLOSE;
        list = List::NONE;
    }
    // The opening tag goes in front of the first item's text instead of into a block of its own,
    // which keeps one block per item and the paragraph count true.
    void add_item(List kind, std::string text) {
        if (list != kind) {
            text = std::string(kind == List::BULLET ? BULLET_OPEN : NUMBER_OPEN) + text;
            list = kind;
        }
        blocks.push_back(std::move(text));
    }
};

HelpBook::Rendered HelpBook::render(int chapter_index) const {
    RenderState state;
    // at() throws std::out_of_range for a bad index, including a negative one, which the cast
    // turns into a huge number.
    for (const std::string& line : chapters.at(static_cast<std::size_t>(chapter_index)).lines) {
        _block(strip(line), state);
    }
    // A list or table that runs to the end of the chapter has no following line to finish it, so
    // it is finished here.
    state.close_list();
    if (!state.table.empty()) state.blocks.push_back(_table(state.table));
    Rendered rendered;
    for (std::size_t i = 0; i < state.blocks.size(); ++i) {
        // Newlines stand between blocks and nowhere inside them, which lets to_html() recover each
        // paragraph number by counting lines.
        if (i > 0) rendered.bbcode += '\n';
        rendered.bbcode += state.blocks[i];
    }
    rendered.paragraphs = std::move(state.paragraphs);
    return rendered;
}

// Handles one stripped line. What came before is finished first: a list ends at a line that is not
// an item of its kind, a table at a line without a leading bar. A blank line therefore ends either
// one, and adds no block itself.
void HelpBook::_block(std::string_view line, RenderState& state) const {
    using List = RenderState::List;
    std::string_view item;
    const bool bullet = bullet_item(line, item);
    const bool numbered = !bullet && numbered_item(line, item);
    if ((state.list == List::BULLET && !bullet) || (state.list == List::NUMBER && !numbered)) {
        state.close_list();
    }
    if (!state.table.empty() && !line.starts_with('|')) {
        state.blocks.push_back(_table(state.table));
        state.table.clear();
    }
    if (line.empty()) return;
    Heading heading;
    if (_heading(line, heading)) {
        // Must be noted before the heading's block is added, while the count still equals the
        // index that block will get.
        state.paragraphs[heading.id] = state.next_paragraph();
        state.blocks.push_back(heading_block(heading.level, heading.title));
    } else if (bullet || numbered) {
        state.add_item(bullet ? List::BULLET : List::NUMBER, _inline(item));
    } else if (line.starts_with('|')) {
        // Rows are only collected here, since the table becomes a single block once its last row
        // is known.
        state.table.emplace_back(line);
    } else if (_picture(line, state)) {
        // drawn
    } else if (line.starts_with('>')) {
        state.blocks.push_back(std::string(INDENT_OPEN) + "[color=" + std::string(COLOR_TIP) + "]" +
                               _inline(strip(line.substr(1))) + "[/color]" +
                               std::string(INDENT_CLOSE));
    } else {
        state.blocks.push_back(_inline(line));
    }
}

std::string HelpBook::_table(const std::vector<std::string>& rows) const {
    std::vector<std::vector<std::string>> kept;
    for (const std::string& row : rows) {
        std::vector<std::string> cells = split_cells(row);
        if (!is_separator(cells)) kept.push_back(std::move(cells));
    }
    if (kept.empty()) return {};
    // The first row kept sets the width and is the header. Shorter rows are filled up with empty
    // cells and extra cells are dropped, so that counting cells in table_html() still finds the
    // row ends.
    const std::size_t columns = kept.front().size();
    std::string out = "[table=" + std::to_string(columns) + "]";
    for (std::size_t r = 0; r < kept.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            std::string cell = c < kept[r].size() ? _inline(strip(kept[r][c])) : std::string();
            if (r == 0) cell = "[b]" + cell + "[/b]";
            out += std::string(CELL_OPEN) + cell + std::string(CELL_CLOSE);
        }
    }
    return out + "[/table]";
}

// Takes a line that is nothing but "![caption](name)". For "![Depot](depot)" mid is 7, giving the
// 5-character name from 9 and the caption from 2. When false is returned no block has been added,
// so the caller can try other kinds.
bool HelpBook::_picture(std::string_view line, RenderState& state) const {
    if (!line.starts_with("![") || !line.ends_with(')')) return false;
    const std::size_t mid = line.rfind("](");
    if (mid == std::string_view::npos || mid < 2) return false;
    const std::string_view name = line.substr(mid + 2, line.size() - mid - 3);
    if (!is_picture_name(name)) return false;
    const std::string_view caption = line.substr(2, mid - 2);
    const std::string path = image_path(name);
    state.blocks.push_back(std::string(CENTER_OPEN) + std::string(IMG_OPEN) +
                           std::to_string(image_width(path)) + "]" + path + std::string(IMG_CLOSE) +
                           std::string(CENTER_CLOSE));
    // The caption becomes a second block, so a captioned picture counts as two paragraphs.
    if (!caption.empty()) {
        state.blocks.push_back(
            std::string(CENTER_OPEN) + "[font_size=14][color=" + std::string(COLOR_CAPTION) + "]" +
            _inline(caption) + "[/color][/font_size]" + std::string(CENTER_CLOSE));
    }
    return true;
}

// The order matters. Links and icons leave the text first, so their brackets and paths escape the
// later steps; escaping comes before bold and italic, whose own tags must remain tags; the pieces
// return last.
std::string HelpBook::_inline(std::string_view text) const {
    std::vector<std::string> aside;
    std::string s = take_links(std::string(text), aside);
    s = take_icons(s, aside);
    s = Bbcode::escape(s);
    s = italic(bold(s));
    return put_back(s, aside);
}

// ---- Pictures ----

std::string HelpBook::image_path(std::string_view name) const {
    if (!is_picture_name(name)) return {};
    const std::string base(name);
    for (const std::string& candidate : {base + "_" + language, base + "_hu", base}) {
        for (const char* extension : {".jpg", ".png"}) {
            const std::filesystem::path file =
                FileRoots::asset(std::string(IMAGE_FOLDER) + candidate + extension);
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) return file.string();
        }
    }
    return {};
}

int HelpBook::image_width(const std::string& path) {
    if (path.empty()) return MAX_IMAGE_WIDTH;
    QImageReader reader(QString::fromStdString(path));
    // Asks for the size without decoding the whole picture. Small pictures keep their own width,
    // wide ones are capped, and one whose size cannot be read gets the cap.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0) return MAX_IMAGE_WIDTH;
    return std::min(size.width(), MAX_IMAGE_WIDTH);
}

// ---- HTML ----

std::string HelpBook::to_html(const Rendered& rendered) {
    std::map<int, std::string> anchor_at;
    // Turns the map around, since the loop below knows the paragraph number and needs the id.
    for (const auto& [id, paragraph] : rendered.paragraphs) anchor_at[paragraph] = id;
    std::string out;
    std::string_view list_close;
    std::string_view all = rendered.bbcode;
    int paragraph = 0;
    while (true) {
        const std::size_t end = all.find('\n');
        std::string_view block = all.substr(0, end);
        const auto anchor = anchor_at.find(paragraph);
        const std::string name =
            anchor == anchor_at.end() ? std::string() : Bbcode::html_escape(anchor->second);
        // Opening tags are looked for outside a list only. `list_close` then carries the awaited
        // closing tag from block to block, and being empty means no list is open.
        if (list_close.empty()) {
            if (cut_prefix(block, BULLET_OPEN)) {
                out += "<ul>";
                list_close = BULLET_CLOSE;
            } else if (cut_prefix(block, NUMBER_OPEN)) {
                out += "<ol type=\"1\">";
                list_close = NUMBER_CLOSE;
            }
        }
        if (!list_close.empty()) {
            // One block can both open and close a list, as a single item does, so the end is
            // tested in the same pass as the start.
            const bool last = cut_suffix(block, list_close);
            out += "<li>" + inline_html(block) + "</li>";
            if (last) {
                out += list_close == BULLET_CLOSE ? "</ul>" : "</ol>";
                list_close = {};
            }
        } else if (!name.empty()) {
            // Headings get a named anchor around their text so that "#id" links have somewhere to
            // land.
            out += "<p><a name=\"" + name + "\">" + inline_html(block) + "</a></p>";
        } else {
            out += paragraph_html(block);
        }
        if (end == std::string_view::npos) break;
        all.remove_prefix(end + 1);
        ++paragraph;
    }
    // Closes a list whose end tag never came, so the HTML stays balanced.
    if (!list_close.empty()) out += list_close == BULLET_CLOSE ? "</ul>" : "</ol>";
    return out;
}
