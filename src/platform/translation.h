#pragma once

// The table of shown texts for the current language. Every text the player
// sees is a key looked up here; a key with no text shows the key itself, so a
// missing translation is visible rather than blank. The table also holds the
// language's way of writing numbers, money and dates, read from its texts.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/locale_format.h"
#include "platform/text_format.h"

class Translation {
public:
    static Translation& current();  // the process-wide table

    // Flat JSON object key -> text. On success the table holds exactly the
    // file's texts; on failure (false) it is left as it was.
    bool load_file(const std::filesystem::path& json_path);
    // i18n/hu.json for "hu*", else i18n/en.json; sets locale_name.
    bool load_locale(const std::filesystem::path& asset_root, std::string locale);

    void set_locale_name(std::string name);
    // The locale the game plays in for a system locale: Hungarian and English
    // ones as they are, any other English, so that every text the game picks
    // by the name (the table, the help pages) is in one language.
    static std::string game_locale(std::string_view system_name);
    const std::string& locale_name() const;

    void set_text(std::string key, std::string text);
    void clear();
    std::string tr(std::string_view key) const;  // missing key -> the key itself
    bool has(std::string_view key) const;
    // The number, money and date rules of the texts now in the table.
    const LocaleFormat& formats() const { return _formats; }

private:
    static const char* language_file(std::string_view locale);

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> _texts;
    std::string _locale_name = "en";
    LocaleFormat _formats;
};

std::string tr(std::string_view key);  // Translation::current().tr
const LocaleFormat& formats();         // Translation::current().formats

template <class... A>
std::string trf(std::string_view key, A&&... a) {
    return format(tr(key), std::forward<A>(a)...);
}
