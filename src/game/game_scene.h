#pragma once

// One played game on screen: the HUD over the map view, and the controller
// with its world behind them. Built from the start request in the game
// state, thrown away whole on a reload or the way back to the main menu, so
// nothing of one game can reach into the next.

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/signal.h"
#include "ui/hud/hud.h"

class Game;
class GameState;
class HudAdapter;
class MapWidget;
class PlayerCommands;
class Profile;

class GameScene : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Fixes the network's generators (tests); none: random.
        std::optional<std::uint64_t> network_seed;
        // What the HUD is made with (the version feed's fetcher, the clock).
        Hud::Options hud;
    };

    // The game state and the profile outlive the scene.
    GameScene(GameState& state, Profile& profile, std::filesystem::path asset_root, Options options,
              QWidget* parent = nullptr);
    ~GameScene() override;

    // Starts the requested game. False when the map cannot be read; the
    // scene then shows nothing and `load_error` says why.
    bool start();
    const std::string& load_error() const;

    Game& game() { return *_game; }
    Hud& hud() { return *_hud; }
    MapWidget* map() const { return _map; }

    // One frame of real time: the game, then the map's own animation.
    void frame(double real_seconds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GameState& _state;
    Hud* _hud = nullptr;  // a child widget
    MapWidget* _map = nullptr;
    std::unique_ptr<HudAdapter> _adapter;
    std::unique_ptr<Game> _game;
    std::unique_ptr<PlayerCommands> _commands;
    std::vector<Connection> _requests;
    Connection _frame;
};
