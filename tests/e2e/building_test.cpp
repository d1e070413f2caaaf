// Building the network from the map as a player does: the build menu opens a
// tool, taps on the map propose sites, the map's confirm button builds them,
// stops tapped in order make a line, and the refusals say why and cost nothing.
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/month_record.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "support/e2e_fixture.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/infrastructure.h"
#include "transit/transit_network.h"
#include "ui/hud/hud_commands.h"

namespace {

using e2e::GameWindowFixture;

class BuildingTest : public GameWindowFixture {
protected:
    // The window point showing a map point.
    QPoint window_point(Vec2 world) const {
        const Vec2 s = game().camera().world_to_screen(world);
        const QPoint local(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
        return scene()->map()->mapTo(window.get(), local);
    }
    // Whether a tap at the map point reaches the map, clear of every panel.
    bool tappable(Vec2 world) const {
        const QPoint p = window_point(world);
        return window->rect().adjusted(40, 40, -40, -40).contains(p) &&
               window->childAt(p) == scene()->map();
    }
    void tap_map(Vec2 world) {
        ASSERT_TRUE(tappable(world)) << "the point is covered or off the screen";
        click_at(window_point(world));
    }
    void choose(const QString& menu, const QString& item, const QString& sub) {
        click_name(menu);
        click_name(item);
        click_name(sub);
    }

    // Stop sites beside roads in view, each far from the others.
    std::vector<Vec2> stop_sites(std::size_t count, double spacing) {
        std::vector<Vec2> found;
        for (const auto& edge : game().city().network().edges()) {
            if (edge->trimmed.size() < 2) continue;
            const Vec2 a = edge->trimmed.front();
            const Vec2 b = edge->trimmed.back();
            const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * 6.0;
            const Vec2 p = a.lerp(b, 0.5) + right;
            // The map buttons stand above the site and must be clear too.
            const Vec2 buttons = p - Vec2{0.0, 90.0 / game().camera().zoom()};
            if (!tappable(p) || !tappable(buttons)) continue;
            bool far = true;
            for (Vec2 q : found) far = far && q.distance_to(p) >= spacing;
            if (!far || !game().network().stop_candidate(p).ok) continue;
            found.push_back(p);
            if (found.size() == count) break;
        }
        return found;
    }
    // A lot in view that takes a garage.
    std::optional<Vec2> depot_site() {
        for (const auto& lot : game().city().lots()) {
            if (!tappable(lot->center)) continue;
            if (game().network().depot_candidate(lot->center, DepotKind::GARAGE).ok)
                return lot->center;
        }
        return std::nullopt;
    }

    // A mouse drag on the map from one map point to another, in steps, as a
    // hand would make it; `during` looks at the game before the release.
    void drag_map(Vec2 from, Vec2 to, const std::function<void()>& during = {}) {
        ASSERT_TRUE(tappable(from)) << "the grab point is covered or off the screen";
        const QPoint start = window_point(from);
        const QPoint end = window_point(to);
        QWidget* target = window->childAt(start);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            const QPointF local = target->mapFrom(window.get(), QPointF(at));
            QMouseEvent e(type, local, window->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        constexpr int STEPS = 8;
        for (int i = 1; i <= STEPS; ++i) {
            const QPoint at = start + (end - start) * i / STEPS;
            QMouseEvent move(QEvent::MouseMove, target->mapFrom(window.get(), QPointF(at)),
                             window->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            if (i == STEPS && during) during();
        }
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
        settle();
    }

    // Bus stops confirmed on the map at all but the last of `sites` (found
    // with the stop tool open, whose panel covers part of the map), and a
    // line through them in order.
    TransitLine* build_bus_line(std::vector<Vec2>& sites, std::size_t count) {
        choose("build", "stop", "stop_bus");
        sites = stop_sites(count, 160.0);
        if (sites.size() != count) return nullptr;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            tap_map(sites[i]);
            click_name("MapConfirmButton");
        }
        choose("build", "line", "line_bus");
        for (const auto& stop : game().network().stops()) tap_map(stop->sign_point);
        click_name("BuildConfirmButton");
        return game().network().lines().empty() ? nullptr : game().network().lines().front().get();
    }

    // Two roads in view meeting at a junction, for track or wire: both two-way
    // and long enough for a stop, each tapped at its middle, with the far
    // ends of both in view as well (the switches stand there).
    struct Stretch {
        RoadEdge* first = nullptr;
        RoadEdge* second = nullptr;
        RoadNode* first_end = nullptr;   // the far end of the first road
        RoadNode* second_end = nullptr;  // the far end of the second road
    };
    // The point halfway along a road's centre line, and the road's heading there.
    static std::pair<Vec2, Vec2> middle_of(const RoadEdge& edge) {
        const std::vector<Vec2>& line = edge.trimmed;
        const double half = edge.length() / 2.0;
        double walked = 0.0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const double step = line[i].distance_to(line[i + 1]);
            if (walked + step >= half && step > 0.0) {
                return {line[i].lerp(line[i + 1], (half - walked) / step),
                        (line[i + 1] - line[i]).normalized()};
            }
            walked += step;
        }
        return {line.back(), (line.back() - line.front()).normalized()};
    }
    // Where a stop is tapped beside a road: right of its middle, going forward.
    static Vec2 stop_tap_point(const RoadEdge& edge) {
        const auto [middle, heading] = middle_of(edge);
        return middle + Vec2{-heading.y, heading.x} * 6.0;
    }
    bool fits_stretch(const RoadEdge& edge) const {
        if (edge.trimmed.size() < 2 || edge.is_bridge || edge.length() < 90.0) return false;
        if (edge.road_type == RoadTypes::ROUNDABOUT) return false;
        if (edge.lanes_forward.empty() || edge.lanes_backward.empty()) return false;
        if (edge.from_node == edge.to_node) return false;
        const Vec2 middle = middle_of(edge).first;
        const Vec2 stop = stop_tap_point(edge);
        const Vec2 buttons = stop - Vec2{0.0, 90.0 / game().camera().zoom()};
        const NearestRoad hit = game().city().network().nearest(middle, 10.0);
        return hit.edge == &edge && tappable(middle) && tappable(stop) && tappable(buttons);
    }
    // `turning_ends`: the far ends are dead ends or junctions, where a
    // trolley-bus can turn back; `with_lot`: a lot in view lies on one of the
    // two roads.
    std::optional<Stretch> find_stretch(bool turning_ends, bool with_lot) {
        const auto turns = [](const RoadNode* node) { return node->degree() != 2; };
        const auto far_end = [](const RoadEdge* edge, const RoadNode* near) {
            return edge->from_node == near ? edge->to_node : edge->from_node;
        };
        for (const auto& edge : game().city().network().edges()) {
            RoadEdge* first = edge.get();
            if (!fits_stretch(*first)) continue;
            for (RoadNode* middle : {first->from_node, first->to_node}) {
                for (RoadEdge* second : middle->edges) {
                    if (second == first || !fits_stretch(*second)) continue;
                    Stretch s{first, second, far_end(first, middle), far_end(second, middle)};
                    if (s.first_end == middle || s.second_end == middle ||
                        s.first_end == s.second_end)
                        continue;
                    if (!tappable(s.first_end->position) || !tappable(s.second_end->position))
                        continue;
                    if (turning_ends && (!turns(s.first_end) || !turns(s.second_end))) continue;
                    if (with_lot && !lot_on(s)) continue;
                    return s;
                }
            }
        }
        return std::nullopt;
    }
    // Both roads of the stretch tapped with the track tool in hand and the
    // plan confirmed: the player pays exactly the plan's cost and the works start.
    void lay_stretch(const Stretch& stretch) {
        Infrastructure& infra = game().infrastructure();
        tap_map(middle_of(*stretch.first).first);
        tap_map(middle_of(*stretch.second).first);
        ASSERT_EQ(infra.plan().size(), 2u) << last_toast_text();
        const std::int64_t cost = infra.plan_cost();
        EXPECT_GT(cost, 0);
        const std::int64_t money = state->money;
        click_name("BuildConfirmButton");
        EXPECT_EQ(state->money, money - cost);
        ASSERT_EQ(infra.pending().size(), 1u);
    }
    // A lot in view whose depot would stand on one of the stretch's roads.
    std::optional<Vec2> lot_on(const Stretch& s) {
        for (const auto& lot : game().city().lots()) {
            if (!tappable(lot->center)) continue;
            const DepotCandidate c =
                game().network().depot_candidate(lot->center, DepotKind::GARAGE);
            if (!c.ok || c.depot == nullptr) continue;
            if (c.depot->edge == s.first || c.depot->edge == s.second) return lot->center;
        }
        return std::nullopt;
    }
    // Plays at the top speed until the works of the track-and-wire tool are done.
    void play_until_works_done(double hours) {
        click_name("Speed4Button");
        const double until = state->game_minutes + hours * 60.0;
        while (!game().infrastructure().pending().empty() && state->game_minutes < until)
            play(0.25);
    }
    // Plays until the depot is finished, at most `hours` of game time.
    void play_until_built(const Depot& depot, double hours) {
        click_name("Speed4Button");
        const double until = state->game_minutes + hours * 60.0;
        while (depot.is_building(state->game_minutes) && state->game_minutes < until) play(0.25);
    }
    // Runs the game until a vehicle of the line stands at one of its stops,
    // at most `hours` of game time; the stops called at.
    std::set<std::int64_t> run_until_a_call(const TransitLine& line, double hours) {
        std::set<std::int64_t> called;
        const double until = state->game_minutes + hours * 60.0;
        while (called.empty() && state->game_minutes < until) {
            play(FRAME * 4);
            for (const auto& bus : game().network().buses()) {
                if (bus->serves(line) && bus->state() == Bus::AT_STOP)
                    called.insert(bus->stop_index());
            }
        }
        return called;
    }

    std::string last_toast_text() const {
        return hud().findChild<QLabel*>("ToastLabel") != nullptr
                   ? hud().findChild<QLabel*>("ToastLabel")->text().toStdString()
                   : std::string();
    }
    std::int64_t construction_spent() const {
        return state->current_month->expenses[std::string(MonthRecord::CONSTRUCTION)];
    }
};

TEST_F(BuildingTest, ABusLineCarriesPassengersAndEarnsFares) {
    start_free_play();
    state->money = 5'000'000;

    // Three stops, each confirmed on the map over its site.
    choose("build", "stop", "stop_bus");
    ASSERT_EQ(game().tool(), Tool::BUILD_STOP);
    const std::vector<Vec2> sites = stop_sites(3, 160.0);
    ASSERT_EQ(sites.size(), 3u) << "too few stop sites in view";
    for (const Vec2 site : sites) {
        const std::int64_t money = state->money;
        tap_map(site);
        ASSERT_TRUE(is_shown("MapConfirmButton")) << "the map buttons stand over the site";
        click_name("MapConfirmButton");
        EXPECT_LT(state->money, money) << "a stop is paid for";
    }
    ASSERT_EQ(game().network().stops().size(), 3u);
    EXPECT_TRUE(is_shown("BuildPanel")) << "the stop tool stays for the next stop";

    // A garage on a lot in view.
    choose("build", "depot", "depot_garage");
    const std::optional<Vec2> lot = depot_site();
    ASSERT_TRUE(lot) << "no lot in view takes a garage";
    tap_map(*lot);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().depots().size(), 1u);

    // The line: the three stops tapped in order, made from the build panel.
    choose("build", "line", "line_bus");
    for (const auto& stop : game().network().stops()) tap_map(stop->sign_point);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().lines().size(), 1u) << last_toast_text();
    TransitLine* line = game().network().lines().front().get();
    EXPECT_EQ(line->stops.size(), 3u);
    EXPECT_EQ(game().tool(), Tool::BROWSE);

    // The garage is built before it takes vehicles.
    click_name("Speed4Button");
    Depot* depot = game().network().depots().front().get();
    for (int i = 0; i < 40 && depot->is_building(state->game_minutes); ++i) play(0.5);
    ASSERT_FALSE(depot->is_building(state->game_minutes));

    // Two buses bought and put on the line, as the depot and line sheets ask.
    HudCommands& commands = hud();
    for (int i = 0; i < 2; ++i) commands.depot_buy_pressed.emit(depot, "bus_solo");
    ASSERT_EQ(game().network().buses().size(), 2u);
    for (const auto& bus : game().network().buses())
        commands.vehicle_assign_pressed.emit(bus.get(), line);
    EXPECT_EQ(line->buses.size(), 2u);

    // Two game hours after the buses were sent out, riders have paid.
    std::set<std::int64_t> visited;
    const auto run_until = [&](double minute) {
        while (state->game_minutes < minute) {
            play(FRAME);  // a call without riders is a short stand
            for (const auto& bus : game().network().buses()) {
                if (bus->state() == Bus::AT_STOP) visited.insert(bus->stop_index());
            }
        }
    };
    const std::int64_t carried = line->passengers_carried;
    const double sent = state->game_minutes;
    run_until(sent + 120.0);
    EXPECT_GT(line->passengers_carried, carried) << "passengers boarded";
    EXPECT_GT(state->current_month->income[std::string(MonthRecord::TICKETS)], 0)
        << "fares are in the ledger";
    // A whole round of the line takes longer than two hours on this map.
    for (double minute = sent + 180.0; visited.size() < 3 && minute <= sent + 480.0; minute += 60.0)
        run_until(minute);
    EXPECT_EQ(visited.size(), 3u) << "the buses called at every stop";
}

TEST_F(BuildingTest, RefusedSitesSayWhyAndSpendNothing) {
    start_free_play();
    state->money = 5'000'000;
    choose("build", "stop", "stop_bus");
    const std::vector<Vec2> sites = stop_sites(1, 0.0);
    ASSERT_EQ(sites.size(), 1u);
    tap_map(sites[0]);
    click_name("MapConfirmButton");
    ASSERT_EQ(game().network().stops().size(), 1u);

    // A second stop right beside the first.
    const std::int64_t spent = construction_spent();
    const std::int64_t money = state->money;
    tap_map(sites[0]);
    EXPECT_EQ(last_toast_text(), ::tr("MSG_STOP_EXISTS"));
    EXPECT_FALSE(is_shown("MapConfirmButton"));
    click_name("BuildConfirmButton");
    EXPECT_EQ(game().network().stops().size(), 1u);
    EXPECT_EQ(state->money, money);

    // A garage the money does not cover: its figures show with the reason and
    // neither confirm builds it.
    choose("build", "depot", "depot_garage");
    const std::optional<Vec2> lot = depot_site();
    ASSERT_TRUE(lot);
    state->money = 1000;
    tap_map(*lot);
    auto* info = shown<QLabel>("BuildInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text().contains(QString::fromStdString(::tr("MSG_NO_MONEY"))));
    KitButton* confirm = shown<KitButton>("BuildConfirmButton");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    ASSERT_TRUE(is_shown("MapConfirmButton"));
    EXPECT_FALSE(shown("MapConfirmButton")->isEnabled());
    hud().build_confirmed.emit();
    EXPECT_TRUE(game().network().depots().empty());
    EXPECT_EQ(state->money, 1000);
    EXPECT_EQ(construction_spent(), spent) << "nothing was booked";
}

// The route editor as a player uses it: the route dragged onto another road
// bends through a waypoint (its picture following the pointer and the view
// holding still), a tap takes the waypoint off, a new stop tapped beside a road
// joins the line, a stop of the line tapped leaves it, and the line goes.
TEST_F(BuildingTest, TheRouteIsBentExtendedShortenedAndTheLineDeleted) {
    start_free_play();
    state->money = 5'000'000;
    std::vector<Vec2> sites;
    TransitLine* line = build_bus_line(sites, 4);
    ASSERT_EQ(sites.size(), 4u) << "too few stop sites in view";
    ASSERT_NE(line, nullptr) << last_toast_text();
    hud().edit_route_pressed.emit(line);
    ASSERT_EQ(game().tool(), Tool::EDIT_ROUTE);
    ASSERT_TRUE(line->editing());

    // The grab: a point of the route clear of the stops.
    const auto& path = line->path();
    std::optional<Vec2> grab;
    for (std::size_t i = 0; i < path.size() && !grab; i += 4) {
        bool clear = tappable(path[i]);
        for (const auto& stop : game().network().stops())
            clear = clear && stop->sign_point.distance_to(path[i]) > 80.0;
        if (clear) grab = path[i];
    }
    ASSERT_TRUE(grab) << "no point of the route in view";

    // Drops on roads away from the route, tried until one bends it; a drop
    // that finds no route leaves the route as it was.
    bool bent = false;
    int tried = 0;
    for (const auto& edge : game().city().network().edges()) {
        if (bent || edge->trimmed.size() < 2) continue;
        const Vec2 drop = edge->trimmed.front().lerp(edge->trimmed.back(), 0.5);
        const double away = line->distance_to_point(drop);
        if (away < 40.0 || drop.distance_to(*grab) > 500.0 || !tappable(drop)) continue;
        ++tried;
        const Vec2 view_before = game().camera().position();
        const std::vector<Vec2> route_before = line->path();
        drag_map(*grab, drop, [&] {
            const DragPreview& shown = game().camera().item_drag_preview();
            ASSERT_FALSE(shown.empty()) << "the bend follows the pointer";
            ASSERT_EQ(shown.stroke.size(), 3u);
            EXPECT_TRUE(shown.fits) << "the pointer is over a road";
            EXPECT_LT(shown.handle.distance_to(drop), 20.0) << "the bend sits on that road";
            EXPECT_EQ(shown.color, line->color);
        });
        EXPECT_EQ(game().camera().position(), view_before) << "a route drag does not pan";
        EXPECT_TRUE(game().camera().item_drag_preview().empty());
        if (line->waypoints.empty()) {
            EXPECT_EQ(last_toast_text(), ::tr("MSG_NO_ROUTE"));
            EXPECT_EQ(line->path(), route_before);
            continue;
        }
        EXPECT_EQ(last_toast_text(), ::tr("MSG_ROUTE_CHANGED"));
        EXPECT_LT(line->distance_to_point(drop), away) << "the route passes the drop now";
        bent = true;
    }
    ASSERT_TRUE(bent) << "no drop bent the route of " << tried << " tried";
    ASSERT_EQ(line->waypoints.size(), 1u);

    // A tap on the waypoint takes it off.
    tap_map(line->waypoints.front().point);
    EXPECT_EQ(last_toast_text(), ::tr("MSG_WAYPOINT_REMOVED"));
    EXPECT_TRUE(line->waypoints.empty());

    // A new stop at the fourth site joins the line once built.
    const std::int64_t money = state->money;
    tap_map(sites[3]);
    ASSERT_TRUE(is_shown("MapConfirmButton")) << last_toast_text();
    click_name("MapConfirmButton");
    EXPECT_LT(state->money, money) << last_toast_text();
    ASSERT_EQ(game().network().stops().size(), 4u);
    EXPECT_EQ(line->stops.size(), 4u) << last_toast_text();
    EXPECT_EQ(last_toast_text(), trf("MSG_STOP_JOINED_LINE", line->display_name()));
    EXPECT_EQ(game().tool(), Tool::EDIT_ROUTE) << "the editor stays open";

    // A stop of the line tapped leaves it, the line keeps its other three.
    Stop* second = line->stops[1].stop.lock().get();
    ASSERT_NE(second, nullptr);
    tap_map(second->sign_point);
    EXPECT_EQ(last_toast_text(), trf("MSG_STOP_LEFT_LINE", line->display_name()));
    EXPECT_EQ(line->stops.size(), 3u);
    EXPECT_FALSE(line->has_stop(second));

    // Done: the line is selected again, then deleted from its sheet.
    click_name("BuildConfirmButton");
    EXPECT_EQ(game().tool(), Tool::BROWSE);
    EXPECT_FALSE(line->editing());
    ASSERT_EQ(game().selection().kind, Selection::Kind::LINE);
    hud().delete_line_pressed.emit(line);
    click_name("ConfirmYesButton");
    settle();
    EXPECT_TRUE(game().network().lines().empty());
    EXPECT_EQ(last_toast_text(), ::tr("MSG_LINE_REMOVED"));
    EXPECT_EQ(game().network().stops().size(), 4u) << "the stops stay for other lines";
}

// A tram line from nothing: double track laid over two roads and paid on
// confirm, a crossover switch at each far end for the trams to turn back on,
// a removal planned and taken back again, two tram stops on the new track, a
// tram depot beside it, and a tram bought, put on the line and calling.
TEST_F(BuildingTest, ATramLineRunsOnNewTrackWithSwitches) {
    start_free_play();
    state->money = 5'000'000;
    Infrastructure& infra = game().infrastructure();

    // The track: both roads tapped, the figures shown, then paid on confirm.
    choose("build", "track", "infra_track");
    ASSERT_EQ(game().tool(), Tool::BUILD_INFRA);
    ASSERT_EQ(infra.plan_kind(), Infrastructure::TRACK);
    const std::optional<Stretch> stretch = find_stretch(false, true);
    ASSERT_TRUE(stretch) << "no two roads in view take a tram line";
    ASSERT_NO_FATAL_FAILURE(lay_stretch(*stretch));
    EXPECT_EQ(last_toast_text(), ::tr("MSG_INFRA_BUILT"));
    EXPECT_TRUE(infra.plan().empty());

    // A crossover at each far end, planned on the track under works.
    click_text("INFRA_TAB_SWITCH");
    ASSERT_EQ(infra.plan_kind(), Infrastructure::SWITCH);
    tap_map(stretch->first_end->position);
    tap_map(stretch->second_end->position);
    ASSERT_EQ(infra.switch_plan().size(), 2u) << last_toast_text();
    for (const auto& [node, kind] : infra.switch_plan()) EXPECT_EQ(kind, Infrastructure::CROSSOVER);
    std::int64_t money = state->money;
    click_name("BuildConfirmButton");
    EXPECT_EQ(state->money, money - 2 * Infrastructure::switch_cost());

    play_until_works_done(12.0);
    ASSERT_TRUE(infra.pending().empty()) << "the works are finished";
    EXPECT_TRUE(stretch->first->has_track);
    EXPECT_TRUE(stretch->second->has_track);
    EXPECT_EQ(stretch->first->track_mode, RoadEdge::DOUBLE);
    EXPECT_EQ(stretch->first_end->tram_switch, Infrastructure::CROSSOVER);
    EXPECT_EQ(stretch->second_end->tram_switch, Infrastructure::CROSSOVER);

    // In removal mode a road with track is planned for removal, and a second
    // tap takes it off the plan again; nothing is paid.
    click_name("PauseButton");
    click_text("INFRA_TAB_TRACK");
    click_text("INFRA_MODE_REMOVE");
    ASSERT_TRUE(infra.demolish());
    money = state->money;
    tap_map(middle_of(*stretch->first).first);
    ASSERT_EQ(infra.plan().size(), 1u) << last_toast_text();
    EXPECT_EQ(infra.plan().front().first, stretch->first);
    EXPECT_FALSE(infra.plan().front().second) << "planned as a removal";
    tap_map(middle_of(*stretch->first).first);
    EXPECT_TRUE(infra.plan().empty());
    KitButton* confirm = shown<KitButton>("BuildConfirmButton");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled()) << "an empty plan has nothing to confirm";
    hud().build_confirmed.emit();
    EXPECT_EQ(last_toast_text(), ::tr("MSG_INFRA_PLAN_EMPTY"));
    EXPECT_EQ(state->money, money);
    EXPECT_TRUE(stretch->first->has_track);

    // A tram stop on each road of the new track.
    choose("build", "stop", "stop_tram");
    ASSERT_EQ(game().stop_kind(), StopKind::TRAM);
    for (const RoadEdge* edge : {stretch->first, stretch->second}) {
        money = state->money;
        tap_map(stop_tap_point(*edge));
        ASSERT_TRUE(is_shown("MapConfirmButton")) << last_toast_text();
        click_name("MapConfirmButton");
        EXPECT_LT(state->money, money) << "a tram stop is paid for";
    }
    ASSERT_EQ(game().network().stops().size(), 2u);

    // A tram depot on a lot beside the track.
    choose("build", "depot", "depot_tram");
    const std::optional<Vec2> lot = lot_on(*stretch);
    ASSERT_TRUE(lot);
    ASSERT_TRUE(game().network().depot_candidate(*lot, DepotKind::TRAM_DEPOT).ok);
    tap_map(*lot);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().depots().size(), 1u) << last_toast_text();
    Depot* depot = game().network().depots().front().get();
    EXPECT_EQ(depot->kind, DepotKind::TRAM_DEPOT);

    // The line over both stops, made from the build panel.
    choose("build", "line", "line_tram");
    for (const auto& stop : game().network().stops()) tap_map(stop->sign_point);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().lines().size(), 1u) << last_toast_text();
    TransitLine* line = game().network().lines().front().get();
    EXPECT_EQ(line->vehicle_type, VehicleType::TRAM);
    EXPECT_EQ(line->stops.size(), 2u);
    EXPECT_EQ(line->reversal_points().size(), 2u) << "the trams turn back at both crossovers";

    // A tram bought once the depot is built, sent out on the line.
    play_until_built(*depot, 24.0);
    ASSERT_FALSE(depot->is_building(state->game_minutes));
    hud().depot_buy_pressed.emit(depot, "tram_classic");
    ASSERT_EQ(game().network().buses().size(), 1u) << last_toast_text();
    Bus* tram = game().network().buses().front().get();
    hud().vehicle_assign_pressed.emit(tram, line);
    ASSERT_EQ(tram->line.lock().get(), line);
    const Vec2 parked = tram->world_position();
    const std::set<std::int64_t> called = run_until_a_call(*line, 3.0);
    EXPECT_FALSE(called.empty()) << "the tram reached a stop of its line";
    EXPECT_TRUE(tram->in_traffic);
    EXPECT_GT(tram->world_position().distance_to(parked), 1.0) << "the tram left the depot";
}

// A trolley-bus line on new wire: wire over two roads, bus stops on them, a
// garage, and a trolley-bus bought and calling at the stops.
TEST_F(BuildingTest, ATrolleyBusLineRunsUnderNewWire) {
    start_free_play();
    state->money = 5'000'000;
    Infrastructure& infra = game().infrastructure();

    choose("build", "track", "infra_wire");
    ASSERT_EQ(game().tool(), Tool::BUILD_INFRA);
    ASSERT_EQ(infra.plan_kind(), Infrastructure::WIRE);
    const std::optional<Stretch> stretch = find_stretch(true, false);
    ASSERT_TRUE(stretch) << "no two roads in view take a trolley-bus line";
    ASSERT_NO_FATAL_FAILURE(lay_stretch(*stretch));

    // Bus stops under the wire, and a garage anywhere in view.
    choose("build", "stop", "stop_bus");
    for (const RoadEdge* edge : {stretch->first, stretch->second}) {
        tap_map(stop_tap_point(*edge));
        ASSERT_TRUE(is_shown("MapConfirmButton")) << last_toast_text();
        click_name("MapConfirmButton");
    }
    ASSERT_EQ(game().network().stops().size(), 2u);
    choose("build", "depot", "depot_garage");
    const std::optional<Vec2> lot = depot_site();
    ASSERT_TRUE(lot) << "no lot in view takes a garage";
    tap_map(*lot);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().depots().size(), 1u);
    Depot* depot = game().network().depots().front().get();

    // Trolley-buses run only under finished wire.
    play_until_works_done(12.0);
    ASSERT_TRUE(infra.pending().empty());
    EXPECT_TRUE(stretch->first->has_wire);
    EXPECT_TRUE(stretch->second->has_wire);
    click_name("PauseButton");
    choose("build", "line", "line_trolley");
    for (const auto& stop : game().network().stops()) tap_map(stop->sign_point);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().lines().size(), 1u) << last_toast_text();
    TransitLine* line = game().network().lines().front().get();
    EXPECT_EQ(line->vehicle_type, VehicleType::TROLLEY);

    play_until_built(*depot, 24.0);
    ASSERT_FALSE(depot->is_building(state->game_minutes));
    hud().depot_buy_pressed.emit(depot, "trolley_solo");
    ASSERT_EQ(game().network().buses().size(), 1u) << last_toast_text();
    Bus* trolley = game().network().buses().front().get();
    hud().vehicle_assign_pressed.emit(trolley, line);
    ASSERT_EQ(trolley->line.lock().get(), line);
    const std::set<std::int64_t> called = run_until_a_call(*line, 3.0);
    EXPECT_FALSE(called.empty()) << "the trolley-bus reached a stop of its line";
    EXPECT_TRUE(trolley->in_traffic);
}

// A plan the money does not cover waits with its confirm off; a loan taken
// meanwhile (here: the money rising with the clock stopped) lets it be built
// at once, without planning it again, and spending the money turns it off again.
TEST_F(BuildingTest, ATrackPlanFollowsTheMoneyWhileItIsOnShow) {
    start_free_play();
    click_name("PauseButton");
    Infrastructure& infra = game().infrastructure();
    choose("build", "track", "infra_track");
    const std::optional<Stretch> stretch = find_stretch(false, false);
    ASSERT_TRUE(stretch) << "no two roads in view take track";
    state->money = 0;
    tap_map(middle_of(*stretch->first).first);
    ASSERT_EQ(infra.plan().size(), 1u) << last_toast_text();
    const std::int64_t cost = infra.plan_cost();
    QWidget* confirm = shown("BuildConfirmButton");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());

    state->money = cost + 1000;
    play(0.5);
    EXPECT_TRUE(confirm->isEnabled()) << "the money now covers the plan";
    state->money = cost - 1;
    play(0.5);
    EXPECT_FALSE(confirm->isEnabled()) << "the money no longer covers it";

    state->money = cost + 1000;
    play(0.5);
    click_name("BuildConfirmButton");
    EXPECT_EQ(state->money, 1000);
    EXPECT_EQ(infra.pending().size(), 1u) << last_toast_text();
    EXPECT_TRUE(infra.plan().empty());
}

}  // namespace
