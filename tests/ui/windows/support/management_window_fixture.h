#pragma once

// The management windows' tests: a small town with its network (game state,
// city, traffic, track and wire), the build's assets and the game's English
// texts, plus small readers for the window's named widgets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <string>

#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "transit/support/network_fixture.h"
#include "ui/kit/support/kit_test_support.h"

namespace window_test {

template <class T = QWidget>
T* named(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no widget " << name;
    return found;
}

inline std::string text_of(const QLabel* label) { return label->text().toStdString(); }

inline QColor text_color(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// A press and release on the button, as a tap.
inline void tap(QAbstractButton* button) { kit_test::click(button); }

}  // namespace window_test

class ManagementWindowFixture : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        roots.set_asset_root(kit_test::build_asset_dir());
        // Rich enough that building for a test never fails on money.
        state->money = 100'000'000;
    }

    // A garage on the first lot that takes one, built and ready.
    Depot* built_depot() {
        for (const auto& lot : city->lots()) {
            const DepotCandidate c = network->depot_candidate(lot->center);
            if (!c.ok) continue;
            Depot* depot = network->place_depot(c);
            if (depot != nullptr) depot->ready_at = state->game_minutes;
            return depot;
        }
        ADD_FAILURE() << "no lot takes a garage";
        return nullptr;
    }

    const test_support::ScopedLanguage language{test_support::shipped_table("en")};
    const test_support::ScopedFileRoots roots;
};
