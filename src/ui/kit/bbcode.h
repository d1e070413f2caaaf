#pragma once

// The bracket-tag markup of the game's rich texts (info labels, help pages)
// turned into Qt rich text. Only known tags become formatting: b, i, u, s,
// lb/rb (literal brackets), color=<hex>, font=<font file>, font_size=<n>,
// url=<target>. Anything else, and every character of the text itself, is
// shown literally, so a name with "<" or "[" in it can never become markup.

#include <string>
#include <string_view>

class Bbcode {
public:
    Bbcode() = delete;

    // The markup as Qt rich text.
    static std::string to_html(std::string_view markup);
    // Plain text made safe for markup: every "[" becomes "[lb]".
    static std::string escape(std::string_view text);
    // Plain text made safe for Qt rich text.
    static std::string html_escape(std::string_view text);
};
