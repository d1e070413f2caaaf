#pragma once

// The game's top-level window for the benchmark programs, built as main.cpp
// builds it but on the offscreen platform: the Qt application, the asset root
// and a per-user folder of its own, the translations, the profile, the game
// state and the main window, with the frame clock stepped by hand.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "game/game.h"
#include "game/game_scene.h"
#include "game/main_window.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "platform/signal.h"
#include "platform/translation.h"
#include "traffic/traffic_sim.h"
#include "ui/menu/main_menu.h"
#include "view/pen_input_filter.h"

namespace bench_window {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The application as the game makes it; once per process. True when this
// call made it.
inline bool ensure_app(const char* program) {
    if (QCoreApplication::instance() != nullptr) return false;
    static int argc = 1;
    static std::string name = program;
    static char* argv[] = {name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(argc, argv);
    app->installEventFilter(new PenInputFilter(app));
    QCoreApplication::setOrganizationName("TransitCity");
    QCoreApplication::setApplicationName("TransitCity");
    FileRoots::set_asset_root(BENCH_ASSET_DIR);
    return true;
}

// What the event loop does between frames: queued calls, deferred deletes.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Counts the paint events that reach widgets of one class, wherever they sit
// in the window, from the moment it is made.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const char* class_name) : _class_name(class_name) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int paints() const { return _paints; }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint && target->inherits(_class_name)) ++_paints;
        return false;
    }

private:
    const char* _class_name;
    int _paints = 0;
};

// Runs the event loop as the game's would, until a widget of the watched
// class has been painted on screen: the posted layout requests first, then
// the window's paint. True when it was painted.
inline bool process_until_painted(const PaintWatch& watch, int max_rounds = 50) {
    const int before = watch.paints();
    for (int i = 0; i < max_rounds && watch.paints() == before; ++i)
        QCoreApplication::processEvents();
    return watch.paints() != before;
}

// A fresh per-user folder with the player's profile and the game state over
// it, as a first start of the game finds them. The window comes later, so
// that its making can be timed on its own.
class Session {
public:
    // `locale` empty: the system's, as the game picks it.
    explicit Session(const std::string& locale = {})
        : _folder(std::filesystem::temp_directory_path() /
                  ("bench_window_" + std::to_string(std::random_device{}()))) {
        std::uint64_t seed = 4242;
        Rng::set_seed_source([seed]() mutable { return seed++; });
        std::filesystem::create_directories(_folder);
        FileRoots::set_user_dir(_folder);
        Translation::current().load_locale(
            FileRoots::asset_root(),
            locale.empty() ? QLocale::system().name().toStdString() : locale);
        profile = std::make_unique<Profile>(_folder);
        state = std::make_unique<GameState>(*profile);
    }
    ~Session() {
        window.reset();
        settle();
        state.reset();
        profile.reset();
        Rng::set_seed_source(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The game's window on the main menu, the network's generators fixed.
    MainWindow& open_window() {
        MainWindow::Options options;
        options.network_seed = 7;
        window = std::make_unique<MainWindow>(*state, *profile, FileRoots::asset_root(), options);
        _switch = window->screen_changed.connect([this] { ++switches; });
        return *window;
    }

    // Free play at normal difficulty as the menu's free-play page starts it;
    // true once the window shows the started game scene. The switch is
    // queued, so the events are processed until it has happened.
    bool start_free_play(int max_rounds = 200) {
        MainMenu* menu = window->main_menu();
        if (menu == nullptr) return false;
        const int before = switches;
        menu->start_game(StartRequest::free_game(Balance::DIFFICULTY_NORMAL));
        for (int i = 0; i < max_rounds && switches == before; ++i)
            QCoreApplication::processEvents();
        return switches != before && window->scene() != nullptr;
    }

    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<MainWindow> window;
    int switches = 0;

private:
    std::filesystem::path _folder;
    Connection _switch;
};

// The middle of the timings, the figure a frame budget is held to.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Car trips between random plots until the traffic holds the body limit; the
// city alone reaches fewer at its peak than the frames are measured with.
inline void top_up_traffic(Game& game, Rng& places) {
    // Spawn tries per missing body; a try fails where the start of the way is taken.
    constexpr int TRIES_PER_BODY = 4;
    TrafficSim& traffic = game.traffic();
    const auto& lots = game.city().lots();
    const auto target = static_cast<std::size_t>(TrafficSim::MAX_VEHICLES);
    if (lots.empty() || traffic.vehicle_count() >= target) return;
    int tries = static_cast<int>(target - traffic.vehicle_count()) * TRIES_PER_BODY;
    const auto last = static_cast<std::int64_t>(lots.size()) - 1;
    while (traffic.vehicle_count() < target && tries-- > 0) {
        const Vec2 from = lots[static_cast<std::size_t>(places.randi_range(0, last))]->center;
        const Vec2 to = lots[static_cast<std::size_t>(places.randi_range(0, last))]->center;
        traffic.spawn_car(from, to);
    }
}

}  // namespace bench_window
