#pragma once

// Shared ground of the menu screens' tests: a game state and a profile over
// a temporary per-user folder, a translation table that shows most texts as
// their keys, save files written by hand, and the controls of a page read in
// the order they were built.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "ui/kit/kit_button.h"

namespace menu_test {

inline std::vector<KitButton*> buttons_of(const QWidget* box) {
    const QList<KitButton*> found = box->findChildren<KitButton*>();
    return {found.begin(), found.end()};
}

inline std::vector<std::string> texts_of(const std::vector<KitButton*>& buttons) {
    std::vector<std::string> texts;
    for (const KitButton* b : buttons) texts.push_back(b->text().toStdString());
    return texts;
}

inline std::vector<std::string> label_texts(const QWidget* box) {
    std::vector<std::string> texts;
    for (const QLabel* l : box->findChildren<QLabel*>())
        if (!l->isHidden()) texts.push_back(l->text().toStdString());
    return texts;
}

inline KitButton* button_named(const QWidget* box, const std::string& text) {
    for (KitButton* b : buttons_of(box))
        if (b->text().toStdString() == text) return b;
    return nullptr;
}

// Runs what deleteLater queued, as the event loop would between frames.
inline void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("menu_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        roots.set_user_dir(folder);
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
        Translation& t = language.table();
        t.set_text("MONEY_FORMAT", "%s Ft");
        t.set_text("DATE_FORMAT", "{day} {month} {year}");
        t.set_text("MONTH_SHORT_1", "Jan");
        t.set_text("MONTH_SHORT_3", "Mar");
        t.set_text("SAVE_AUTO", "Autosave");
        t.set_text("SAVE_SLOT", "Slot %d");
        t.set_text("SAVE_EMPTY", "empty");
    }
    void TearDown() override {
        flush_deletes();
        state.reset();
        profile.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void write_file(std::string_view slot, const std::string& text) const {
        std::ofstream out(SaveGame::path(slot), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A readable save whose description record says what the menus show.
    void write_save(std::string_view slot, const Json& meta) const {
        write_file(slot, Json{{"version", Balance::SAVE_VERSION}, {"meta", meta}}.dump());
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    std::filesystem::path folder;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
};

}  // namespace menu_test
