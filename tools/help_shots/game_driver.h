#pragma once

// The game's own top-level window, driven as a player would drive it: presses
// on what is shown at a point of the window, taps on map points, and real
// time passing frame by frame through the interface's clock. Every random
// generator starts from a fixed seed, so each run shows the same city and
// the same company.

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/geometry.h"

class Game;
class GameScene;
class GameState;
class Hud;
class KitButton;
class MainMenu;
class MainWindow;
class Profile;

class GameDriver {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    // A new start of the program over an empty user folder, in `language`.
    GameDriver(const std::filesystem::path& asset_root, const std::filesystem::path& user_dir,
               const std::string& language, QSize window_size);
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    MainWindow& window() const { return *_window; }
    GameState& state() const { return *_state; }
    MainMenu* menu() const;
    GameScene* scene() const;
    Game& game() const;
    Hud& hud() const;

    // What the event loop does between frames: queued calls, deferred deletes.
    static void settle();
    // Real time passing, in frames.
    void play(double seconds);
    // The window's picture once it has stopped changing: the map's tiles are
    // drawn by worker threads, so frames pass with a little wall time
    // between them until two pictures in a row are the same.
    QImage still_picture();

    // The first shown widget of that object name, or null.
    QWidget* shown(const QString& name) const;
    // A child of that name of the first shown widget named `parent`, or null.
    QWidget* shown_in(const QString& parent, const QString& name) const;
    KitButton* button_reading(const std::string& key) const;

    // Presses; each reports false when there is nothing shown to press.
    void click_at(QPoint point);
    bool click(QWidget* widget);
    bool click_name(const QString& name);
    bool click_text(const std::string& key);
    // A tap on a map point, which must lie in the open part of the map.
    bool tap_map(Vec2 world);
    // Whether a map point is shown and not covered by a panel.
    bool tappable(Vec2 world) const;
    QPoint window_point(Vec2 world) const;

private:
    std::unique_ptr<Profile> _profile;
    std::unique_ptr<GameState> _state;
    std::unique_ptr<MainWindow> _window;
};
