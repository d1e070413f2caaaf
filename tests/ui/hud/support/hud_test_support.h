#pragma once

// The HUD's test bench: a game state over a profile and save folder of its
// own, the build's assets, a frame clock stepped by hand, and a HUD shown at a
// chosen screen size. Also a minimal window for the window table.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/game_state.h"
#include "core/profile.h"
#include "platform/file_roots.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "support/temp_folder.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/game_window.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"

namespace hud_test {

// A window with a label and, when asked, tabs: enough to stand in for the
// management windows in the window table.
class ProbeWindow : public GameWindow {
public:
    explicit ProbeWindow(std::vector<TabRow> tabs = {}, QWidget* parent = nullptr)
        : GameWindow(parent), _tab_rows(std::move(tabs)) {}

protected:
    double _window_width() const override { return 480.0; }
    std::vector<TabRow> _tabs() const override { return _tab_rows; }
    void _build_content() override { add_label(content)->setText("probe"); }

private:
    std::vector<TabRow> _tab_rows;
};

inline WindowRegistry::Factory probe(std::vector<GameWindow::TabRow> tabs = {}) {
    return [tabs](QWidget* parent) { return new ProbeWindow(tabs, parent); };
}

inline const std::vector<GameWindow::TabRow> FINANCE_TABS = {{"budget", "money", "FIN_TAB_BUDGET"},
                                                             {"gdp", "chart", "FIN_TAB_GDP"}};
inline const std::vector<GameWindow::TabRow> STAFF_TABS = {
    {"drivers", "staff", "HR_TAB_DRIVERS"},
    {"workers", "worker", "HR_TAB_WORKERS"},
    {"mechanics", "wrench", "HR_TAB_MECHANICS"},
    {"market", "chart", "HR_TAB_MARKET"}};

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        roots.set_asset_root(kit_test::build_asset_dir());
        folder = std::filesystem::temp_directory_path() /
                 ("hud_test_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        roots.set_user_dir(folder);
        profile = std::make_unique<Profile>(folder);
        state = std::make_unique<GameState>(*profile);
    }
    void TearDown() override {
        hud.reset();
        state.reset();
        profile.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Hud& make_hud(QSize size = QSize(1280, 720), Hud::Options options = {}) {
        options.clock = &clock;
        hud = std::make_unique<Hud>(*state, std::move(options));
        hud->resize(size);
        hud->show();
        QApplication::processEvents();
        return *hud;
    }

    template <class T = QWidget>
    T* node(const char* name) const {
        return qobject_cast<T*>(hud->node(name));
    }
    KitButton* button(const char* name) const { return node<KitButton>(name); }
    QString text_of(const char* name) const {
        if (auto* label = node<QLabel>(name)) return label->text();
        if (auto* b = button(name)) return b->text();
        return {};
    }

    // Runs the HUD's frame clock for `seconds`.
    void run(double seconds, double dt = 1.0 / 60.0) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) clock.tick(dt);
    }

    // Real texts instead of keys, for pictures; the table is restored afterwards.
    void use_english() const {
        language.table() = test_support::shipped_table("en", kit_test::build_asset_dir());
    }

    // A flat stand-in for the city under the HUD, so pictures show the HUD
    // over something map-like.
    void add_map_stand_in() {
        auto* map = new QWidget;
        map->setAutoFillBackground(true);
        QPalette p = map->palette();
        p.setColor(QPalette::Window, QColor(0x8f, 0xb3, 0x7e));
        map->setPalette(p);
        hud->set_map_view(map);
    }

    // A picture of the HUD for a developer to look at.
    void grab(const std::string& name) const {
        const QString dir = QString::fromStdString(test_support::shot_folder().string());
        hud->grab().save(dir + "/" + QString::fromStdString(name) + ".png");
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    std::filesystem::path folder;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    FrameClock clock;
    std::unique_ptr<Hud> hud;
};

}  // namespace hud_test
