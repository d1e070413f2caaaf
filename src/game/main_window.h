#pragma once

// The game's one top-level window: it shows the main menu or a played game
// scene and switches between them. A switch asked for during a frame or a
// press takes effect once that has run, so nothing still on the stack refers
// to the screen that goes.

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "game/game_scene.h"
#include "platform/signal.h"

class GameState;
class MainMenu;
class Profile;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<std::uint64_t> network_seed;
        // Each scene's HUD options; none gives the defaults.
        std::function<Hud::Options()> hud_options;
    };

    // The game state and the profile outlive the window.
    MainWindow(GameState& state, Profile& profile, std::filesystem::path asset_root,
               Options options, QWidget* parent = nullptr);
    MainWindow(GameState& state, Profile& profile, std::filesystem::path asset_root,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Exactly one of the two is shown.
    MainMenu* main_menu() const { return _menu; }
    GameScene* scene() const { return _scene; }

    // Raised after each switch, once the new screen is shown.
    Signal<> screen_changed;

    void show_main_menu();
    // Builds the scene from the start request in the game state.
    void show_game();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _later(void (MainWindow::*switch_to)());
    void _drop_screens();
    void _fit(QWidget* screen);
    void _on_application_state(Qt::ApplicationState state);

    GameState& _state;
    Profile& _profile;
    std::filesystem::path _asset_root;
    Options _options;
    MainMenu* _menu = nullptr;
    GameScene* _scene = nullptr;
    std::vector<Connection> _scene_links;
};
