/*
 * Records controller calls in plain public fields that a test reads directly. commands() hands
 * back the same object, so one fake is both the HUD the controller draws on and the command side
 * it listens to. Calls land as growing lists (toasts, confirms, tools), as the latest value
 * (sheet, map buttons, construction) or as counters that no method here resets. The pointers it
 * keeps are borrowed, so they are good only while the game objects behind them live.
 */
#pragma once

// A HUD that only writes down what the controller asked of it, and lets a
// test answer a confirmation as the player would.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_hud.h"

class FakeHud final : public GameHud, public HudCommands {
public:
    struct Toast {
        std::string message;
        bool important = false;
    };
    struct Confirm {
        std::string message;
        std::function<void()> action;
    };
    struct MapButtons {
        Vec2 point;
        bool enabled = false;
    };
    struct Construction {
        double progress = 0.0;
        double minutes_left = 0.0;
        bool done = false;
    };

    // ---- What was asked ----
    TransitNetwork* network = nullptr;
    int setup_calls = 0;
    MenuLocks locks;
    int mission_calls = 0;
    MissionTracker* mission = nullptr;
    std::vector<bool> mission_results;  // the `over` flag of each result shown
    std::vector<Toast> toasts;
    std::vector<Confirm> confirms;
    std::vector<std::pair<Tool, int>> tools;
    // The sheet on show: "line", "vehicle", "stop", "depot", "district" or "" when hidden.
    std::string sheet;
    // Kept for identity checks: a test compares the address with the object it expects. The type
    // is erased, so `sheet` is what tells the kinds apart.
    const void* sheet_object = nullptr;
    int sheets_shown = 0;
    int hide_info_calls = 0;
    int refresh_info_calls = 0;
    // Empty before the first show and again after a hide; hide_map_buttons_calls tells those two
    // states apart.
    std::optional<MapButtons> map_buttons;
    int hide_map_buttons_calls = 0;
    std::optional<Construction> construction;
    int open_shop_calls = 0;
    int refresh_game_menu_calls = 0;
    int toggle_game_menu_calls = 0;
    int close_help_calls = 0;
    // No method here raises this. A test sets it to make is_help_visible() report an open help,
    // and close_help() lowers it again.
    bool help_visible = false;

    // ---- The player's answers ----
    // Says yes to the newest confirmation.
    void accept() {
        // A fatal assertion returns from the function, which needs a void return type and keeps
        // back() off an empty vector.
        ASSERT_FALSE(confirms.empty()) << "nothing was asked";
        // Taken out and popped before it runs, because the action may ask again. A confirmation
        // pushed from inside it then stays as the newest one, instead of being popped in place of
        // the answered one.
        std::function<void()> action = confirms.back().action;
        confirms.pop_back();
        if (action) action();
    }
    const Toast& last_toast() const {
        // Static, so the returned reference outlives the call. A reference to a real toast holds
        // only until `toasts` next changes.
        static const Toast none{"<no toast>", false};
        return toasts.empty() ? none : toasts.back();
    }

    // ---- GameHud ----
    HudCommands& commands() override { return *this; }
    void setup(TransitNetwork& n) override {
        network = &n;
        ++setup_calls;
    }
    void set_menu_locks(const MenuLocks& l) override { locks = l; }
    void show_mission(MissionTracker* tracker, TransitNetwork*, CityModel*) override {
        mission = tracker;
        ++mission_calls;
    }
    using GameHud::show_toast;
    void show_toast(const std::string& message, bool important) override {
        toasts.push_back({message, important});
    }
    void show_confirm(const std::string& message, std::function<void()> action) override {
        confirms.push_back({message, std::move(action)});
    }
    void show_tool(Tool tool, int kind) override { tools.emplace_back(tool, kind); }
    // The empty overrides here drop their calls, so a test cannot tell from this fake whether they
    // were made.
    void refresh_infra_controls(Infrastructure::Kind) override {}
    void show_stop_preview(const StopCandidate&) override {}
    void show_depot_preview(const DepotCandidate&) override {}
    void show_infra_plan(const InfraPlanSummary&) override {}
    void show_pending_line_count(std::int64_t) override {}
    void show_construction(double progress, double minutes_left, bool done) override {
        construction = Construction{progress, minutes_left, done};
    }
    void show_map_buttons(Vec2 point, bool enabled) override {
        map_buttons = MapButtons{point, enabled};
    }
    void hide_map_buttons() override {
        map_buttons.reset();
        ++hide_map_buttons_calls;
    }
    void show_line_info(TransitLine& line) override { show_sheet("line", &line); }
    void show_vehicle_info(Bus& bus) override { show_sheet("vehicle", &bus); }
    void show_stop_info(Stop& stop) override { show_sheet("stop", &stop); }
    void show_depot_info(Depot& depot) override { show_sheet("depot", &depot); }
    void show_district_info(District& district) override { show_sheet("district", &district); }
    void hide_info() override {
        sheet.clear();
        sheet_object = nullptr;
        ++hide_info_calls;
    }
    void refresh_info() override { ++refresh_info_calls; }
    void open_shop() override { ++open_shop_calls; }
    void refresh_game_menu() override { ++refresh_game_menu_calls; }
    void toggle_game_menu() override { ++toggle_game_menu_calls; }
    bool is_help_visible() const override { return help_visible; }
    void close_help() override {
        help_visible = false;
        ++close_help_calls;
    }
    void show_mission_result(MissionTracker&, bool over) override {
        mission_results.push_back(over);
    }

private:
    // Shared by the five show_*_info methods. A new sheet replaces the old one without counting as
    // a hide: a stop and then a line leaves "line", sheets_shown at 2 and hide_info_calls at 0.
    void show_sheet(std::string kind, const void* object) {
        sheet = std::move(kind);
        sheet_object = object;
        ++sheets_shown;
    }
};
