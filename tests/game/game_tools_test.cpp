/*
 * Checks how the controller passes HUD commands and map taps to the tool in use, and what a tap
 * selects when browsing. Some tests put recording tools in the controller's tool table and compare
 * the calls they receive; the others use the real tools and read the network, the selection and
 * the fake HUD. Taps enter through the camera's signal in map coordinates, apart from one test
 * that sends pointer events through the HUD. Map buttons and the construction display are
 * refreshed by a frame, so tests run one before reading them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "city/city_model.h"
#include "city/district.h"
#include "city/lot.h"
#include "game/game.h"
#include "game/support/game_fixture.h"
#include "game/tools/map_tool.h"
#include "game/tools/route_tool.h"
#include "world/support/world_builders.h"

namespace {

// A tool that writes down what the controller handed it.
class RecordingTool final : public MapTool {
public:
    RecordingTool(Game& game, std::string name, std::vector<std::string>& calls)
        : MapTool(game), _name(std::move(name)), _calls(calls) {}

    bool grabs = false;
    std::optional<Mark> given_mark;

    void activate() override { _log("activate"); }
    void deactivate() override { _log("deactivate"); }
    bool press(Vec2) override {
        _log("press");
        return grabs;
    }
    void release(Vec2) override { _log("release"); }
    void tap(Vec2) override { _log("tap"); }
    void confirm() override { _log("confirm"); }
    std::optional<Mark> mark() const override { return given_mark; }

private:
    // An entry is the tool's name, a dot and the call, such as "stop.tap".
    void _log(const char* what) { _calls.push_back(_name + "." + what); }

    std::string _name;
    std::vector<std::string>& _calls;
};

// A controller whose tools a test can stand in for, and whose construction
// display it can point at a stop or a job.
class RecordingGame : public Game {
public:
    using Game::Game;

    std::vector<std::string> calls;

    RecordingTool& stand_in(Tool tool, std::string name) {
        _stand_ins.push_back(std::make_unique<RecordingTool>(*this, std::move(name), calls));
        _tools[static_cast<std::size_t>(tool)] = _stand_ins.back().get();
        return *_stand_ins.back();
    }
    void stand_in_for_building_tools() {
        stand_in(Tool::BUILD_STOP, "stop");
        stand_in(Tool::BUILD_LINE, "line");
        stand_in(Tool::EDIT_ROUTE, "route");
        stand_in(Tool::BUILD_INFRA, "infra");
        stand_in(Tool::BUILD_DEPOT, "depot");
    }
    // Shows the construction of a real stop, whose own build_started and ready_at supply the
    // times.
    void follow_stop(const std::shared_ptr<Stop>& stop) {
        Building building;
        building.kind = Building::Kind::STOP;
        building.stop = stop;
        follow_construction(building);
    }
    // A job has no map object behind it, so its two times, in game minutes, are carried by the
    // building record.
    void follow_job(double start, double ready_at) {
        Building building;
        building.kind = Building::Kind::JOB;
        building.start = start;
        building.ready_at = ready_at;
        follow_construction(building);
    }

private:
    std::vector<std::unique_ptr<RecordingTool>> _stand_ins;
};

class GameToolsTest : public GameFixture {
protected:
    RecordingGame& start_recording() {
        RecordingGame& g = start<RecordingGame>();
        // Enough money that a site or line is not refused for its cost, unless a test lowers it
        // again.
        state->money = 50'000'000;
        return g;
    }
    RecordingGame& rec() { return static_cast<RecordingGame&>(*game); }

    void zoom_to(double zoom) {
        // setup() takes the view as a whole, so the present position is passed back in to change
        // the zoom alone.
        game->camera().setup(game->city().get_world_rect(), game->camera().position(), zoom);
    }
    // Emits the finished tap directly, without pointer events, so the point is in map pixels and
    // the zoom matters just for the pick radius.
    void tap(Vec2 point) { game->camera().tapped.emit(point); }

    // A point `distance` map pixels from the stop, on the far side of its sign from the curb.
    static Vec2 beside(const Stop& stop, double distance) {
        // Stepping straight away from the curb keeps the sign the nearest part of the stop, so the
        // distance asked for is the distance measured.
        const Vec2 away = (stop.sign_point - stop.curb_point).normalized();
        return stop.sign_point + away * distance;
    }

    // A point beside the middle of the first road that takes a stop there,
    // far from every stop and line.
    Vec2 free_site() {
        for (const auto& edge : game->city().network().edges()) {
            const Vec2 a = edge->trimmed.front();
            const Vec2 b = edge->trimmed.back();
            // The road's direction turned by a quarter and cut to 6 pixels: a road running along
            // +x from (0, 0) to (100, 0) gives the offset (0, 6) and the point (50, 6).
            const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
            const Vec2 p = a.lerp(b, 0.5) + right;
            // The distance also makes a second call useful: once a stop stands on the first site,
            // that site is passed over and another road is taken.
            if (game->network().find_stop_at(p, 300.0) || game->network().find_line_at(p, 300.0))
                continue;
            // The middle is taken between the road's ends, so on a bent road it may lie off the
            // road. The network's own candidate test decides whether a stop fits.
            if (game->network().stop_candidate(p).stop) return p;
        }
        // ASSERT macros need a function returning void, so the failure is recorded here and a
        // point that hits nothing is returned.
        ADD_FAILURE() << "no stop site";
        return NOWHERE;
    }

    // Whether the vehicle runs on the roads, clear of every stop and depot by the radius.
    bool clear_of_everything(const Bus& bus, double radius) {
        // in_traffic is tested first, so a vehicle that is not on the road is turned down whatever
        // its position.
        const Vec2 p = bus.world_position();
        return bus.in_traffic && !game->network().find_stop_at(p, radius) &&
               !game->network().find_depot_at(p, radius);
    }

    // A point of the district far from every stop, depot and line.
    Vec2 inside(const District& district) {
        const Rect2 box = district.bounds;
        // Tries points in steps of a twentieth of the district's box, leaving out its edges.
        for (double fy = 0.05; fy < 1.0; fy += 0.05) {
            for (double fx = 0.05; fx < 1.0; fx += 0.05) {
                const Vec2 p = box.position + Vec2{box.size.x * fx, box.size.y * fy};
                const TransitNetwork& net = game->network();
                // The box may also cover ground of neighbouring districts, so the city is asked
                // which district the point belongs to.
                if (game->city().district_at(p) == &district && !net.find_stop_at(p, 150.0) &&
                    !net.find_depot_at(p, 150.0) && !net.find_line_at(p, 150.0))
                    return p;
            }
        }
        ADD_FAILURE() << "no free ground in the district";
        return NOWHERE;
    }

    // A point well outside the map, where nothing lies.
    static constexpr Vec2 NOWHERE{-5000.0, -5000.0};
};

// The kind is a plain number whose meaning depends on the tool: 1 is a tram for stops and depots
// but a trolley for lines, where 2 is the tram.
TEST_F(GameToolsTest, BuildIdsOpenTheirToolsWithTheirKinds) {
    Game& g = start_recording();
    struct Case {
        const char* id;
        Tool tool;
        int kind;
    } cases[] = {
        {"stop_tram", Tool::BUILD_STOP, 1},
        {"stop_bus", Tool::BUILD_STOP, 0},
        {"depot_tram", Tool::BUILD_DEPOT, 1},
        {"depot_garage", Tool::BUILD_DEPOT, 0},
        {"line_trolley", Tool::BUILD_LINE, 1},
        {"line_tram", Tool::BUILD_LINE, 2},
        {"line_bus", Tool::BUILD_LINE, 0},
        {"infra_track", Tool::BUILD_INFRA, Infrastructure::TRACK},
        {"infra_wire", Tool::BUILD_INFRA, Infrastructure::WIRE},
    };
    for (const Case& c : cases) {
        hud->build_chosen.emit(c.id);
        EXPECT_EQ(g.tool(), c.tool) << c.id;
        EXPECT_EQ(hud->tools.back(), std::make_pair(c.tool, c.kind)) << c.id;
        EXPECT_EQ(g.infrastructure().tool_active(), c.tool == Tool::BUILD_INFRA) << c.id;
    }
    // The kinds outlast the tool that set them. The tram ids come before the bus and garage ones,
    // so these values show the last choice and not the first.
    EXPECT_EQ(g.stop_kind(), StopKind::BUS);
    EXPECT_EQ(g.line_type(), VehicleType::BUS);
    EXPECT_EQ(g.depot_kind(), DepotKind::GARAGE);
    EXPECT_EQ(g.infrastructure().plan_kind(), Infrastructure::WIRE);

    // An id the controller does not know must leave both the tool and the HUD alone; the
    // infrastructure tool from the last case stays open.
    const std::size_t shown = hud->tools.size();
    hud->build_chosen.emit("stop_metro");
    hud->build_chosen.emit("hr");
    EXPECT_EQ(hud->tools.size(), shown) << "other ids do nothing here";
    EXPECT_EQ(g.tool(), Tool::BUILD_INFRA);
}

TEST_F(GameToolsTest, ATapGoesToTheToolInUse) {
    RecordingGame& g = start_recording();
    g.stand_in_for_building_tools();
    struct Case {
        const char* id;
        const char* call;
    } cases[] = {{"stop_bus", "stop.tap"},
                 {"line_bus", "line.tap"},
                 {"infra_track", "infra.tap"},
                 {"depot_garage", "depot.tap"}};
    for (const Case& c : cases) {
        hud->build_chosen.emit(c.id);
        // Opening a tool is itself recorded as a call, so the list is emptied before the tap.
        g.calls.clear();
        tap(NOWHERE);
        EXPECT_EQ(g.calls, std::vector<std::string>{c.call}) << c.id;
    }
    g.set_tool(Tool::EDIT_ROUTE);
    g.calls.clear();
    tap(NOWHERE);
    EXPECT_EQ(g.calls, std::vector<std::string>{"route.tap"});

    g.set_tool(Tool::BROWSE);
    g.calls.clear();
    // Changing tools may have closed the sheet already, so the count is compared with its value
    // just before the tap.
    const int hidden = hud->hide_info_calls;
    tap(NOWHERE);
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(hud->hide_info_calls, hidden + 1)
        << "empty ground outside every district closes the sheet";
}

TEST_F(GameToolsTest, SwitchingToolsDeactivatesTheOldToolBeforeActivatingTheNew) {
    RecordingGame& g = start_recording();
    g.stand_in_for_building_tools();
    hud->build_chosen.emit("stop_bus");
    g.calls.clear();
    hud->build_chosen.emit("line_bus");
    // The old tool has to let go first, or its cleanup could undo what the new one has just set
    // up.
    EXPECT_EQ(g.calls, (std::vector<std::string>{"stop.deactivate", "line.activate"}));
}

TEST_F(GameToolsTest, AConfirmGoesToTheToolInUse) {
    RecordingGame& g = start_recording();
    g.stand_in_for_building_tools();
    struct Case {
        const char* id;
        const char* call;
    } cases[] = {{"stop_bus", "stop.confirm"},
                 {"depot_garage", "depot.confirm"},
                 {"infra_wire", "infra.confirm"},
                 {"line_bus", "line.confirm"}};
    for (const Case& c : cases) {
        hud->build_chosen.emit(c.id);
        g.calls.clear();
        // Confirming is one HUD signal for all tools; the controller alone knows which one is
        // meant.
        hud->build_confirmed.emit();
        EXPECT_EQ(g.calls, std::vector<std::string>{c.call}) << c.id;
    }
}

TEST_F(GameToolsTest, ClosingLeavesTheToolButTheRouteEditorOnlyDropsItsPreview) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    // Builds a line of three stops without vehicles. The lambda runs a frame whenever the helper
    // needs time to pass, and speed 4 makes such a frame count for more game time.
    TransitLine* line = build_bus_line(g.world(), 3, 0, [this] { frames(1); });
    ASSERT_NE(line, nullptr);

    hud->edit_route_pressed.emit(line);
    ASSERT_EQ(g.tool(), Tool::EDIT_ROUTE);
    EXPECT_TRUE(line->editing());
    EXPECT_EQ(g.selection().kind, Selection::Kind::LINE)
        << "the route editor keeps the line selected";
    // The selection and the sheet are separate: the line stays selected while the HUD shows
    // nothing for it.
    EXPECT_EQ(hud->sheet, "") << "its sheet makes room for the map";

    // A tap on free ground proposes a new stop, held by the tool and shown by the network as a
    // preview. Closing has to clear both.
    tap(free_site());
    ASSERT_TRUE(g.route_tool().has_new_stop());
    ASSERT_NE(g.network().preview_stop(), nullptr);
    // The first close drops the proposal and keeps the editor open; with nothing left to drop, the
    // second one below leaves it.
    hud->build_closed.emit();
    EXPECT_EQ(g.tool(), Tool::EDIT_ROUTE);
    EXPECT_FALSE(g.route_tool().has_new_stop());
    EXPECT_EQ(g.network().preview_stop(), nullptr);
    EXPECT_EQ(hud->tools.back(), std::make_pair(Tool::EDIT_ROUTE, 0));

    hud->build_closed.emit();
    EXPECT_EQ(g.tool(), Tool::BROWSE);
    EXPECT_FALSE(line->editing());
}

TEST_F(GameToolsTest, FinishingTheRouteEditorSelectsTheEditedLine) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(g.world(), 3, 0, [this] { frames(1); });
    ASSERT_NE(line, nullptr);
    hud->edit_route_pressed.emit(line);
    // Nothing was changed on the route, and confirming still ends the editing and reopens the
    // line's sheet.
    hud->build_confirmed.emit();
    EXPECT_EQ(g.tool(), Tool::BROWSE);
    EXPECT_FALSE(line->editing());
    EXPECT_EQ(hud->sheet, "line");
    EXPECT_EQ(hud->sheet_object, line);
    EXPECT_TRUE(line->selected());
}

TEST_F(GameToolsTest, TheRouteIsGrabbedOnlyNearItInTheRouteEditor) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(g.world(), 3, 0, [this] { frames(1); });
    ASSERT_NE(line, nullptr);
    ASSERT_FALSE(line->path().empty());
    // A corner from the middle of the path lies exactly on the route, so it is in reach at any
    // zoom.
    const Vec2 on_route = line->path()[line->path().size() / 2];
    ASSERT_TRUE(g.camera().item_drag_filter);
    EXPECT_FALSE(g.camera().item_drag_filter(on_route)) << "not in the browse tool";

    hud->edit_route_pressed.emit(line);
    zoom_to(2.0);  // 26 screen pixels are 13 map pixels
    EXPECT_FALSE(g.camera().item_drag_filter(NOWHERE));
    EXPECT_FALSE(g.route_tool().grab_point());
    // The filter does more than answer: when it accepts a point it also makes the route tool
    // remember it as the grab. The refused point above left no grab behind.
    EXPECT_TRUE(g.camera().item_drag_filter(on_route));
    ASSERT_TRUE(g.route_tool().grab_point());
    EXPECT_EQ(*g.route_tool().grab_point(), on_route);

    // A drop that never moved comes back as no point and is no drop.
    constexpr double INF = std::numeric_limits<double>::infinity();
    const std::size_t toasts = hud->toasts.size();
    g.camera().item_drag_ended.emit(Vec2{INF, INF});
    EXPECT_EQ(hud->toasts.size(), toasts);
    EXPECT_TRUE(g.route_tool().grab_point()) << "the grab waits for a real drop";
    // Whether a route exists through the shifted point depends on the city's roads, so either
    // message will do. In both cases the grab is used up.
    g.camera().item_drag_ended.emit(on_route + Vec2{40.0, 0.0});
    ASSERT_EQ(hud->toasts.size(), toasts + 1);
    EXPECT_TRUE(hud->last_toast().message == "MSG_ROUTE_CHANGED" ||
                hud->last_toast().message == "MSG_NO_ROUTE")
        << hud->last_toast().message;
    EXPECT_FALSE(g.route_tool().grab_point());
}

// The reach is 40 screen pixels divided by the zoom: 20 map pixels at zoom 2 and 80 at zoom 0.5.
// The cases lie half a pixel to either side of that limit.
TEST_F(GameToolsTest, AStopIsPickedWithinFortyScreenPixels) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 1);
    ASSERT_EQ(stops.size(), 1u);
    const Stop& stop = *stops[0];
    struct Case {
        double zoom;
        double distance;
        bool picked;
    } cases[] = {{2.0, 19.5, true}, {2.0, 20.5, false}, {0.5, 79.5, true}, {0.5, 80.5, false}};
    for (const Case& c : cases) {
        zoom_to(c.zoom);
        // Clears the sheet of the case before, which would otherwise pass for a pick when the tap
        // misses.
        g.select(Selection::none());
        tap(beside(stop, c.distance));
        const bool picked = hud->sheet == "stop" && hud->sheet_object == &stop;
        EXPECT_EQ(picked, c.picked) << "zoom " << c.zoom << ", " << c.distance << " map pixels";
    }
}

TEST_F(GameToolsTest, TheHudsMapInputReachesTheCameraAndATapSelects) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 1);
    ASSERT_EQ(stops.size(), 1u);
    // The view size enters the conversion between map and screen, so it has to be set before the
    // point is computed.
    g.camera().set_view_size(Vec2{1280.0, 720.0});
    const Vec2 screen = g.camera().world_to_screen(stops[0]->sign_point);
    hud->map_input.emit(PointerEvent::touch(PointerKind::PRESS, 0, screen));
    // The finger lifts 3 pixels from where it went down, which still counts as a tap; the 80
    // pixels further down make a drag.
    hud->map_input.emit(PointerEvent::touch(PointerKind::RELEASE, 0, screen + Vec2{3.0, 0.0}));
    EXPECT_EQ(hud->sheet, "stop");
    EXPECT_EQ(hud->sheet_object, stops[0]);

    // A drag pans the view and picks nothing.
    g.select(Selection::none());
    const Vec2 centre = g.camera().position();
    hud->map_input.emit(PointerEvent::touch(PointerKind::PRESS, 0, screen));
    hud->map_input.emit(PointerEvent::touch(PointerKind::MOVE, 0, screen + Vec2{80.0, 0.0}));
    hud->map_input.emit(PointerEvent::touch(PointerKind::RELEASE, 0, screen + Vec2{80.0, 0.0}));
    EXPECT_EQ(hud->sheet, "");
    EXPECT_NE(g.camera().position().x, centre.x);
}

TEST_F(GameToolsTest, BrowsePicksABubbleThenAStopThenADepotThenARunningVehiclesLine) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(g.world(), 4, 1, [this] { frames(1); });
    ASSERT_NE(line, nullptr);
    Bus* bus = g.network().line_vehicles(*line).front();
    // Waits until the vehicle is 60 pixels from any stop or depot, more than the 40 a stop is
    // picked from at zoom 1. The bound on the loop turns a vehicle that never gets clear into a
    // failure instead of an endless wait.
    for (int i = 0; i < 20000 && !clear_of_everything(*bus, 60.0); ++i) frames(1);
    ASSERT_TRUE(clear_of_everything(*bus, 60.0));
    // The clock is stopped so the vehicle stays where it was found between the taps.
    state->set_time_scale(0.0);

    zoom_to(1.0);
    // This has to come first: selecting the line is what gives its vehicles the bubbles that the
    // next tap needs.
    tap(bus->world_position());
    EXPECT_EQ(hud->sheet, "line") << "a running vehicle stands for its line";
    EXPECT_EQ(hud->sheet_object, line);
    EXPECT_EQ(g.bubbles()->line(), line);

    // The rectangle depends on the zoom and the vehicle's place, so it is read once both are
    // settled; half its size leads to its middle.
    const Rect2 bubble = g.bubbles()->bubble_rect(*bus);
    tap(bubble.position + bubble.size * 0.5);
    EXPECT_EQ(hud->sheet, "vehicle") << "a bubble of the shown line selects its vehicle";
    EXPECT_EQ(hud->sheet_object, bus);
    EXPECT_EQ(g.bubbles()->selected_bus(), bus);
    EXPECT_TRUE(line->selected()) << "the vehicle's line is marked";

    Depot* depot = g.network().depots().front().get();
    tap(depot->lot->center);
    EXPECT_EQ(hud->sheet, "depot");
    EXPECT_TRUE(depot->selected());
    EXPECT_FALSE(line->selected());
    EXPECT_EQ(g.bubbles()->line(), nullptr);
}

TEST_F(GameToolsTest, SelectingALineMarksItAndItsStopsUntilSomethingElseIsSelected) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(g.world(), 3, 0, [this] { frames(1); });
    ASSERT_NE(line, nullptr);
    hud->line_info_requested.emit(line);
    EXPECT_TRUE(line->selected());
    const std::vector<Stop*> its_stops = g.network().line_stops(*line);
    ASSERT_EQ(its_stops.size(), 3u);
    // The line's colour is made opaque in the highlight: 0x336699 becomes 0xff336699. That keeps
    // even a black line apart from 0, which stands for no highlight.
    for (Stop* stop : its_stops) EXPECT_EQ(stop->line_highlight(), 0xff000000u | line->color);

    District* district = g.city().districts().front().get();
    // inside() finds ground away from stops, depots and lines, as these would be picked before the
    // district.
    tap(inside(*district));
    ASSERT_EQ(hud->sheet, "district");
    EXPECT_EQ(g.city().highlighted(), district);
    EXPECT_FALSE(line->selected());
    for (Stop* stop : its_stops) EXPECT_EQ(stop->line_highlight(), 0u);

    hud->info_closed.emit();
    EXPECT_TRUE(g.selection().is_none());
    EXPECT_EQ(g.city().highlighted(), nullptr);
}

// A vehicle's line is marked while the vehicle is picked on it; taking the
// vehicle off the line leaves the line unmarked, and so does closing the
// spare vehicle's sheet afterwards.
TEST_F(GameToolsTest, AVehicleTakenOffItsLineLeavesTheLineUnmarked) {
    RecordingGame& g = start_recording();
    state->set_time_scale(4.0);
    TransitLine* line = build_bus_line(g.world(), 2, 2, [this] { frames(1); });
    ASSERT_NE(line, nullptr);
    const std::vector<Bus*> buses = g.network().line_vehicles(*line);
    ASSERT_EQ(buses.size(), 2u);

    // A selection takes a shared pointer, so the network is asked for the one that belongs to the
    // plain pointer.
    g.select(Selection::of_vehicle(g.network().shared_bus(buses[0])));
    ASSERT_EQ(hud->sheet, "vehicle");
    EXPECT_TRUE(line->selected());
    // The vehicle stays selected while its line changes under it. The mark on the line must go at
    // this moment, as no new selection follows to clear it.
    hud->vehicle_unassign_pressed.emit(buses[0]);
    ASSERT_TRUE(buses[0]->is_spare());
    EXPECT_EQ(g.selection().kind, Selection::Kind::VEHICLE);
    EXPECT_FALSE(line->selected()) << "a spare vehicle's sheet marks no line";
    hud->info_closed.emit();
    EXPECT_FALSE(line->selected());

    // The other vehicle still marks it, until something else is picked.
    g.select(Selection::of_vehicle(g.network().shared_bus(buses[1])));
    EXPECT_TRUE(line->selected());
    // Picking the spare vehicle has to clear the mark that came from the other one, though it
    // brings no line of its own.
    g.select(Selection::of_vehicle(g.network().shared_bus(buses[0])));
    EXPECT_FALSE(line->selected());
}

TEST_F(GameToolsTest, BuildToolsClearTheSelectionAndTheRouteEditorKeepsIt) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 1);
    ASSERT_EQ(stops.size(), 1u);
    tap(stops[0]->sign_point);
    ASSERT_EQ(g.selection().kind, Selection::Kind::STOP);
    // The route editor is the one tool here that must not clear the selection, since it works on a
    // line that stays selected.
    g.set_tool(Tool::EDIT_ROUTE);
    EXPECT_EQ(g.selection().kind, Selection::Kind::STOP);
    hud->build_chosen.emit("line_bus");
    EXPECT_TRUE(g.selection().is_none());
    EXPECT_FALSE(stops[0]->selected());
    EXPECT_EQ(hud->sheet, "");
}

TEST_F(GameToolsTest, TheStopToolShowsEveryCatchment) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 2);
    ASSERT_EQ(stops.size(), 2u);
    hud->build_chosen.emit("stop_bus");
    // Neither stop is selected, so it is the open tool that makes the catchments show.
    for (Stop* stop : stops) EXPECT_TRUE(stop->show_catchment());
    hud->build_closed.emit();
    for (Stop* stop : stops) EXPECT_FALSE(stop->show_catchment());
}

TEST_F(GameToolsTest, RemovalModeLastsWhileTheTrackToolStaysOpen) {
    RecordingGame& g = start_recording();
    hud->build_chosen.emit("infra_track");
    g.infrastructure().set_demolish(true);
    // Choosing a tab changes the plan's kind and tells the HUD again, but does not reopen the
    // tool; reopening would end the removal mode.
    hud->infra_tab_chosen.emit(Infrastructure::WIRE);
    EXPECT_EQ(g.infrastructure().plan_kind(), Infrastructure::WIRE);
    EXPECT_TRUE(g.infrastructure().demolish()) << "a tab switch keeps the mode";
    EXPECT_EQ(hud->tools.back(),
              std::make_pair(Tool::BUILD_INFRA, static_cast<int>(Infrastructure::WIRE)));
    hud->build_closed.emit();
    EXPECT_FALSE(g.infrastructure().demolish());
    EXPECT_FALSE(g.infrastructure().tool_active());
}

TEST_F(GameToolsTest, MapButtonsFollowTheCandidateOnTheScreen) {
    RecordingGame& g = start_recording();
    hud->build_chosen.emit("stop_bus");
    // The site is still proposed when it cannot be paid for; lack of money turns off the confirm
    // button and does not refuse the tap.
    state->money = 0;  // a site the money does not cover keeps its confirm off
    tap(free_site());
    ASSERT_NE(g.network().preview_stop(), nullptr);
    const Vec2 sign = g.network().preview_stop()->sign_point;
    for (double zoom : {1.0, 1.7}) {
        zoom_to(zoom);
        // The buttons are placed in screen pixels while the sign stands still on the map, so their
        // place has to be worked out anew in the frame after a zoom.
        frames(1);
        ASSERT_TRUE(hud->map_buttons);
        const Vec2 expected = g.camera().world_to_screen(sign);
        EXPECT_NEAR(hud->map_buttons->point.x, expected.x, 1e-9);
        EXPECT_NEAR(hud->map_buttons->point.y, expected.y, 1e-9);
        EXPECT_FALSE(hud->map_buttons->enabled);
    }
    hud->build_closed.emit();
    EXPECT_FALSE(hud->map_buttons) << "leaving the tool drops the candidate and its buttons";
    EXPECT_EQ(g.network().preview_stop(), nullptr);
}

TEST_F(GameToolsTest, AStopSiteFollowsTheMoneyWhileItIsOnShow) {
    start();
    hud->build_chosen.emit("stop_bus");
    state->money = 0;
    tap(free_site());
    frames(1);
    ASSERT_TRUE(hud->map_buttons);
    EXPECT_FALSE(hud->map_buttons->enabled);
    // The cost is asked for at the sign of the proposed stop, the place where the stop would be
    // built.
    const std::int64_t cost =
        game->network().stop_candidate(game->network().preview_stop()->sign_point).cost;

    state->money = cost + 1000;  // the month's fares came in
    // No new tap is made: the frame alone has to notice the money and switch the button on.
    frames(1);
    EXPECT_TRUE(hud->map_buttons->enabled);
    const std::size_t stops = game->network().stops().size();
    hud->build_confirmed.emit();
    EXPECT_EQ(game->network().stops().size(), stops + 1) << "placing agrees with the buttons";

    // The stop just built rules out the first site, so this proposes a different one.
    tap(free_site());
    state->money = 0;  // spent elsewhere
    frames(1);
    EXPECT_FALSE(hud->map_buttons->enabled);
}

TEST_F(GameToolsTest, ConstructionProgressRunsFromStartToReady) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 1);
    ASSERT_EQ(stops.size(), 1u);
    std::shared_ptr<Stop> stop = g.network().shared_stop(stops[0]);
    state->set_time_scale(0.0);  // the clock stands while the build panel is read
    const double now = state->game_minutes;
    struct Case {
        double start;
        double ready;
        double progress;
        double left;
        bool done;
    } cases[] = {
        {now - 30.0, now + 90.0, 0.25, 90.0, false},
        {now - 5000.0, now - 4000.0, 1.0, -4000.0, true},  // finished long ago
        {now - 0.5, now, 0.5, 0.0, true},                  // a span under a minute counts as one
    };
    for (const Case& c : cases) {
        stop->build_started = c.start;
        stop->ready_at = c.ready;
        g.follow_stop(stop);
        // Emptied before the frame, so values from the case before cannot pass for new ones.
        hud->construction.reset();
        frames(1);
        ASSERT_TRUE(hud->construction);
        EXPECT_NEAR(hud->construction->progress, c.progress, 1e-9);
        EXPECT_NEAR(hud->construction->minutes_left, c.left, 1e-9);
        EXPECT_EQ(hud->construction->done, c.done);
    }
    // Half of a 20-minute job has passed, worked out from the record's own times without a stop.
    g.follow_job(now - 10.0, now + 10.0);
    frames(1);
    EXPECT_NEAR(hud->construction->progress, 0.5, 1e-9);

    // A demolished stop is followed no more.
    g.follow_stop(stop);
    g.network().remove_stop(stops[0]);
    // The test held a share of its own in the stop. It is given up so that this pointer does not
    // keep the removed stop alive while the display is checked.
    stop.reset();
    hud->construction.reset();
    frames(2);
    EXPECT_FALSE(hud->construction);
}

TEST_F(GameToolsTest, MenuLocksFollowTheMissionsVehicles) {
    // The game is made but not started. The locks are worked out from the mode and mission in the
    // state when asked for, so changing these two is enough for each case.
    Game& g = make_game();
    struct Case {
        const char* mission;
        std::vector<std::string> locked;
    } cases[] = {
        {"", {}},
        {"first_line",
         {"depot_tram", "infra_track", "infra_wire", "line_tram", "line_trolley", "stop_tram",
          "track"}},
        {"zuglo",
         {"depot_tram", "infra_track", "infra_wire", "line_tram", "line_trolley", "stop_tram",
          "track"}},
        {"trolley", {"depot_tram", "infra_track", "line_tram", "stop_tram"}},
        {"tram", {}},
        {"company", {}},
    };
    for (const Case& c : cases) {
        state->mode = *c.mission ? "campaign" : "free";
        state->mission_id = c.mission;
        std::vector<std::string> locked;
        for (std::string_view id : g.menu_locks().ids()) locked.emplace_back(id);
        // The order of the ids does not matter to the test, so both sides are compared in
        // alphabetical order.
        std::sort(locked.begin(), locked.end());
        EXPECT_EQ(locked, c.locked) << c.mission;
    }
}

}  // namespace

namespace {

TEST_F(GameToolsTest, TheLineToolPicksStopsInOrderAndTakesARepeatedOneOut) {
    RecordingGame& g = start_recording();
    const std::vector<Stop*> stops = place_stops(g.world(), 2);
    ASSERT_EQ(stops.size(), 2u);
    hud->build_chosen.emit("line_bus");
    tap(NOWHERE);
    EXPECT_EQ(hud->last_toast().message, "MSG_TAP_STOP");
    tap(stops[0]->sign_point);
    // A second tap on a picked stop takes it out again, leaving the new line empty.
    tap(stops[0]->sign_point);
    EXPECT_EQ(hud->last_toast().message, "MSG_STOP_LEFT_NEW_LINE");
    EXPECT_TRUE(g.network().pending_stops().empty());
    // Picks the stop once more, so the confirm below is refused for having one stop and not for
    // having none.
    tap(stops[0]->sign_point);
    hud->build_confirmed.emit();
    EXPECT_EQ(hud->last_toast().message, "MSG_LINE_NEEDS_TWO");
    EXPECT_TRUE(g.network().lines().empty());
    EXPECT_EQ(g.tool(), Tool::BUILD_LINE) << "a refusal leaves the tool as it was";
}

TEST_F(GameToolsTest, TapsOnNothingNameWhatEachBuildToolNeeds) {
    start_recording();
    struct Case {
        const char* id;
        const char* toast;
    } cases[] = {{"stop_bus", "MSG_NOT_ROAD"},
                 {"depot_garage", "MSG_DEPOT_NEEDS_LOT"},
                 {"infra_wire", "MSG_NO_ROAD_HERE"}};
    for (const Case& c : cases) {
        hud->build_chosen.emit(c.id);
        // A tap that finds nothing must cost nothing and propose nothing, so the money is noted
        // first and the buttons are checked too.
        const std::int64_t money = state->money;
        tap(NOWHERE);
        EXPECT_EQ(hud->last_toast().message, c.toast) << c.id;
        EXPECT_EQ(state->money, money) << c.id;
        EXPECT_FALSE(hud->map_buttons) << c.id;
    }
    // The loop ended in the infrastructure tool, which this tab choice needs. The message for a
    // miss depends on the kind being planned.
    hud->infra_tab_chosen.emit(Infrastructure::SWITCH);
    tap(NOWHERE);
    EXPECT_EQ(hud->last_toast().message, "MSG_SWITCH_NOT_HERE");
    // No tap added anything to the plan, so confirming it is refused with a message of its own.
    hud->build_confirmed.emit();
    EXPECT_EQ(hud->last_toast().message, "MSG_INFRA_PLAN_EMPTY");
}

}  // namespace
