#pragma once

// Years of a whole company on the shipped map, run headless as the game runs
// it: speed 4 in frames of 1/60 s, every month saved to the autosave, the
// world thrown away and the save loaded into a fresh one as the game loads a
// slot. Along the way the run checks, every frame, the limit on bodies in
// traffic; every game hour, that no two bodies on a lane overlap; and every
// month, the ledger against the money, every vehicle's riders, the saved
// record for non-numbers, and that saving the loaded game gives the same
// record again. A broken rule is reported the first few times with where it
// happened and counted afterwards, so one run shows every kind of fault.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "city/support/life_fixtures.h"
#include "core/balance.h"
#include "core/game_state.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "platform/file_roots.h"
#include "soak/support/full_network_builder.h"
#include "soak/support/lane_checks.h"
#include "soak/support/soak_checks.h"
#include "support/temp_folder.h"
#include "traffic/traffic_sim.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace soak {

class NetworkSoak : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    static constexpr double SPEED = 4.0;
    static constexpr std::uint64_t SEED = 20270301;
    // Thirty vehicles on four lines carry far too few riders at the default
    // fares to pay their staff and running costs (ten million a month short
    // at first, more as the wages follow the market), and a bankrupt company
    // is a game that has ended; the company is given the money to keep going
    // for ten years, and borrows on top of it.
    static constexpr std::int64_t START_MONEY = 2'000'000'000;
    static constexpr int REPORTS_PER_FAULT = 3;
    // The overlap check walks every lane, so it runs once a game hour.
    static constexpr double OVERLAP_CHECK_MINUTES = 60.0;

    // The four lines: two bus lines, a trolley-bus line under wire and a tram
    // line on double track, each starting near a point of its own part of the city.
    static std::vector<LinePlan> company(const Rect2& map) {
        const auto at = [&map](double fx, double fy) {
            return Vec2{map.position.x + map.size.x * fx, map.position.y + map.size.y * fy};
        };
        return {{VehicleType::BUS, at(0.35, 0.35), 6, "bus_solo", 9},
                {VehicleType::BUS, at(0.65, 0.65), 6, "bus_articulated", 7},
                {VehicleType::TROLLEY, at(0.65, 0.35), 5, "trolley_solo", 7},
                {VehicleType::TRAM, at(0.35, 0.65), 5, "tram_short", 7}};
    }

    void SetUp() override {
        _old_user_dir = FileRoots::user_dir();
        FileRoots::set_user_dir(folder.path());
        profile = std::make_unique<Profile>(folder.path());
        state = std::make_unique<GameState>(*profile);
    }
    void TearDown() override {
        _context.reset();
        world.reset();
        state.reset();
        profile.reset();
        FileRoots::set_user_dir(_old_user_dir);
    }

    // Builds the company and runs the world for that many game years from the start.
    void run_years(int years) { run_until(Balance::START_YEAR + years, 1); }

    // Builds the company and runs the world until the first morning of that month.
    void run_until(std::int64_t year, std::int64_t month_number) {
        _started = std::chrono::steady_clock::now();
        state->reset(Balance::DIFFICULTY_NORMAL, START_MONEY);
        _new_world();
        state->set_time_scale(SPEED);
        FullNetworkBuilder builder(*world, [this] { world->advance(FRAME); });
        const std::int64_t money_before = state->money;
        _built = builder.build(company(world->city().get_world_rect()));
        ASSERT_FALSE(HasFailure()) << "the company was not built as planned";
        _borrow(money_before - state->money);
        _start_watching();
        _fleet_size = world->network().buses().size();

        _end = GameState::minutes_at_date(year, month_number) + Balance::START_MINUTE;
        const double end = _end;
        double next_overlap_check = state->game_minutes;
        std::int64_t month = state->current_month->month;
        while (state->game_minutes < end) {
            _frame();
            if (state->game_minutes >= next_overlap_check) {
                _check_lanes();
                next_overlap_check = state->game_minutes + OVERLAP_CHECK_MINUTES;
            }
            if (state->current_month->month != month) {
                month = state->current_month->month;
                _month_turned();
                if (HasFatalFailure()) return;
            }
        }
        const std::string figures = _figures(_seconds_since(_started));
        std::cout << figures << std::endl;
        RecordProperty("figures", figures);
        EXPECT_GT(_carried(), 0);
        EXPECT_EQ(world->network().buses().size(), _built.vehicles);
    }

    FixedSeeds seeds{SEED};
    test_support::TempFolder folder{"network_soak"};
    std::unique_ptr<Profile> profile;
    std::unique_ptr<GameState> state;
    std::unique_ptr<World> world;

private:
    std::filesystem::path _old_user_dir;
    std::chrono::steady_clock::time_point _started;
    double _end = 0.0;
    std::unique_ptr<WorldSaveContext> _context;
    BuiltNetwork _built;
    std::size_t _fleet_size = 0;
    LedgerWatch _ledger;
    std::int64_t _months = 0;
    std::int64_t _loads = 0;
    double _loaded_at = -1e9;
    // The game's own counters when this world began, against the vehicles' tallies.
    std::int64_t _delivered_base = 0;
    std::int64_t _carried_base = 0;
    std::size_t _most_bodies = 0;
    std::size_t _most_cars = 0;
    double _tightest = 1e9;
    std::map<std::string, int> _faults;

    // A fresh world set up as a new game scene sets it up; the old one goes first.
    void _new_world() {
        _context.reset();
        world.reset();
        world = std::make_unique<World>(*state, TEST_SOURCE_ASSET_DIR);
        const CityLoadResult loaded = world->setup();
        ASSERT_TRUE(loaded.ok) << loaded.error;
        _context = std::make_unique<WorldSaveContext>(*world);
    }

    void _fault(const std::string& kind, const std::string& message) {
        if (++_faults[kind] <= REPORTS_PER_FAULT) {
            ADD_FAILURE() << kind << " (" << _date() << ", minute " << state->game_minutes
                          << "): " << message;
        }
    }

    // What the building did not pay from the start money is borrowed from
    // the first bank that offers enough, over its longest term.
    void _borrow(std::int64_t spent) {
        Banking& banks = state->banking;
        for (const LoanOffer& offer : banks.offers) {
            const std::int64_t amount =
                std::min(offer.max_amount, std::max<std::int64_t>(spent, 100000));
            if (!banks.quote(offer, amount, offer.max_months).ok) continue;
            ASSERT_TRUE(banks.take(offer.id, amount, offer.max_months).has_value());
            return;
        }
        ADD_FAILURE() << "no bank lends to the new company";
    }

    void _start_watching() {
        _ledger.look(*state);
        _delivered_base = state->passengers_delivered;
        _carried_base = 0;
        for (const auto& line : world->network().lines()) _carried_base += line->passengers_carried;
    }

    static std::size_t _car_count(const TrafficSim& sim) {
        std::size_t cars = 0;
        for (const Vehicle* body : sim.vehicles()) cars += body->kind == Vehicle::CAR ? 1 : 0;
        return cars;
    }

    // One frame, with the limit on bodies: cars never pass it, and once the
    // roads hold that many bodies of any kind no car is let in.
    void _frame() {
        const TrafficSim& sim = world->traffic();
        const std::size_t bodies_before = sim.vehicle_count();
        const std::size_t cars_before = _car_count(sim);
        world->advance(FRAME);
        const std::size_t cars = _car_count(sim);
        const auto limit = static_cast<std::size_t>(TrafficSim::MAX_VEHICLES);
        if (cars > limit) _fault("cars beyond the limit", std::to_string(cars) + " cars");
        if (bodies_before >= limit && cars > cars_before) {
            _fault("a car let in at the limit",
                   std::to_string(bodies_before) + " bodies before the frame");
        }
        _most_bodies = std::max(_most_bodies, sim.vehicle_count());
        _most_cars = std::max(_most_cars, cars);
    }

    void _check_lanes() {
        const std::vector<const Lane*> lanes = all_lanes(world->city().network());
        const ::testing::AssertionResult agree = lanes_agree(world->traffic(), lanes);
        if (!agree) _fault("lanes and traffic disagree", agree.message());
        const Tightest tightest = tightest_gap(lanes);
        _tightest = std::min(_tightest, tightest.gap);
        if (tightest.gap < -OVERLAP_TOLERANCE) {
            // Told apart: a load puts running vehicles back at stops at once.
            const bool after_load = state->game_minutes - _loaded_at <= OVERLAP_CHECK_MINUTES;
            _fault(after_load ? "bodies overlap in the hour after a load" : "bodies overlap",
                   "gap " + std::to_string(tightest.gap) + " on " + tightest.where);
        }
    }

    static double _seconds_since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void _month_turned() {
        ++_months;
        // A line a game year, so a long run shows how it goes; the last one
        // comes with the end of the run.
        if (state->current_month->month == 1 && state->game_minutes < _end - Balance::START_MINUTE)
            std::cout << _figures(_seconds_since(_started)) << std::endl;
        const ::testing::AssertionResult books = _ledger.month_turned(*state);
        if (!books) _fault("money outside the ledger", books.message());
        _check_riders();
        _manage_staff();
        _save_and_load();
    }

    // What a player does at the staff window once a month: wages kept at the
    // market's so people stay, and whoever left replaced, as the "hire
    // missing" button and the depots' mechanics steppers do. Without it the
    // staff drift away over the years: by the sixth year the garages had no
    // mechanics left and every bus and trolley-bus stood in a workshop.
    void _manage_staff() {
        TransitNetwork& network = world->network();
        for (const StaffKind kind : ALL_STAFF_KINDS) {
            Staff& group = network.staff_group(kind);
            const auto market = static_cast<std::int64_t>(group.market() + 0.5);
            if (group.wage < market) group.set_wage(market + Balance::STAFF_WAGE_STEP);
        }
        for (const StaffKind kind : {StaffKind::DRIVERS, StaffKind::WORKERS}) {
            Staff& group = network.staff_group(kind);
            const std::int64_t missing = network.staff_needed(kind) - group.count;
            if (missing > 0) group.hire(missing);
        }
        for (const auto& depot : network.depots()) {
            if (depot->mechanics < FullNetworkBuilder::MECHANICS_PER_DEPOT) {
                network.set_mechanics(*depot, FullNetworkBuilder::MECHANICS_PER_DEPOT);
            }
        }
    }

    void _check_riders() {
        const TransitNetwork& network = world->network();
        if (network.buses().size() != _fleet_size) {
            _fault("the fleet changed", std::to_string(network.buses().size()) + " vehicles");
            return;
        }
        std::int64_t delivered = 0, boarded = 0, carried = 0;
        for (const auto& bus : network.buses()) {
            const ::testing::AssertionResult accounted = riders_accounted(*bus);
            if (!accounted) _fault("riders unaccounted for", accounted.message());
            // The company never edits a line or removes a stop.
            const RiderTally& t = bus->rider_tally;
            if (t.lost[RiderTally::HOP_LEFT_LINE] != 0 || t.lost[RiderTally::STOP_REMOVED] != 0) {
                _fault("riders lost to a line change", bus->display_name());
            }
            delivered += t.delivered;
            boarded += t.boarded;
        }
        for (const auto& line : network.lines()) carried += line->passengers_carried;
        if (delivered != state->passengers_delivered - _delivered_base) {
            _fault("deliveries miscounted",
                   std::to_string(delivered) + " by the vehicles, " +
                       std::to_string(state->passengers_delivered - _delivered_base) +
                       " by the game");
        }
        if (boarded != carried - _carried_base) {
            _fault("boardings miscounted", std::to_string(boarded) + " by the vehicles, " +
                                               std::to_string(carried - _carried_base) +
                                               " by the lines");
        }
    }

    // What a load rightly makes anew: the moment of writing, and the transit
    // access that city life measures again from the loaded stops.
    static Json _lasting(Json save) {
        if (save.contains("meta")) save["meta"].erase("saved_at");
        if (save.contains("city") && save["city"].contains("districts")) {
            for (Json& district : save["city"]["districts"]) district.erase("access");
        }
        return save;
    }

    // The saved record as the load is meant to bring it back. A broken-down
    // vehicle comes back in its workshop: REPAIR from the moment of loading,
    // as if towed there, without a second bill. A running vehicle whose stop
    // mark is taken waits on its line, still in service, and saves as it was.
    static Json _as_loaded(Json saved) {
        for (Json& bus : saved["network"]["buses"]) {
            if (read_int(bus, "status", Bus::RUNNING) != Bus::BROKEN) continue;
            bus["status"] = Bus::REPAIR;
            bus["busy_until"] = saved["state"]["game_minutes"];
        }
        return _lasting(std::move(saved));
    }

    // The autosave written, the world dropped, the game state reset as for a
    // load, a fresh world set up and the save applied to it; then saving the
    // loaded game must give the same record.
    void _save_and_load() {
        const Json saved = SaveGame::capture(*_context);
        if (const auto bad = first_non_finite(saved)) _fault("a saved value is not a number", *bad);
        ASSERT_TRUE(SaveGame::write(*_context, SaveGame::AUTOSAVE));
        const Json read = SaveGame::read(SaveGame::AUTOSAVE);
        ASSERT_FALSE(read.empty()) << "the autosave does not read back";

        state->reset(Balance::DIFFICULTY_NORMAL);
        _new_world();
        if (HasFatalFailure()) return;
        SaveGame::apply(*_context, read);
        state->set_time_scale(SPEED);
        ++_loads;
        _loaded_at = state->game_minutes;

        const Json again = SaveGame::capture(*_context);
        const Json expected = _as_loaded(saved);
        if (const auto diff = first_difference(expected, _lasting(again))) {
            _fault("the loaded game saves differently", *diff);
        }
        if (dump_json(expected) != dump_json(_lasting(again))) {
            _fault("the loaded game saves other bytes", "");
        }
        _fleet_size = world->network().buses().size();
        _start_watching();
    }

    // The game's date as digits: the translated format needs the texts loaded.
    std::string _date() const {
        const DateTime date = state->get_date();
        return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
               std::to_string(date.day);
    }

    std::int64_t _carried() const {
        std::int64_t carried = 0;
        for (const auto& line : world->network().lines()) carried += line->passengers_carried;
        return carried;
    }

    std::string _figures(double seconds) const {
        const TransitNetwork& network = world->network();
        std::int64_t income = 0;
        for (const auto& line : network.lines()) income += line->income;
        const std::int64_t carried = _carried();
        const auto statuses = TransitNetwork::fleet_counts(network.bus_list());
        std::ostringstream text;
        text << _date() << " after " << _months << " months (" << _loads << " loads, " << seconds
             << " s): money " << state->money << ", loans " << state->loan()
             << ", passengers carried " << carried << " (fares " << income << "), delivered "
             << state->passengers_delivered << ", vehicles " << network.buses().size()
             << " (running " << statuses[Bus::RUNNING] << ", broken " << statuses[Bus::BROKEN]
             << ", repair " << statuses[Bus::REPAIR] << ", parked " << statuses[Bus::PARKED]
             << "), stops " << network.stops().size() << ", lines " << network.lines().size()
             << ", depots " << network.depots().size() << ", drivers " << network.drivers().count
             << ", ledger income " << _ledger.income << ", expenses " << _ledger.expenses
             << ", borrowed " << _ledger.borrowed << ", repaid " << _ledger.repaid
             << ", most bodies " << _most_bodies << " (cars " << _most_cars << "), tightest gap "
             << _tightest;
        for (const auto& [kind, count] : _faults)
            text << "\n  " << kind << ": " << count << " times";
        return text.str();
    }
};

}  // namespace soak
