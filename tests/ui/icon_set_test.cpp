// Every icon the game asks for is a file of the one icon set. The names are
// read from the sources and the help pages themselves, not from a list kept by
// hand, so a new button, table row or page that names an icon nobody drew
// fails here instead of showing an empty button. A name counts when it is
//  - a string literal handed to the icon loader (KitIcons::icon and
//    ::natural_size), or to any function that passes one of its parameters
//    on to the loader or to another such function, found round after round;
//  - a literal in the value of a constant or variable named for icons
//    (LINE_ICONS, ICON_ADD, icon = ...);
//  - a literal that a function named for icons returns (currency_icon);
//  - the `icon` field of a table row: a brace list of a struct with an
//    `icon` member, in a file that uses that struct;
//  - a "ui/icons/<name>.svg" path written out in full;
//  - a :name: icon of a help page of any language.
// Only literals shaped like icon names count (lower case, digits, "_"), so
// translation keys and help topics passed alongside never do.
#include <gtest/gtest.h>

#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/help/help_book.h"

namespace {

namespace fs = std::filesystem;

// ---- Tokens ----------------------------------------------------------------

struct Token {
    enum Kind { IDENT, STRING, PUNCT, OTHER };
    Kind kind;
    std::string text;  // a string literal's text without its quotes
};
using Tokens = std::vector<Token>;

bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// C++ source as tokens, without comments and preprocessor lines.
Tokens tokenize(std::string_view s) {
    Tokens out;
    std::size_t i = 0;
    bool line_start = true;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            i = std::min(s.size(), s.find('\n', i));
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (c == '#' && line_start) {
            while (i < s.size() && !(s[i] == '\n' && s[i - 1] != '\\')) ++i;
        } else if (c == '"' && i > 0 && s[i - 1] == 'R' && !out.empty() &&
                   out.back().kind == Token::IDENT && out.back().text.ends_with('R')) {
            const std::size_t open = s.find('(', i);
            const std::string close = ")" + std::string(s.substr(i + 1, open - i - 1)) + "\"";
            const std::size_t end = s.find(close, open);
            out.back() = {Token::STRING, std::string(s.substr(open + 1, end - open - 1))};
            i = end + close.size();
        } else if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            while (j < s.size() && s[j] != c) {
                if (s[j] == '\\' && j + 1 < s.size()) text += s[j++];
                text += s[j++];
            }
            out.push_back({c == '"' ? Token::STRING : Token::OTHER, text});
            i = j + 1;
        } else if (ident_start(c)) {
            std::size_t j = i;
            while (j < s.size() && ident_char(s[j])) ++j;
            out.push_back({Token::IDENT, std::string(s.substr(i, j - i))});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < s.size() && (ident_char(s[j]) || s[j] == '.' || s[j] == '\'')) ++j;
            out.push_back({Token::OTHER, std::string(s.substr(i, j - i))});
            i = j;
        } else if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0) {
            out.push_back({Token::PUNCT, std::string(s.substr(i, 2))});
            i += 2;
        } else {
            out.push_back({Token::PUNCT, std::string(1, c)});
            ++i;
        }
        if (c != '\n' && !std::isspace(static_cast<unsigned char>(c))) line_start = false;
    }
    return out;
}

bool is(const Tokens& t, std::size_t i, std::string_view text) {
    return i < t.size() && t[i].kind != Token::STRING && t[i].text == text;
}

bool opens(const Token& t) {
    return t.kind == Token::PUNCT && (t.text == "(" || t.text == "[" || t.text == "{");
}
bool closes(const Token& t) {
    return t.kind == Token::PUNCT && (t.text == ")" || t.text == "]" || t.text == "}");
}

// The index of the bracket that closes the one at `open`, or the end.
std::size_t closing(const Tokens& t, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (opens(t[i])) ++depth;
        if (closes(t[i]) && --depth == 0) return i;
    }
    return t.size();
}

struct Range {
    std::size_t begin, end;  // tokens [begin, end)
};

// The comma-separated parts between two brackets. Declarations also count
// angle brackets, so a std::map<a, b> parameter stays one part.
std::vector<Range> split(const Tokens& t, std::size_t open, std::size_t close, bool angles) {
    std::vector<Range> parts;
    if (close <= open + 1) return parts;
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (opens(t[i]) || (angles && is(t, i, "<"))) ++depth;
        if (closes(t[i]) || (angles && is(t, i, ">"))) --depth;
        if (depth == 0 && is(t, i, ",")) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    parts.push_back({start, close});
    return parts;
}

// ---- The scan ----------------------------------------------------------------

const std::set<std::string, std::less<>> KEYWORDS = {
    "if",       "for",       "while",   "switch",        "catch",    "return",
    "sizeof",   "decltype",  "alignof", "static_assert", "noexcept", "requires",
    "operator", "co_return", "throw",   "new",           "delete"};
const std::set<std::string, std::less<>> CONVERSIONS = {
    "std", "string", "string_view", "c_str", "data", "QString", "fromStdString", "toStdString"};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return std::tolower(c); });
    return s;
}

class IconNameScan {
public:
    // How a name was found; the real tree is expected to use every way.
    enum class Rule { LOADER_CALL, ICON_VALUE, ICON_RETURN, TABLE_FIELD, PATH, HELP_PAGE };

    void add_source(const std::string& origin, std::string_view text) {
        _files.push_back({origin, tokenize(text)});
    }

    void add_help_page(const std::string& origin, std::string_view text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            _help_line(origin, std::string(text.substr(start, end - start)));
            start = end + 1;
        }
    }

    // Every icon name with where it was found; the sources are read on the first call.
    const std::map<std::string, std::set<std::string>>& names() {
        if (_scanned) return _names;
        _scanned = true;
        _find_functions();
        _find_structs();
        for (const File& f : _files) {
            _calls(f);
            _icon_values(f);
            _icon_returns(f);
            _table_fields(f);
            _paths(f);
        }
        return _names;
    }
    const std::set<Rule>& rules_used() const { return _rules; }
    // Whether some overload of the function takes an icon name.
    bool takes_icon(const std::string& function) const {
        for (auto it = _functions.lower_bound({function, 0});
             it != _functions.end() && it->first.first == function; ++it) {
            if (!it->second.empty()) return true;
        }
        return false;
    }

private:
    // A function by name and parameter count; overloads differ in the count.
    using Overload = std::pair<std::string, std::size_t>;
    struct File {
        std::string origin;
        Tokens tokens;
    };
    struct Function {
        std::string name;
        std::vector<std::string> params;
        Range body;
        const Tokens* tokens;
    };
    struct Table {
        std::size_t field = 0, fields = 0;
    };

    void _add(const std::string& name, const std::string& origin, Rule rule) {
        if (!HelpBook::is_icon_name(name)) return;
        _names[name].insert(origin);
        _rules.insert(rule);
    }

    // String literals of a range that stand at its own level (both sides of a
    // conditional, never the arguments of a call inside it).
    void _literals(const File& f, Range r, Rule rule) {
        int depth = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            const Token& t = f.tokens[i];
            if (opens(t)) ++depth;
            if (closes(t)) --depth;
            if (depth == 0 && t.kind == Token::STRING) _add(t.text, f.origin, rule);
        }
    }

    // Every "name(...)" declaration and definition: how many parameters it
    // has and how many of them may be left out, and for a definition its
    // parameters' names and its body. A call that looks like a declaration
    // only adds an overload that takes no icon.
    void _find_functions() {
        for (const File& f : _files) {
            const Tokens& t = f.tokens;
            for (std::size_t i = 0; i + 1 < t.size(); ++i) {
                if (t[i].kind != Token::IDENT || !is(t, i + 1, "(") || KEYWORDS.count(t[i].text))
                    continue;
                if (i > 0 && (is(t, i - 1, ".") || is(t, i - 1, "->"))) continue;  // a call
                const std::size_t close = closing(t, i + 1);
                const std::vector<Range> params = split(t, i + 1, close, true);
                std::size_t defaults = 0;
                for (const Range& p : params) defaults += _has_default(t, p) ? 1 : 0;
                const Overload key{t[i].text, params.size()};
                std::size_t& fewest = _fewest.try_emplace(key, params.size()).first->second;
                fewest = std::min(fewest, params.size() - defaults);
                std::size_t j = close + 1;
                while (is(t, j, "const") || is(t, j, "override") || is(t, j, "noexcept") ||
                       is(t, j, "final") || is(t, j, "mutable"))
                    ++j;
                if (is(t, j, ":")) j = _skip_initializers(t, j + 1);
                if (!is(t, j, "{")) continue;
                Function fn{t[i].text, {}, {j, closing(t, j)}, &t};
                for (const Range& p : params) fn.params.push_back(_name(t, p));
                _definitions.push_back(std::move(fn));
            }
        }
        _functions = {{{"KitIcons::icon", 1}, {0}}, {{"KitIcons::natural_size", 1}, {0}}};
        // Round after round: a function that passes a parameter on to one that
        // takes an icon name takes an icon name there too.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Function& fn : _definitions) {
                const Overload key{fn.name, fn.params.size()};
                for (std::size_t p = 0; p < fn.params.size(); ++p) {
                    if (_functions[key].count(p) || !_forwards(fn, fn.params[p])) continue;
                    _functions[key].insert(p);
                    grew = true;
                }
            }
        }
    }

    static bool _has_default(const Tokens& t, Range r) {
        int depth = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            if (opens(t[i]) || is(t, i, "<")) ++depth;
            if (closes(t[i]) || is(t, i, ">")) --depth;
            if (depth == 0 && is(t, i, "=")) return true;
        }
        return false;
    }

    static std::size_t _skip_initializers(const Tokens& t, std::size_t j) {
        while (j < t.size()) {
            while (j < t.size() && !opens(t[j])) ++j;  // the member or base, maybe qualified
            if (j >= t.size() || is(t, j, "[")) return t.size();
            j = closing(t, j) + 1;
            if (!is(t, j, ",")) return j;
            ++j;
        }
        return j;
    }

    // A declarator's name: its last identifier before a default, an array
    // bound, a bit width or an initializer.
    static std::string _name(const Tokens& t, Range r) {
        std::string name;
        int depth = 0;
        for (std::size_t i = r.begin; i < r.end; ++i) {
            if (depth == 0 && (is(t, i, "=") || is(t, i, "[") || is(t, i, "{") || is(t, i, ":")))
                break;
            if (opens(t[i]) || is(t, i, "<")) ++depth;
            if (closes(t[i]) || is(t, i, ">")) --depth;
            if (depth == 0 && t[i].kind == Token::IDENT) name = t[i].text;
        }
        return name;
    }

    // Where a call at token `i` with that many arguments takes icon names:
    // the places of every overload of its name that fits the count.
    std::set<std::size_t> _icon_places(const Tokens& t, std::size_t i, std::size_t args) const {
        std::string name = t[i].text;
        if (i >= 2 && is(t, i - 1, "::") && t[i - 2].text == "KitIcons") name = "KitIcons::" + name;
        std::set<std::size_t> places;
        for (auto it = _functions.lower_bound({name, 0});
             it != _functions.end() && it->first.first == name; ++it) {
            const auto few = _fewest.find(it->first);
            const std::size_t fewest = few == _fewest.end() ? it->first.second : few->second;
            if (args >= fewest && args <= it->first.second)
                places.insert(it->second.begin(), it->second.end());
        }
        return places;
    }

    // The call's arguments, or none when token `i` starts no call.
    static std::optional<std::vector<Range>> _call_at(const Tokens& t, std::size_t i) {
        if (t[i].kind != Token::IDENT || !is(t, i + 1, "(")) return std::nullopt;
        return split(t, i + 1, closing(t, i + 1), false);
    }

    bool _forwards(const Function& fn, const std::string& param) const {
        if (param.empty()) return false;
        const Tokens& t = *fn.tokens;
        for (std::size_t i = fn.body.begin; i < fn.body.end; ++i) {
            const auto args = _call_at(t, i);
            if (!args) continue;
            for (std::size_t place : _icon_places(t, i, args->size())) {
                if (place < args->size() && _passes(t, (*args)[place], param)) return true;
            }
        }
        return false;
    }

    // Whether an argument is the parameter itself, maybe converted to a string.
    static bool _passes(const Tokens& t, Range arg, const std::string& param) {
        bool found = false;
        for (std::size_t i = arg.begin; i < arg.end; ++i) {
            if (t[i].kind == Token::STRING || t[i].kind == Token::OTHER) return false;
            if (t[i].kind != Token::IDENT || CONVERSIONS.count(t[i].text)) continue;
            if (t[i].text != param || found) return false;
            found = true;
        }
        return found;
    }

    void _calls(const File& f) {
        const Tokens& t = f.tokens;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            const auto args = _call_at(t, i);
            if (!args) continue;
            for (std::size_t place : _icon_places(t, i, args->size())) {
                if (place < args->size()) _literals(f, (*args)[place], Rule::LOADER_CALL);
            }
        }
    }

    // NAME = ..., NAME[] = {...}, NAME{...} for a name that says "icon".
    void _icon_values(const File& f) {
        const Tokens& t = f.tokens;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i].kind != Token::IDENT || lower(t[i].text).find("icon") == std::string::npos)
                continue;
            std::size_t j = i + 1;
            if (is(t, j, "[")) j = closing(t, j) + 1;
            if (is(t, j, "=") && !is(t, j + 1, "=")) {
                std::size_t end = j + 1;
                for (int depth = 0; end < t.size(); ++end) {
                    if (opens(t[end])) ++depth;
                    if (closes(t[end])) --depth;
                    if (depth <= 0 && (is(t, end, ";") || is(t, end, ",") || depth < 0)) break;
                }
                if (is(t, j + 1, "{")) {
                    _brace_literals(f, j + 1);
                } else {
                    _literals(f, {j + 1, end}, Rule::ICON_VALUE);
                }
            } else if (is(t, j, "{") && !is(t, i - 1, "struct") && !is(t, i - 1, "class")) {
                _brace_literals(f, j);
            }
        }
    }

    // The literals of a brace list, and of the brace lists in it.
    void _brace_literals(const File& f, std::size_t open) {
        const std::size_t close = closing(f.tokens, open);
        for (const Range& part : split(f.tokens, open, close, false)) {
            if (is(f.tokens, part.begin, "{")) {
                _brace_literals(f, part.begin);
            } else {
                _literals(f, part, Rule::ICON_VALUE);
            }
        }
    }

    void _icon_returns(const File& f) {
        for (const Function& fn : _definitions) {
            if (fn.tokens != &f.tokens || lower(fn.name).find("icon") == std::string::npos)
                continue;
            const Tokens& t = f.tokens;
            for (std::size_t i = fn.body.begin; i < fn.body.end; ++i) {
                if (!is(t, i, "return")) continue;
                std::size_t end = i + 1;
                while (end < fn.body.end && !is(t, end, ";")) ++end;
                _literals(f, {i + 1, end}, Rule::ICON_RETURN);
            }
        }
    }

    // Structs and classes by name, with the place of their `icon` field.
    void _find_structs() {
        for (const File& f : _files) {
            const Tokens& t = f.tokens;
            for (std::size_t i = 0; i + 2 < t.size(); ++i) {
                if (!(is(t, i, "struct") || is(t, i, "class")) || t[i + 1].kind != Token::IDENT)
                    continue;
                std::size_t open = i + 2;
                while (open < t.size() && !is(t, open, "{") && !is(t, open, ";") &&
                       !is(t, open, "(") && !is(t, open, ">") && !is(t, open, "*") &&
                       !is(t, open, "&"))
                    ++open;
                if (!is(t, open, "{")) continue;
                const std::vector<std::string> fields = _fields(t, open, closing(t, open));
                const auto icon = std::find(fields.begin(), fields.end(), "icon");
                auto& kinds = _structs[t[i + 1].text];
                if (icon == fields.end()) {
                    kinds.others.insert(f.origin);
                } else {
                    kinds.table =
                        Table{static_cast<std::size_t>(icon - fields.begin()), fields.size()};
                }
            }
        }
    }

    // The data members of a struct body, in order.
    static std::vector<std::string> _fields(const Tokens& t, std::size_t open, std::size_t close) {
        static const std::set<std::string, std::less<>> NOT_FIELDS = {
            "static",   "using",    "typedef",   "friend",  "enum",    "struct",  "class",
            "template", "Q_OBJECT", "Q_SIGNALS", "signals", "virtual", "explicit"};
        std::vector<std::string> fields;
        std::size_t start = open + 1;
        for (std::size_t i = open + 1; i <= close; ++i) {
            const bool access =
                (is(t, i, "public") || is(t, i, "private") || is(t, i, "protected")) &&
                is(t, i + 1, ":");
            if (access) {
                start = i + 2;
                i += 1;
                continue;
            }
            bool end = is(t, i, ";") || i == close;
            if (is(t, i, "{")) {
                i = closing(t, i);
                end = !is(t, i + 1, ";") && !is(t, i + 1, ",");  // a function body
            }
            if (!end) continue;
            const Range statement{start, i};
            start = i + 1;
            if (statement.begin >= statement.end || NOT_FIELDS.count(t[statement.begin].text))
                continue;
            bool function = false;
            for (std::size_t k = statement.begin;
                 k < statement.end && !is(t, k, "=") && !is(t, k, "{"); ++k)
                function = function || is(t, k, "(") || is(t, k, "~") || is(t, k, "operator");
            if (function) continue;
            for (const Range& d : split(t, statement.begin - 1, statement.end, true))
                fields.push_back(_name(t, d));
        }
        return fields;
    }

    void _table_fields(const File& f) {
        const Tokens& t = f.tokens;
        for (const auto& [name, kinds] : _structs) {
            if (!kinds.table || kinds.others.count(f.origin)) continue;
            const bool used = std::any_of(t.begin(), t.end(), [&](const Token& token) {
                return token.kind == Token::IDENT && token.text == name;
            });
            if (!used) continue;
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (!is(t, i, "{")) continue;
                const std::vector<Range> parts = split(t, i, closing(t, i), false);
                const Table table = *kinds.table;
                if (parts.size() != table.fields) continue;
                const Range icon = parts[table.field];
                if (icon.end == icon.begin + 1 && t[icon.begin].kind == Token::STRING)
                    _add(t[icon.begin].text, f.origin, Rule::TABLE_FIELD);
            }
        }
    }

    void _paths(const File& f) {
        constexpr std::string_view FOLDER = "ui/icons/";
        for (const Token& t : f.tokens) {
            if (t.kind == Token::STRING && t.text.starts_with(FOLDER) && t.text.ends_with(".svg"))
                _add(t.text.substr(FOLDER.size(), t.text.size() - FOLDER.size() - 4), f.origin,
                     Rule::PATH);
        }
    }

    // As the help book reads a line: links first (their text shows as written),
    // then every :name: left to right.
    void _help_line(const std::string& origin, std::string line) {
        for (std::size_t open = line.find('['); open != std::string::npos;
             open = line.find('[', open + 1)) {
            const std::size_t mid = line.find("](#", open);
            const std::size_t end = mid == std::string::npos ? mid : line.find(')', mid);
            if (end != std::string::npos && line.find(']', open) == mid)
                line.replace(open, end + 1 - open, " ");
        }
        std::size_t i = 0;
        while ((i = line.find(':', i)) != std::string::npos) {
            std::size_t j = i + 1;
            while (j < line.size() && HelpBook::is_icon_name(line.substr(j, 1))) ++j;
            if (j > i + 1 && j < line.size() && line[j] == ':') {
                _add(line.substr(i + 1, j - i - 1), origin, Rule::HELP_PAGE);
                i = j + 1;
            } else {
                i = j > i + 1 ? j : i + 1;
            }
        }
    }

    struct StructKinds {
        std::optional<Table> table;    // the one that holds an icon field
        std::set<std::string> others;  // files with a struct of that name without one
    };

    std::vector<File> _files;
    std::vector<Function> _definitions;
    std::map<Overload, std::set<std::size_t>> _functions;
    std::map<Overload, std::size_t> _fewest;  // the arguments a call must give at least
    std::map<std::string, StructKinds> _structs;
    std::map<std::string, std::set<std::string>> _names;
    std::set<Rule> _rules;
    bool _scanned = false;
};

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path source_root() { return fs::path(TEST_SOURCE_ASSET_DIR).parent_path(); }

// The game's own sources and help pages, as shipped; read once per run.
IconNameScan& scan_of_the_game() {
    static IconNameScan scan;
    static bool done = false;
    if (done) return scan;
    done = true;
    const fs::path root = source_root();
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            scan.add_source(fs::relative(entry.path(), root).string(), read(entry.path()));
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / "assets/help")) {
        if (entry.is_regular_file() && entry.path().extension() == ".md")
            scan.add_help_page(fs::relative(entry.path(), root).string(), read(entry.path()));
    }
    return scan;
}

std::string joined(const std::set<std::string>& places) {
    std::string out;
    for (const std::string& p : places) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// ---- The scan's rules, on small sources ---------------------------------------

struct ScanCase {
    const char* what;
    const char* source;
    std::set<std::string> names;
};

class IconScanRules : public ::testing::TestWithParam<ScanCase> {};

TEST_P(IconScanRules, FindsTheNamesOfItsRuleAndNothingElse) {
    IconNameScan scan;
    scan.add_source("a.cpp", GetParam().source);
    std::set<std::string> found;
    for (const auto& entry : scan.names()) found.insert(entry.first);
    EXPECT_EQ(found, GetParam().names);
}

const ScanCase SCAN_CASES[] = {
    {"loader call, both sides of a condition",
     R"(void f(bool g) { b->setIcon(KitIcons::icon(g ? "gold" : "diamond")); KitIcons::natural_size("help"); })",
     {"gold", "diamond", "help"}},
    {"a key, a topic or a nested call's literal is no icon",
     R"(void f() { KitIcons::icon(tr("MENU_X")); KitIcons::icon("build.stop"); KitIcons::icon(""); })",
     {}},
    {"comments and other calls are ignored",
     R"(// KitIcons::icon("old")
        /* KitIcons::icon("older") */ void f() { setObjectName("bus"); })",
     {}},
    {"a wrapper of a wrapper, with its parameter in second place",
     R"(QIcon tinted(std::string_view name, int c) { return paint(KitIcons::icon(name), c); }
        Button* make(const std::string& text, const std::string& icon) {
            b->setIcon(tinted(std::string(icon), 3)); return b; }
        void use() { make("Title", "wrench"); make(label, "hr"); tinted("cone", 1); })",
     {"wrench", "hr", "cone"}},
    {"a parameter that never reaches the loader takes no name",
     R"(void note(const std::string& icon) { log(icon); }  void use() { note("nothing"); })",
     {}},
    {"constructor with initializers passes its parameter on",
     R"(Chip::Chip(std::string_view icon, QWidget* p) : QWidget(p), _n{1} { setIcon(KitIcons::icon(icon)); }
        void use() { new Chip("staff", this); })",
     {"staff"}},
    {"constants and variables named for icons",
     R"(constexpr std::array<const char*, 2> ADD_ICONS = {"bus_add", "tram_add"};
        constexpr std::string_view ICON_LINE = "line";  constexpr int ICON_SIZE = 22;
        void f(bool t) { const char* icon = t ? "tram" : "bus"; if (icon == "x") {} })",
     {"bus_add", "tram_add", "line", "tram", "bus"}},
    {"what a function named for icons returns",
     R"(std::string_view currency_icon(int c) { if (c == 1) return "gold"; return "cash"; })",
     {"gold", "cash"}},
    {"icon fields of table rows, nested rows too",
     R"(struct Item { std::string_view id, icon, caption; std::vector<Item> items;
                      int size() const { return 1; } };
        const std::vector<Item> MENU = {{"build", "build", "MENU_BUILD", {{"stop_bus", "bus", "X", {}}}}};
        std::vector<Item> rows() { return {{"gdp", "trend", "FIN_GDP", {}}, {"rate", name, "FIN_RATE", {}}}; })",
     {"build", "bus", "trend"}},
    {"full icon paths", R"(const auto file = FileRoots::asset("ui/icons/star.svg");)", {"star"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, IconScanRules, ::testing::ValuesIn(SCAN_CASES),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(IconScanRulesAlone, AStructOfTheSameNameWithoutAnIconFieldKeepsItsRowsOut) {
    IconNameScan scan;
    scan.add_source("kit.h",
                    "struct TabRow { std::string id; std::string icon; std::string key; };");
    scan.add_source("tabs.cpp",
                    "std::vector<TabRow> tabs() { return {{\"budget\", \"bars\", \"KEY\"}}; }");
    scan.add_source("tool.cpp",
                    "struct TabRow { int kind; std::string_view text; std::string_view lock; };\n"
                    "constexpr TabRow TABS[] = {{1, \"wire_text\", \"infra_wire\"}};");
    std::set<std::string> found;
    for (const auto& entry : scan.names()) found.insert(entry.first);
    EXPECT_EQ(found, std::set<std::string>{"bars"});
}

TEST(IconScanRulesAlone, HelpPagesNameIconsOutsideLinksAndNotInTimes) {
    IconNameScan scan;
    scan.add_help_page("p.md",
                       "Tap :build: then :check:: or [see :stop:](#build.stop) at 10:30.\n"
                       ":not a name: and :line:");
    std::set<std::string> found;
    for (const auto& entry : scan.names()) found.insert(entry.first);
    EXPECT_EQ(found, (std::set<std::string>{"build", "check", "line"}));
}

// ---- The shipped icon set ------------------------------------------------------

TEST(IconSetTest, EveryIconTheGameNamesIsADrawable24PixelSvgOfTheSet) {
    IconNameScan& scan = scan_of_the_game();
    const auto names = scan.names();
    for (const auto& [name, places] : names) {
        const fs::path file = fs::path(TEST_SOURCE_ASSET_DIR) / "ui/icons" / (name + ".svg");
        if (!fs::is_regular_file(file)) {
            ADD_FAILURE() << "no icon ui/icons/" << name << ".svg, asked for by " << joined(places);
            continue;
        }
        QSvgRenderer renderer(QString::fromStdString(file.string()));
        EXPECT_TRUE(renderer.isValid()) << name;
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24)) << name;
        // The set's one look: white lines on no fill, in the set's stroke.
        const std::string text = read(file);
        EXPECT_NE(text.find("stroke=\"#ffffff\""), std::string::npos) << name;
        EXPECT_NE(text.find("stroke-linecap=\"round\""), std::string::npos) << name;
    }
}

// The scan is only worth as much as what it sees: each of its ways must find
// something in the game, and the loaders' wrappers must be known, or a change
// of style in the sources would silently make it blind.
TEST(IconSetTest, TheScanSeesEveryWayTheGameNamesIcons) {
    IconNameScan& scan = scan_of_the_game();
    const auto names = scan.names();
    using Rule = IconNameScan::Rule;
    for (Rule rule : {Rule::LOADER_CALL, Rule::ICON_VALUE, Rule::ICON_RETURN, Rule::TABLE_FIELD,
                      Rule::PATH, Rule::HELP_PAGE}) {
        EXPECT_TRUE(scan.rules_used().count(rule)) << "no icon found by rule " << int(rule);
    }
    for (const char* wrapper : {"tinted_icon", "icon_button", "add_icon_action", "icon_label"}) {
        EXPECT_TRUE(scan.takes_icon(wrapper)) << wrapper;
    }
    // Names that only a table row, a wrapper or a help page gives.
    for (const char* name : {"menu", "metro", "bars", "to_line", "store", "help", "back"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

}  // namespace
