/*
 * Sets up a playable game state for window tests and offers shortcuts that put it into a wanted
 * shape. SetUp builds the map first, then money and track, then the depots and last the screen,
 * and stops at the first depot that can't be placed. Depots and vehicles go through the network's
 * own placing and purchase calls, while lines and stops are put straight into its lists through a
 * probe. The helpers that make something finished do so by setting its time stamp to the current
 * game minute, so no test has to run the clock.
 */
#pragma once

// A small fleet for the fleet windows' tests: "High Street" (y 302) for
// buses and trolley-buses with a garage near its west end, "Tram Avenue"
// (y 502) with track and a tram depot, money to spare, an empty translation
// table (every text shows its key) and a screen widget for the dialogs.

#include <QLabel>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"
#include "transit/support/network_fixture.h"
#include "transit/support/transit_network_probe.h"
#include "transit/vehicle_models.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/support/kit_test_support.h"

class FleetWindowFixture : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        start(MapBuilder({1200.0, 700.0})
                  .road({{100.0, 302.0}, {1100.0, 302.0}}, RoadTypes::STREET, "High Street")
                  .road({{100.0, 502.0}, {1100.0, 502.0}}, RoadTypes::AVENUE, "Tram Avenue")
                  .zone(box(0, 0, 1200, 700), Zone::EMPTY, 1, "Everywhere")
                  .build());
        roots.set_asset_root(kit_test::build_asset_dir());
        // Set before the depots below are placed, so that their price can't make the placement
        // fail.
        state->money = 100'000'000;
        for (const auto& e : roads().edges()) {
            if (e->road_name == "Tram Avenue") e->has_track = true;
        }
        garage = built_depot({300.0, 262.0});
        tram_depot = built_depot({300.0, 435.0}, DepotKind::TRAM_DEPOT);
        ASSERT_NE(garage, nullptr);
        ASSERT_NE(tram_depot, nullptr);
        screen = std::make_unique<QWidget>();
        screen->resize(1280, 800);
        screen->show();
    }
    void TearDown() override {
        // The screen goes while the network still exists. A derived fixture destroys its own
        // window before calling this.
        screen.reset();
        NetworkFixture::TearDown();
    }

    // Places a depot at the candidate found for the point and makes it ready at once. A refused
    // placement comes back as null, which the caller has to check.
    Depot* built_depot(Vec2 point, DepotKind kind = DepotKind::GARAGE) {
        Depot* depot = network->place_depot(network->depot_candidate(point, kind));
        if (depot != nullptr) depot->ready_at = state->game_minutes;
        return depot;
    }

    // A line of two stops at these fractions of the road's first edge.
    TransitLine& add_line(VehicleType type, std::string name = "", double from = 0.3,
                          double to = 0.6) {
        // The stop positions run along this direction of the road: with edges from x 100 to x
        // 1100, the fraction 0.3 is x 400 and 0.6 is x 700.
        const int dir =
            edge_of(type == VehicleType::TRAM ? "Tram Avenue" : "High Street")->dir_id(true);
        TransitNetworkProbe probe(*network);
        auto made = std::make_shared<TransitLine>(type, next_number(type));
        made->custom_name = std::move(name);
        for (double t : {from, to}) {
            auto stop = std::make_shared<Stop>();
            EXPECT_TRUE(stop->setup(roads(), dir, t,
                                    type == VehicleType::TRAM ? StopKind::TRAM : StopKind::BUS));
            probe.stops().adopt(stop);
            made->add_stop(stop);
        }
        // The pointer is moved away here, so the line is then read back as the last one in the
        // network's list.
        probe.lines().adopt(std::move(made));
        TransitLine& line = *network->lines().back();
        line.rebuild(roads());  // the windows never need the route
        return line;
    }

    // Buys through the network, so the usual purchase rules apply; a refusal is reported with the
    // network's own reason.
    Bus& buy(Depot* depot, std::string_view model = "bus_solo") {
        Bus* bus = network->purchase_vehicle(depot, model);
        EXPECT_NE(bus, nullptr) << network->purchase_problem(depot, model);
        return *bus;
    }

    // A vehicle put on the line that has arrived and waits to start.
    Bus& lined(TransitLine& line, Depot* depot = nullptr, std::string_view model = "bus_solo") {
        Bus& bus = buy(depot != nullptr ? depot : garage, model);
        EXPECT_TRUE(network->assign_to_line(bus, line));
        bus.busy_until = state->game_minutes;
        return bus;
    }

    void set_wallet(std::int64_t money, std::int64_t gold, std::int64_t diamonds) {
        state->money = money;
        // Gold and diamonds are changed by spending and adding, so the balance is emptied first.
        // With 5 gold held and 20 wanted, 5 are spent and 20 added, which leaves 20 and not 25.
        state->spend_gold(state->gold());
        state->add_gold(gold);
        state->spend_diamonds(state->diamonds());
        state->add_diamonds(diamonds);
    }

    void on_date(int year, int month, int day) {
        // The date is captured by value, because the network calls this after on_date has
        // returned.
        network->set_device_date([=] {
            DateTime d;
            d.year = year;
            d.month = month;
            d.day = day;
            return d;
        });
    }

    static std::string text_of(const QLabel* label) { return label->text().toStdString(); }
    static std::string text_of(const QAbstractButton* button) {
        return button->text().toStdString();
    }

    const test_support::ScopedLanguage language;
    const test_support::ScopedFileRoots roots;
    Depot* garage = nullptr;
    Depot* tram_depot = nullptr;
    std::unique_ptr<QWidget> screen;

private:
    std::int64_t next_number(VehicleType type) const {
        std::int64_t n = 1;
        for (const auto& l : network->lines()) {
            if (l->vehicle_type == type) n = std::max(n, l->number + 1);
        }
        return n;
    }
};
