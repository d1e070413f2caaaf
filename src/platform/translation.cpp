/*
 * Holds the key-to-text table and the number, money and date rules derived from it. Loading a
 * file, setting one text and clearing the table each refresh _formats as well, so the rules stay
 * in step with the texts. The free functions tr and formats read the shared table from current().
 */
#include "platform/translation.h"

#include "platform/file_io.h"
#include "platform/json_fields.h"
#include "platform/log.h"

Translation& Translation::current() {
    static Translation table;
    return table;
}

bool Translation::load_file(const std::filesystem::path& json_path) {
    const ReadResult file = read_text_file(json_path);
    if (file.status != ReadStatus::OK) {
        log_warning("translation: cannot read " + json_path.string() +
                    (file.error.empty() ? std::string() : ": " + file.error));
        return false;
    }
    const std::optional<Json> doc = parse_json(file.text);
    if (!doc || !doc->is_object()) {
        log_warning("translation: " + json_path.string() + " is not a JSON object");
        return false;
    }
    // Filled apart from _texts so the new table replaces the old one whole; keys from an earlier
    // language do not linger. Entries that are not strings are skipped with a warning.
    decltype(_texts) texts;
    for (const auto& [key, value] : doc->items()) {
        if (value.is_string())
            texts[key] = value.get<std::string>();
        else
            log_warning("translation: " + json_path.string() + ": \"" + key + "\" is not a text");
    }
    _texts = std::move(texts);
    // Must follow the move, because from_table reads the texts through this object.
    _formats = LocaleFormat::from_table(*this);
    return true;
}

bool Translation::load_locale(const std::filesystem::path& asset_root, std::string locale) {
    if (locale.empty()) locale = "en";
    // Set before loading, since the file is chosen from _locale_name; the name stays changed even
    // if the load fails.
    set_locale_name(std::move(locale));
    return load_file(asset_root / "i18n" / language_file(_locale_name));
}

void Translation::set_locale_name(std::string name) { _locale_name = std::move(name); }

std::string Translation::game_locale(std::string_view system_name) {
    const auto starts = [&](char a, char b) {
        // The size test guards both index reads. Setting bit 0x20 lowercases an ASCII letter, so
        // "HU" matches 'h', 'u'.
        return system_name.size() >= 2 && (system_name[0] | 0x20) == a &&
               (system_name[1] | 0x20) == b;
    };
    if (starts('h', 'u') || starts('e', 'n')) return std::string(system_name);
    return "en";
}

const std::string& Translation::locale_name() const { return _locale_name; }

const char* Translation::language_file(std::string_view locale) {
    // Locale names come as "hu", "hu_HU" or "hu-HU.UTF-8"; any case.
    const bool hungarian =
        locale.size() >= 2 && (locale[0] | 0x20) == 'h' && (locale[1] | 0x20) == 'u';
    return hungarian ? "hu.json" : "en.json";
}

void Translation::set_text(std::string key, std::string text) {
    _texts[std::move(key)] = std::move(text);
    // The rules are rebuilt on each call, as any key may feed them.
    _formats = LocaleFormat::from_table(*this);
}

void Translation::clear() {
    _texts.clear();
    _formats = LocaleFormat();
}

std::string Translation::tr(std::string_view key) const {
    auto it = _texts.find(key);
    return it != _texts.end() ? it->second : std::string(key);
}

bool Translation::has(std::string_view key) const { return _texts.find(key) != _texts.end(); }

std::string tr(std::string_view key) { return Translation::current().tr(key); }

const LocaleFormat& formats() { return Translation::current().formats(); }
