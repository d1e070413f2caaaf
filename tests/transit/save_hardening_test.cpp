// Saves edited by hand or damaged on disk, loaded the way a save slot loads
// them: a small company is saved whole, one record of the file is changed,
// and the file is applied to a freshly set-up game, which then plays on.
// Every case is a figure that once made a later step of the game overflow,
// wrap or hang.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "city/lot.h"
#include "core/save_context.h"
#include "core/save_game.h"
#include "transit/support/network_fixture.h"

namespace {

constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();

// A component the fixture owns, as one section of the save.
template <class T>
class Section final : public SaveSection {
public:
    explicit Section(std::unique_ptr<T>& owner) : _owner(owner) {}
    Json to_dict() const override { return _owner->to_dict(); }
    void apply_dict(const Json& data) override { _owner->apply_dict(data); }

private:
    std::unique_ptr<T>& _owner;
};

class SaveHardeningTest : public NetworkFixture {
protected:
    // The town as the save slots see it; it has no city life and no camera.
    class Town final : public SaveContext {
    public:
        explicit Town(SaveHardeningTest& test)
            : _test(test), _city(test.city), _infra(test.infra), _network(test.network) {}
        GameState& game_state() override { return *_test.state; }
        SaveSection& city() override { return _city; }
        SaveSection& infrastructure() override { return _infra; }
        SaveSection& network() override { return _network; }
        Rect2 world_rect() const override { return _test.city->get_world_rect(); }
        void sync_after_load() override {}
        Vec2 camera_position() const override { return {}; }
        double camera_zoom() const override { return 1.0; }
        void setup_camera(const Rect2&, Vec2, double) override {}
        std::optional<Json> mission_record() const override { return std::nullopt; }

    private:
        SaveHardeningTest& _test;
        Section<CityModel> _city;
        Section<Infrastructure> _infra;
        Section<TransitNetwork> _network;
    };

    // A garage, a bus line of three stops along Main Street and two buses on it,
    // run for a while, then the whole game as a save file would hold it.
    Json played_save() {
        state->money = 100'000'000;
        Depot* garage = nullptr;
        for (const auto& lot : city->lots()) {
            const DepotCandidate site = network->depot_candidate(lot->center);
            if (site.ok && lot->center.y < 300.0) {
                garage = network->place_depot(site);
                break;
            }
        }
        EXPECT_NE(garage, nullptr);
        if (garage == nullptr) return Json::object();
        garage->ready_at = state->game_minutes;
        std::vector<Stop*> line_stops;
        for (const Vec2 p : {Vec2{250.0, 310.0}, Vec2{450.0, 290.0}, Vec2{800.0, 310.0}})
            line_stops.push_back(built_stop(p));
        TransitLine* line = network->create_line(line_stops);
        EXPECT_NE(line, nullptr);
        for (int i = 0; i < 2 && line != nullptr; ++i) {
            Bus* bus = network->purchase_vehicle(garage, "bus_solo");
            EXPECT_NE(bus, nullptr);
            if (bus != nullptr) {
                EXPECT_TRUE(network->assign_to_line(*bus, *line));
            }
        }
        run(10.0);
        Town town(*this);
        return parse_json(dump_json(SaveGame::capture(town))).value();
    }

    // The save applied to a game set up from scratch, as loading a slot does.
    void load(const Json& save) {
        state->reset();
        start(small_town_map());
        Town town(*this);
        SaveGame::apply(town, save);
    }

    // The game as a save slot would write it now, less the moment of writing.
    Json saved_now() {
        Town town(*this);
        Json save = parse_json(dump_json(SaveGame::capture(town))).value();
        save["meta"].erase("saved_at");
        return save;
    }

    // Plays on past the next month end, where upkeep and the month's figures are booked.
    void play_past_month_end() {
        const int month = state->get_date().month;
        while (state->get_date().month == month) run(60.0, 1.0);
        run(60.0, 1.0);
    }

    Stop* first_stop() {
        return network->stops().empty() ? nullptr : network->stops().front().get();
    }
    Depot* first_depot() {
        return network->depots().empty() ? nullptr : network->depots().front().get();
    }
};

TEST_F(SaveHardeningTest, StopFractionsOutsideTheRoadAreHeldToIt) {
    const Json save = played_save();
    for (const double t : {1.8e19, -4.0, 1.0000001}) {
        Json edited = save;
        edited["network"]["stops"][0]["t"] = t;
        load(edited);
        ASSERT_EQ(network->stops().size(), 3u) << t;
        EXPECT_GE(first_stop()->t, 0.0) << t;
        EXPECT_LE(first_stop()->t, 1.0) << t;
        // The line still routes through the stop, and the route stays on the map.
        ASSERT_EQ(network->lines().size(), 1u) << t;
        EXPECT_LT(network->lines().front()->route_length(), 1e5) << t;
        run(20.0);
    }
}

TEST_F(SaveHardeningTest, AStopsLastMonthOfPassengersNeverOverflowsItsUpkeep) {
    Json save = played_save();
    save["network"]["stops"][0]["level"] = 2;  // the count is multiplied by the level
    save["network"]["stops"][0]["last_month_passengers"] = INT64_HIGH;
    save["network"]["stops"][1]["month_passengers"] = INT64_HIGH;
    save["network"]["stops"][1]["build_cost"] = INT64_HIGH;
    save["network"]["stops"][1]["maintenance_rate"] = 1e300;
    load(save);
    ASSERT_EQ(network->stops().size(), 3u);
    EXPECT_EQ(first_stop()->last_month_passengers, SavedRange::COUNT);
    const std::int64_t upkeep = network->monthly_stop_maintenance();
    EXPECT_GT(upkeep, 0);
    EXPECT_LT(upkeep, SavedRange::MONEY);
    const std::int64_t money = state->money;
    play_past_month_end();
    EXPECT_LT(state->money, money) << "the upkeep is paid, not wrapped into income";
    EXPECT_GT(state->money, money - SavedRange::MONEY);
}

TEST_F(SaveHardeningTest, PlateCountsAndVehicleNumbersAtTheEdgeStillHandOutNewOnes) {
    struct Case {
        const char* name;
        Json plate_counts;
        std::int64_t bus_number;
        std::int64_t next_vehicle;
        bool numbers_count_up;  // else the counter is at the end of its range
    } cases[] = {
        {"the plate counter at its end", Json{{"B", INT64_HIGH}}, 1, 3, true},
        {"a vehicle numbered at the end", Json::object(), INT64_HIGH, 3, false},
        {"the vehicle counter at its end", Json::object(), 1, INT64_HIGH, false},
        {"negative counts", Json{{"B", -5}}, -7, -9, true},
    };
    const Json save = played_save();
    const std::regex plate_form("B[A-Z]-[0-9]{3}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json edited = save;
        edited["network"]["plate_counts"] = c.plate_counts;
        edited["network"]["buses"][0]["number"] = c.bus_number;
        edited["network"]["next_vehicle"] = c.next_vehicle;
        load(edited);
        ASSERT_EQ(network->buses().size(), 2u);
        std::int64_t highest = 0;
        for (const auto& bus : network->buses()) highest = std::max(highest, bus->number);

        Bus* bought = network->purchase_vehicle(first_depot(), "bus_solo");
        ASSERT_NE(bought, nullptr);
        EXPECT_TRUE(std::regex_match(bought->plate, plate_form)) << bought->plate;
        Bus* next = network->purchase_vehicle(first_depot(), "bus_solo");
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->plate, bought->plate);
        if (c.numbers_count_up) {
            EXPECT_GT(bought->number, highest);
            EXPECT_EQ(next->number, bought->number + 1);
        }
        // Every vehicle has a number of its own, one a save reads back as written.
        std::set<std::int64_t> numbers;
        for (const auto& bus : network->buses()) {
            EXPECT_TRUE(numbers.insert(bus->number).second) << bus->number;
            EXPECT_LE(bus->number, SavedRange::COUNT);
        }
    }
}

TEST_F(SaveHardeningTest, AStrikeCountAtTheEdgeCountsTheNextStrike) {
    Json save = played_save();
    // Drivers warned long ago and still unhappy strike on the next morning.
    Json& drivers = save["network"]["staff"];
    drivers["strikes"] = INT64_HIGH;
    drivers["satisfaction"] = 0.0;
    drivers["warned_at"] = 0.0;
    drivers["calm_until"] = 0.0;
    load(save);
    EXPECT_EQ(network->drivers().strikes, SavedRange::COUNT);
    run(70.0, 1.0);
    EXPECT_TRUE(network->drivers().is_on_strike());
    EXPECT_EQ(network->drivers().strikes, SavedRange::COUNT + 1);
}

TEST_F(SaveHardeningTest, ALotWhoseDepotCannotComeBackIsFreeGroundAgain) {
    const Json save = played_save();
    ASSERT_EQ(save["network"]["depots"].size(), 1u);
    const int lot_id = save["network"]["depots"][0]["lot"].get<int>();
    ASSERT_EQ(save["city"]["lots"][static_cast<std::size_t>(lot_id)][0], "D");

    // A tram depot on a street without track cannot be placed again.
    Json edited = save;
    edited["network"]["depots"][0]["kind"] = 1;
    load(edited);
    EXPECT_TRUE(network->depots().empty());
    const Lot* lot = city->lot(lot_id);
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(lot->zone, Zone::EMPTY) << "left as a demolished depot leaves its lot";
    const DepotCandidate again = network->depot_candidate(lot->center);
    EXPECT_NE(again.reason, "MSG_DEPOT_EXISTS");
    EXPECT_NE(network->place_depot(again), nullptr) << again.reason;

    // The unchanged save brings the garage back on its own ground.
    load(save);
    ASSERT_EQ(network->depots().size(), 1u);
    EXPECT_EQ(city->lot(lot_id)->zone, Zone::DEPOT);
}

// A save the game writes after a load reads back as that same save. A count
// the reader holds to its range must stay there until the next save, or each
// load and save of the game would change it again.
TEST_F(SaveHardeningTest, ASaveWrittenAfterALoadReadsBackTheSame) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"a plate count at its end and a vehicle that needs a new plate",
         [](Json& save) {
             save["network"]["plate_counts"] = Json{{"B", INT64_HIGH}};
             save["network"]["buses"][1]["plate"] = INT64_HIGH;
         }},
        {"a vehicle numbered at the end and one without a number",
         [](Json& save) {
             save["network"]["buses"][0]["number"] = INT64_HIGH;
             save["network"]["buses"][1].erase("number");
             save["network"]["next_vehicle"] = INT64_HIGH;
         }},
    };
    const Json save = played_save();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json edited = save;
        c.edit(edited);
        load(edited);
        const Json first = saved_now();
        load(first);
        Json second = saved_now();
        // Field by field, so that a failure names the field.
        for (const auto& [section, data] : first.items()) {
            if (!data.is_object()) {
                EXPECT_EQ(second[section], data) << section;
                continue;
            }
            for (const auto& [field, value] : data.items())
                EXPECT_EQ(second[section][field], value) << section << "." << field;
        }
    }
}

}  // namespace
