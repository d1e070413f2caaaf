#include "include_scan.h"

#include <cctype>
#include <regex>

namespace {

// Copies one line without its comments. `in_block` carries an open /* */
// comment from line to line. Quoted text is copied whole so that a "/*" in a
// string opens no comment.
std::string strip_comments(std::string_view line, bool& in_block) {
    std::string code;
    std::size_t i = 0;
    while (i < line.size()) {
        if (in_block) {
            const std::size_t end = line.find("*/", i);
            if (end == std::string_view::npos) return code;
            in_block = false;
            i = end + 2;
            code += ' ';
            continue;
        }
        const char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return code;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            in_block = true;
            i += 2;
            continue;
        }
        // A ' right after a digit or letter is a digit separator (1'000), not a quote.
        const bool quote =
            c == '"' ||
            (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]))));
        if (quote) {
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != c) end += line[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, line.size());
            code.append(line.substr(i, end - i));
            i = end;
            continue;
        }
        code += c;
        ++i;
    }
    return code;
}

}  // namespace

std::vector<IncludeDirective> scan_includes(std::string_view text) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::vector<IncludeDirective> found;
    bool in_block = false;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        const std::string code = strip_comments(text.substr(start, end - start), in_block);
        std::smatch m;
        const bool maybe = code.find("include") != std::string::npos;
        if (maybe && std::regex_search(code, m, directive)) {
            found.push_back({number, m[2].str(), m[1].str() == "<"});
        }
        start = end + 1;
    }
    return found;
}
