/*
 * Keeps one child widget, the menu or a game scene, stretched over the whole window, and builds it
 * anew at each switch. Requests to switch go through _later, which queues show_main_menu or
 * show_game; these delete the old screen, then build and fit the next. Close, key and application
 * state events are handed on to the running game, and a null _scene means there is none.
 */
#include "game/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include "game/game.h"
#include "platform/log.h"
#include "ui/menu/main_menu.h"

MainWindow::MainWindow(GameState& state, Profile& profile, std::filesystem::path asset_root,
                       QWidget* parent)
    : MainWindow(state, profile, std::move(asset_root), Options{}, parent) {}

MainWindow::MainWindow(GameState& state, Profile& profile, std::filesystem::path asset_root,
                       Options options, QWidget* parent)
    : QWidget(parent),
      _state(state),
      _profile(profile),
      _asset_root(std::move(asset_root)),
      _options(std::move(options)) {
    setObjectName("MainWindow");
    setWindowTitle("Quelmora Transit");
    setAttribute(Qt::WA_AcceptTouchEvents);
    resize(1280, 720);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &MainWindow::_on_application_state);
    // Raises screen_changed before anyone can have connected to it, so whoever makes the window
    // reads the first screen from main_menu().
    show_main_menu();
}

// QWidget would delete the screens as its children, but only after this class's own members are
// gone.
MainWindow::~MainWindow() { _drop_screens(); }

void MainWindow::_drop_screens() {
    // The links to the game's signals go before the game itself. Both pointers are nulled because
    // the event handlers test them to learn which screen is up.
    _scene_links.clear();
    delete _scene;
    _scene = nullptr;
    delete _menu;
    _menu = nullptr;
}

void MainWindow::_fit(QWidget* screen) {
    screen->setGeometry(rect());
    screen->show();
    screen->setFocus();
}

void MainWindow::show_main_menu() {
    _drop_screens();
    _menu = new MainMenu(_state, _profile, this);
    connect(_menu, &MainMenu::game_scene_requested, this,
            [this] { _later(&MainWindow::show_game); });
    connect(_menu, &MainMenu::quit_requested, this, [this] { close(); });
    _fit(_menu);
    screen_changed.emit();
}

void MainWindow::show_game() {
    _drop_screens();
    GameScene::Options options;
    options.network_seed = _options.network_seed;
    if (_options.hud_options) options.hud = _options.hud_options();
    _scene = new GameScene(_state, _profile, _asset_root, std::move(options), this);
    _fit(_scene);
    // After a failed load the scene stays up until the queued switch runs, and screen_changed is
    // raised only by the menu that follows.
    if (!_scene->start()) {
        log_warning("A térkép nem tölthető be: " + _scene->load_error());
        _later(&MainWindow::show_main_menu);
        return;
    }
    Game& game = _scene->game();
    _scene_links.push_back(
        game.reload_requested.connect([this] { _later(&MainWindow::show_game); }));
    _scene_links.push_back(
        game.main_menu_requested.connect([this] { _later(&MainWindow::show_main_menu); }));
    screen_changed.emit();
}

// The timer is tied to this window, so a switch still queued when the window is destroyed is
// dropped. Requests are not merged: two in one frame build two screens, one after the other.
void MainWindow::_later(void (MainWindow::*switch_to)()) {
    // Queued: the press or frame that asked runs to its end on the old screen.
    QTimer::singleShot(0, this, switch_to);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (_scene != nullptr) _scene->game().close_requested();
    QWidget::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const bool back = event->key() == Qt::Key_Back;
    const bool escape = event->key() == Qt::Key_Escape;
    if (_scene == nullptr || (!back && !escape)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // On a desktop Escape first closes what lies on top, as players expect;
    // only then does it act as the phone's back button.
    if (escape && _scene->hud().close_top_view()) return;
    _scene->game().back_requested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_menu != nullptr) _menu->setGeometry(rect());
    if (_scene != nullptr) _scene->setGeometry(rect());
}

void MainWindow::_on_application_state(Qt::ApplicationState state) {
    // Phones may end a program sent to the background without warning.
    if (_scene == nullptr) return;
    // Merely losing the focus gives the inactive state, which does not pause the game.
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
        _scene->game().application_paused();
    }
}
