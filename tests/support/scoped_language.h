#pragma once

// The game's one translation table, set the way a test wants it for as long as
// the guard lives and put back as it was when the guard goes, so no test sees
// the texts or the language another test left behind.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/translation.h"

namespace test_support {

// A table of the shipped texts of a language ("en", "hu_HU", ...).
inline Translation shipped_table(std::string_view locale,
                                 const std::filesystem::path& asset_root = TEST_SOURCE_ASSET_DIR) {
    Translation table;
    table.load_locale(asset_root, std::string(locale));
    return table;
}

class ScopedLanguage {
public:
    // An empty English table: every text shows its key until the test sets it.
    ScopedLanguage() : ScopedLanguage(Translation()) {}
    explicit ScopedLanguage(Translation table) : _saved(std::move(Translation::current())) {
        Translation::current() = std::move(table);
    }
    ~ScopedLanguage() { Translation::current() = std::move(_saved); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

    Translation& table() const { return Translation::current(); }
    void set(std::string key, std::string text) const {
        Translation::current().set_text(std::move(key), std::move(text));
    }

private:
    Translation _saved;
};

}  // namespace test_support
