#pragma once

// The whole game as a player meets it: the same top-level window the game
// starts with, over a profile and saves in a temporary folder, the shipped
// map and the English texts, with the interface's frame clock stepped by
// hand. Presses go to whatever widget is on top at that point of the window,
// as a finger or mouse would find it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "city/support/life_fixtures.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "game/game.h"
#include "game/game_scene.h"
#include "game/main_window.h"
#include "platform/file_roots.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/kit_button.h"
#include "ui/map_widget.h"
#include "ui/menu/main_menu.h"

namespace e2e {

inline std::filesystem::path build_asset_dir() {
    return std::filesystem::path(TEST_GENERATED_DIR).parent_path() / "assets";
}

class GameWindowFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("e2e_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        roots.set_asset_root(build_asset_dir());
        roots.set_user_dir(folder);
        open_window();
    }

    void TearDown() override {
        window.reset();
        settle();
        state.reset();
        profile.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A new start of the program: the services and the window made afresh.
    void open_window() {
        window.reset();
        settle();
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
        MainWindow::Options options;
        options.network_seed = 7;
        window = std::make_unique<MainWindow>(*state, *profile, build_asset_dir(), options);
        window->resize(1280, 720);
        window->show();
        settle();
    }

    // What the event loop would do between frames: queued calls, deferred deletes.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Real time passing in frames, as the game's timer would step it.
    void play(double seconds) {
        const int count = static_cast<int>(seconds / FRAME + 0.5);
        for (int i = 0; i < count; ++i) FrameClock::shared().tick(FRAME);
        settle();
    }

    // ---- Finding things as they are shown ----
    template <class T = QWidget>
    T* shown(const QString& name) const {
        for (T* w : window->findChildren<T*>(name)) {
            if (w->isVisibleTo(window.get())) return w;
        }
        return nullptr;
    }
    bool is_shown(const QString& name) const { return shown(name) != nullptr; }

    KitButton* button_reading(const std::string& key) const {
        const QString text = QString::fromStdString(::tr(key));
        for (KitButton* b : window->findChildren<KitButton*>()) {
            if (b->isVisibleTo(window.get()) && b->text() == text) return b;
        }
        return nullptr;
    }

    // ---- Pressing ----
    // A press and release at a point of the window, on whatever is on top there.
    void click_at(QPoint point) {
        QWidget* target = window->childAt(point);
        if (target == nullptr) target = window.get();
        const QPointF local = target->mapFrom(window.get(), QPointF(point));
        const QPointF global = window->mapToGlobal(QPointF(point));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        settle();
    }

    // Presses the middle of a shown widget; fails the test when it is not shown.
    void click(QWidget* widget, const std::string& what) {
        ASSERT_NE(widget, nullptr) << what << " is not there";
        ASSERT_TRUE(widget->isVisibleTo(window.get())) << what << " is not shown";
        click_at(widget->mapTo(window.get(), widget->rect().center()));
    }
    void click_name(const QString& name) { click(shown(name), name.toStdString()); }
    // Presses the close button of a shown window, panel or popup.
    void close_shown(const QString& name) {
        QWidget* w = shown(name);
        ASSERT_NE(w, nullptr) << name.toStdString() << " is not shown";
        auto* close = w->findChild<KitButton*>("CloseButton");
        if (close == nullptr) close = w->findChild<KitButton*>("close");
        click(close, "the close button of " + name.toStdString());
    }
    void click_text(const std::string& key) { click(button_reading(key), key); }

    // A key as the keyboard sends it: to the widget with the focus, from
    // where an unused key goes up to its parents.
    void press_key(Qt::Key key) {
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window.get();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
        settle();
    }

    // ---- The screens ----
    MainMenu* menu() const { return window->main_menu(); }
    GameScene* scene() const { return window->scene(); }
    Game& game() const { return scene()->game(); }
    Hud& hud() const { return scene()->hud(); }

    void start_free_play() {
        click_text("MENU_FREE_PLAY");
        click_text("MENU_START");
        ASSERT_NE(scene(), nullptr) << "the game did not start";
        ASSERT_TRUE(game().is_ready()) << game().load_error();
        play(FRAME);
    }

    // Every generator of the game starts from the same seeds on every run.
    const test_support::ScopedLanguage language{
        test_support::shipped_table("en", build_asset_dir())};
    const test_support::ScopedFileRoots roots;
    FixedSeeds seeds;
    std::filesystem::path folder;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<MainWindow> window;
};

}  // namespace e2e
