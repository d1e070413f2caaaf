/*
 * Puts one game together as a widget: the HUD first, then the adapter over it, then the controller
 * that talks to the adapter. start() adds the map, the player commands and the window requests,
 * which need a loaded game. From then on the frame clock drives the controller and after it the
 * map.
 */
#include "game/game_scene.h"

#include <QResizeEvent>

#include "game/game.h"
#include "game/hud_adapter.h"
#include "game/player_commands.h"
#include "game/window_requests.h"
#include "ui/kit/frame_clock.h"
#include "ui/map_widget.h"

GameScene::GameScene(GameState& state, Profile& profile, std::filesystem::path asset_root,
                     Options options, QWidget* parent)
    : QWidget(parent), _state(state) {
    setObjectName("GameScene");
    // Read before options.hud is moved into the HUD below.
    FrameClock* clock = options.hud.clock != nullptr ? options.hud.clock : &FrameClock::shared();
    _hud = new Hud(state, std::move(options.hud), this);
    _hud->setObjectName("HUD");
    _adapter = std::make_unique<HudAdapter>(*_hud, state);
    _game = std::make_unique<Game>(state, profile, *_adapter, std::move(asset_root),
                                   options.network_seed);
    _frame = clock->on_frame([this](double dt) { frame(dt); });
}

GameScene::~GameScene() {
    // The controller goes first: its links into the HUD are cut, then the
    // adapter drops any question whose answer would have reached it.
    _frame.disconnect();
    // The requests go before the commands they were connected to, and the controller before the
    // adapter it refers to.
    _requests.clear();
    _commands.reset();
    _game.reset();
    _adapter.reset();
}

bool GameScene::start() {
    if (!_game->start()) return false;
    // World, camera and bubbles are taken only after the controller has started successfully.
    _map = new MapWidget(_game->world(), _game->camera(), *_game->bubbles());
    _map->set_marker_scale(_game->marker_scale());
    _hud->set_map_view(_map);
    _commands = std::make_unique<PlayerCommands>(_state, _game->network());
    _requests = connect_window_requests(*_hud, *_commands);
    _requests.push_back(
        _commands->premium_spent_in_game.connect([this] { _game->secure_premium_spend(); }));
    return true;
}

const std::string& GameScene::load_error() const { return _game->load_error(); }

void GameScene::frame(double real_seconds) {
    if (!_game->is_ready()) return;
    _game->frame(real_seconds);
    if (_map == nullptr) return;
    _map->set_marker_scale(_game->marker_scale());
    _map->advance_frame(real_seconds);
}

void GameScene::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _hud->setGeometry(rect());
}
