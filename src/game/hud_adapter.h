#pragma once

// The game controller's view of the real HUD: the HUD lives in the interface
// layer and knows nothing of the controller, so this adapter turns each of
// the controller's display calls into the HUD's own operations. It makes the
// HUD's windows once the network exists, and it drops an unanswered question
// when it goes, so a Yes can never reach a controller that is gone.

#include <memory>
#include <string>
#include <vector>

#include "game/game_hud.h"

class GameState;
class Hud;
class HudWindows;
class NetworkMissionWorld;
class ToolSide;

class HudAdapter final : public GameHud {
public:
    static constexpr int MAP_BUTTONS_LIFT = 34;

    // The HUD and the game state outlive the adapter.
    HudAdapter(Hud& hud, GameState& state);
    ~HudAdapter() override;

    HudCommands& commands() override;

    void setup(TransitNetwork& network) override;
    void set_menu_locks(const MenuLocks& locks) override;
    void show_mission(MissionTracker* tracker, TransitNetwork* network, CityModel* city) override;

    using GameHud::show_toast;
    void show_toast(const std::string& message, bool important) override;
    void show_confirm(const std::string& message, std::function<void()> action) override;

    void show_tool(Tool tool, int kind) override;
    void refresh_infra_controls(Infrastructure::Kind kind) override;
    void show_stop_preview(const StopCandidate& candidate) override;
    void show_depot_preview(const DepotCandidate& candidate) override;
    void show_infra_plan(const InfraPlanSummary& plan) override;
    void show_pending_line_count(std::int64_t count) override;
    void show_construction(double progress, double minutes_left, bool done) override;
    void show_map_buttons(Vec2 screen_point, bool confirm_enabled) override;
    void hide_map_buttons() override;

    void show_line_info(TransitLine& line) override;
    void show_vehicle_info(Bus& vehicle) override;
    void show_stop_info(Stop& stop) override;
    void show_depot_info(Depot& depot) override;
    void show_district_info(District& district) override;
    void hide_info() override;
    void refresh_info() override;

    void open_shop() override;
    void refresh_game_menu() override;
    void toggle_game_menu() override;
    bool is_help_visible() const override;
    void close_help() override;
    void show_mission_result(MissionTracker& tracker, bool over) override;

private:
    void _connect_tool_side();
    void _show_preview(const std::vector<std::string>& rows, std::int64_t cost, bool enabled);

    Hud& _hud;
    GameState& _state;
    TransitNetwork* _network = nullptr;  // the game's, from setup on
    MenuLocks _locks;
    std::unique_ptr<HudWindows> _windows;
    std::unique_ptr<ToolSide> _tool_side;
    std::unique_ptr<NetworkMissionWorld> _mission_world;
};
