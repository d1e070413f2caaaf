/*
 * Starts the game's window in-process and feeds it mouse events and clock ticks. The constructor
 * sets the process-wide seeds, folders and translation before it builds the profile, state and
 * window, so a QApplication must already exist. Presses by name, text or map point all end in
 * click_at, which sends the events and settles. Frames pass only through play, which still_picture
 * also uses.
 */
#include "game_driver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <cmath>

#include "core/game_state.h"
#include "core/profile.h"
#include "game/game.h"
#include "game/game_scene.h"
#include "game/main_window.h"
#include "platform/file_roots.h"
#include "platform/rng.h"
#include "platform/translation.h"
#include "ui/hud/hud.h"
#include "ui/kit/frame_clock.h"
#include "ui/kit/kit_button.h"
#include "ui/map_widget.h"

namespace {

constexpr std::uint64_t FIRST_SEED = 1234;
constexpr std::uint64_t NETWORK_SEED = 7;

}  // namespace

GameDriver::GameDriver(const std::filesystem::path& asset_root,
                       const std::filesystem::path& user_dir, const std::string& language,
                       QSize window_size) {
    // Shared by all copies of the lambda and kept alive by them after the constructor returns;
    // successive calls give 1234, 1235, 1236.
    auto next = std::make_shared<std::uint64_t>(FIRST_SEED);
    Rng::set_seed_source([next] { return (*next)++; });
    FileRoots::set_asset_root(asset_root);
    FileRoots::set_user_dir(user_dir);
    Translation::current().load_locale(asset_root, language);
    _profile = std::make_unique<Profile>(user_dir);
    _state = std::make_unique<GameState>(*_profile);
    MainWindow::Options options;
    options.network_seed = NETWORK_SEED;
    _window = std::make_unique<MainWindow>(*_state, *_profile, asset_root, options);
    _window->resize(window_size);
    _window->show();
    settle();
}

// The window goes first because it was built on the state and profile; settling then runs its
// deferred deletes while both still exist. The global seed source and translation are cleared for
// the next driver.
GameDriver::~GameDriver() {
    _window.reset();
    settle();
    _state.reset();
    _profile.reset();
    Rng::set_seed_source(nullptr);
    Translation::current().clear();
}

MainMenu* GameDriver::menu() const { return _window->main_menu(); }
GameScene* GameDriver::scene() const { return _window->scene(); }
// Needs a scene: check scene() for null before calling this or hud().
Game& GameDriver::game() const { return scene()->game(); }
Hud& GameDriver::hud() const { return scene()->hud(); }

// Handling one event can queue others, hence several rounds. Deferred deletes are sent explicitly
// because processEvents alone may leave them waiting.
void GameDriver::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rounds to whole frames, at least one: 0.5 s gives 30 ticks. They run without waiting, and queued
// events are handled only after the last.
void GameDriver::play(double seconds) {
    const int count = std::max(1, static_cast<int>(seconds / FRAME + 0.5));
    for (int i = 0; i < count; ++i) FrameClock::shared().tick(FRAME);
    settle();
}

// The sleep gives worker threads time, and play then delivers what they queued. Gives up after 200
// rounds, at least 4 s, and returns the last picture even if it still changes.
QImage GameDriver::still_picture() {
    constexpr int MAX_ROUNDS = 200;
    constexpr unsigned long PAUSE_MS = 20;
    QImage last = _window->grab().toImage();
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        QThread::msleep(PAUSE_MS);
        play(FRAME);
        QImage next = _window->grab().toImage();
        if (next == last) return next;
        last = std::move(next);
    }
    return last;
}

QWidget* GameDriver::shown(const QString& name) const {
    for (QWidget* w : _window->findChildren<QWidget*>(name)) {
        if (w->isVisibleTo(_window.get())) return w;
    }
    return nullptr;
}

QWidget* GameDriver::shown_in(const QString& parent, const QString& name) const {
    QWidget* outer = shown(parent);
    if (outer == nullptr) return nullptr;
    for (QWidget* w : outer->findChildren<QWidget*>(name)) {
        if (w->isVisibleTo(_window.get())) return w;
    }
    return nullptr;
}

KitButton* GameDriver::button_reading(const std::string& key) const {
    const QString text = QString::fromStdString(::tr(key));
    for (KitButton* b : _window->findChildren<KitButton*>()) {
        if (b->isVisibleTo(_window.get()) && b->text() == text) return b;
    }
    return nullptr;
}

// The target is looked up once, so press and release reach the same widget; a point over no child
// goes to the window itself.
void GameDriver::click_at(QPoint point) {
    QWidget* target = _window->childAt(point);
    if (target == nullptr) target = _window.get();
    const QPointF local = target->mapFrom(_window.get(), QPointF(point));
    const QPointF global = _window->mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    settle();
}

// The press goes to whatever lies on top at the widget's centre; true means only that it was sent.
bool GameDriver::click(QWidget* widget) {
    if (widget == nullptr || !widget->isVisibleTo(_window.get())) return false;
    click_at(widget->mapTo(_window.get(), widget->rect().center()));
    return true;
}

bool GameDriver::click_name(const QString& name) { return click(shown(name)); }

bool GameDriver::click_text(const std::string& key) { return click(button_reading(key)); }

QPoint GameDriver::window_point(Vec2 world) const {
    const Vec2 s = game().camera().world_to_screen(world);
    const QPoint local(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    return scene()->map()->mapTo(_window.get(), local);
}

// Keeps 40 pixels from the window's edges: at 1280 by 720, x runs from 40 to 1239. The topmost
// widget there must be the map itself.
bool GameDriver::tappable(Vec2 world) const {
    const QPoint p = window_point(world);
    return _window->rect().adjusted(40, 40, -40, -40).contains(p) &&
           _window->childAt(p) == scene()->map();
}

bool GameDriver::tap_map(Vec2 world) {
    if (!tappable(world)) return false;
    click_at(window_point(world));
    return true;
}
