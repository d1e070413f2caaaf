// Building the network from the map as a player does: the build menu opens a
// tool, taps on the map propose sites, the map's confirm button builds them,
// stops tapped in order make a line, and the refusals say why and cost nothing.
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "city/city_model.h"
#include "city/lot.h"
#include "core/month_record.h"
#include "roads/road_network.h"
#include "support/e2e_fixture.h"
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
        for (const auto& stop : game().network().stops) tap_map(stop->sign_point);
        click_name("BuildConfirmButton");
        return game().network().lines.empty() ? nullptr : game().network().lines.front().get();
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
    ASSERT_EQ(game().network().stops.size(), 3u);
    EXPECT_TRUE(is_shown("BuildPanel")) << "the stop tool stays for the next stop";

    // A garage on a lot in view.
    choose("build", "depot", "depot_garage");
    const std::optional<Vec2> lot = depot_site();
    ASSERT_TRUE(lot) << "no lot in view takes a garage";
    tap_map(*lot);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().depots.size(), 1u);

    // The line: the three stops tapped in order, made from the build panel.
    choose("build", "line", "line_bus");
    for (const auto& stop : game().network().stops) tap_map(stop->sign_point);
    click_name("BuildConfirmButton");
    ASSERT_EQ(game().network().lines.size(), 1u) << last_toast_text();
    TransitLine* line = game().network().lines.front().get();
    EXPECT_EQ(line->stops.size(), 3u);
    EXPECT_EQ(game().tool(), Tool::BROWSE);

    // The garage is built before it takes vehicles.
    click_name("Speed4Button");
    Depot* depot = game().network().depots.front().get();
    for (int i = 0; i < 40 && depot->is_building(state->game_minutes); ++i) play(0.5);
    ASSERT_FALSE(depot->is_building(state->game_minutes));

    // Two buses bought and put on the line, as the depot and line sheets ask.
    HudCommands& commands = hud();
    for (int i = 0; i < 2; ++i) commands.depot_buy_pressed.emit(depot, "bus_solo");
    ASSERT_EQ(game().network().buses.size(), 2u);
    for (const auto& bus : game().network().buses)
        commands.vehicle_assign_pressed.emit(bus.get(), line);
    EXPECT_EQ(line->buses.size(), 2u);

    // Two game hours after the buses were sent out, riders have paid.
    std::set<std::int64_t> visited;
    const auto run_until = [&](double minute) {
        while (state->game_minutes < minute) {
            play(FRAME);  // a call without riders is a short stand
            for (const auto& bus : game().network().buses) {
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
    ASSERT_EQ(game().network().stops.size(), 1u);

    // A second stop right beside the first.
    const std::int64_t spent = construction_spent();
    const std::int64_t money = state->money;
    tap_map(sites[0]);
    EXPECT_EQ(last_toast_text(), ::tr("MSG_STOP_EXISTS"));
    EXPECT_FALSE(is_shown("MapConfirmButton"));
    click_name("BuildConfirmButton");
    EXPECT_EQ(game().network().stops.size(), 1u);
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
    EXPECT_TRUE(game().network().depots.empty());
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
        for (const auto& stop : game().network().stops)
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
    ASSERT_EQ(game().network().stops.size(), 4u);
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
    EXPECT_TRUE(game().network().lines.empty());
    EXPECT_EQ(last_toast_text(), ::tr("MSG_LINE_REMOVED"));
    EXPECT_EQ(game().network().stops.size(), 4u) << "the stops stay for other lines";
}

}  // namespace
