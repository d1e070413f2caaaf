/*
 * Loads small JSON tables from a temporary folder, then looks keys up to see which language was
 * read and what happens to missing keys and bad files. Most tests use their own Translation, but
 * the last group works on the current table that tr, trf and formats read. That table and the
 * warning sink are shared state, so a guard or a final reset puts them back.
 */
#include "platform/translation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/support/temp_dir.h"
#include "support/scoped_language.h"

namespace fs = std::filesystem;

TEST(Translation, MissingKeyShowsTheKey) {
    Translation t;
    t.set_text("HELLO", "Hello");
    EXPECT_EQ(t.tr("HELLO"), "Hello");
    EXPECT_TRUE(t.has("HELLO"));
    EXPECT_EQ(t.tr("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_FALSE(t.has("NO_SUCH_KEY"));
    t.clear();
    EXPECT_EQ(t.tr("HELLO"), "HELLO");
}

TEST(Translation, LoadLocalePicksTheLanguageFile) {
    TempDir dir;
    ASSERT_TRUE(write_file_atomic(dir.path() / "i18n" / "en.json", R"({"GREETING": "Hello %s"})"));
    ASSERT_TRUE(write_file_atomic(dir.path() / "i18n" / "hu.json", R"({"GREETING": "Szia %s"})"));
    struct Case {
        const char* name;
        const char* greeting;
    };
    // Any other language reads English; an empty name is English by name too.
    const Case cases[] = {{"hu", "Szia %s"},     {"hu_HU", "Szia %s"}, {"hu-HU.UTF-8", "Szia %s"},
                          {"HU", "Szia %s"},     {"en", "Hello %s"},   {"en_US", "Hello %s"},
                          {"de_DE", "Hello %s"}, {"h", "Hello %s"},    {"chu", "Hello %s"}};
    // One table serves all the cases, so each load has to replace the greeting left by the one
    // before. "h" and "chu" show that neither a part of "hu" nor a name containing it picks
    // Hungarian.
    Translation t;
    for (const auto& c : cases) {
        EXPECT_TRUE(t.load_locale(dir.path(), c.name)) << c.name;
        EXPECT_EQ(t.tr("GREETING"), c.greeting) << c.name;
        // The name asked for is kept, not that of the file read: de_DE reads en.json and still
        // reports de_DE.
        EXPECT_EQ(t.locale_name(), c.name);
    }
    EXPECT_TRUE(t.load_locale(dir.path(), ""));
    EXPECT_EQ(t.locale_name(), "en");
    EXPECT_EQ(t.tr("GREETING"), "Hello %s");
}

TEST(Translation, BadFilesFailAndKeepTheTable) {
    TempDir dir;
    std::vector<std::string> warnings;
    // The sink holds a reference to the local vector, so it must be cleared before the test ends.
    set_warning_sink([&](std::string_view m) { warnings.emplace_back(m); });
    Translation t;
    t.set_text("KEPT", "kept");
    ASSERT_TRUE(write_file_atomic(dir.path() / "broken.json", "{\"A\": "));
    // Valid JSON, but a list at the top instead of an object, so it is refused like the broken
    // file.
    ASSERT_TRUE(write_file_atomic(dir.path() / "list.json", "[1, 2]"));
    EXPECT_FALSE(t.load_file(dir.path() / "broken.json"));
    EXPECT_FALSE(t.load_file(dir.path() / "list.json"));
    EXPECT_FALSE(t.load_file(dir.path() / "missing.json"));
    // This folder has no i18n files, which makes it the fourth failed load and the fourth warning.
    EXPECT_FALSE(t.load_locale(dir.path(), "en"));
    EXPECT_EQ(t.tr("KEPT"), "kept");
    EXPECT_EQ(warnings.size(), 4u);
    set_warning_sink(nullptr);
}

TEST(Translation, NonTextValuesAreSkipped) {
    TempDir dir;
    set_warning_sink([](std::string_view) {});
    ASSERT_TRUE(write_file_atomic(dir.path() / "t.json", R"({"A": "a", "B": 5, "C": null})"));
    Translation t;
    EXPECT_TRUE(t.load_file(dir.path() / "t.json"));
    EXPECT_EQ(t.tr("A"), "a");
    // The number was skipped during loading, so B is a missing key and comes back as itself.
    EXPECT_EQ(t.tr("B"), "B");
    set_warning_sink(nullptr);
}

TEST(Translation, ShippedTablesLoadAndShareTheirKeys) {
    Translation en, hu;
    ASSERT_TRUE(en.load_locale(TEST_SOURCE_ASSET_DIR, "en"));
    ASSERT_TRUE(hu.load_locale(TEST_SOURCE_ASSET_DIR, "hu"));
    EXPECT_TRUE(en.has("MONEY_FORMAT"));
    EXPECT_TRUE(hu.has("MONEY_FORMAT"));
}

TEST(Translation, TrfFormatsTheCurrentTable) {
    const test_support::ScopedLanguage language;
    language.set("TEST_TRF_KEY", "%s has %d stops");
    EXPECT_EQ(trf("TEST_TRF_KEY", "Line 4", 12), "Line 4 has 12 stops");
    // A missing key stands in as the format, so its own %d still takes the 3.
    EXPECT_EQ(trf("TEST_TRF_MISSING_%d", 3), "TEST_TRF_MISSING_3");
    EXPECT_EQ(tr("TEST_TRF_KEY"), "%s has %d stops");
}

TEST(Translation, TheLanguageGuardPutsBackTheTableItFound) {
    const test_support::ScopedLanguage outer;
    outer.set("KEPT", "kept");
    {
        const test_support::ScopedLanguage hungarian(test_support::shipped_table("hu_HU"));
        EXPECT_EQ(Translation::current().locale_name(), "hu_HU");
        EXPECT_EQ(formats().money(-1234567), "-1 234 567 Ft");
        // The inner table replaces the outer one completely; nothing falls through to the text set
        // there.
        EXPECT_EQ(tr("KEPT"), "KEPT");
    }
    EXPECT_EQ(tr("KEPT"), "kept");
    EXPECT_EQ(Translation::current().locale_name(), "en");
    EXPECT_EQ(formats().grouped(-1234567), "-1,234,567");
}

TEST(Translation, TheGamePlaysInItsOwnLanguagesOnly) {
    // A Hungarian or English name passes through unchanged, letter case and region included; every
    // other one here becomes plain "en".
    const std::pair<const char*, const char*> cases[] = {
        {"hu_HU", "hu_HU"}, {"HU", "HU"},    {"en_GB", "en_GB"}, {"en", "en"},
        {"C", "en"},        {"de_DE", "en"}, {"", "en"},         {"h", "en"},
    };
    for (const auto& [system, game] : cases) {
        EXPECT_EQ(Translation::game_locale(system), game) << system;
    }
}
