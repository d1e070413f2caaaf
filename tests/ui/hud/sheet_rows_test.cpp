// The rows the sheets write: which rows a line, a stop and a vehicle show in
// which state, and the fleet and repair texts. Every text reads as its key,
// so a row is named by the key it was made from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "ui/hud/depot_sheet.h"
#include "ui/hud/line_sheet.h"
#include "ui/hud/stop_sheet.h"
#include "ui/hud/vehicle_sheet_rows.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

using Keys = std::vector<std::string>;

// Builds small fleets, lines and stops on the shared window fixture and compares the rows that the
// line, stop, vehicle and depot sheets make from them. Most tests cut each row back to its key and
// check which rows appear and in what order. Where a figure matters, the test first gives the key
// a text with a placeholder, or loads a shipped language table.
class SheetRowsTest : public FleetWindowFixture {
protected:
    // The key a row was made from: the text before any filled-in argument.
    static Keys keys_of(const std::vector<std::string>& rows) {
        Keys out;
        // "INFO_DEPOT 3" becomes "INFO_DEPOT". A row without a space stays whole, since find()
        // then gives npos and substr() runs to the end.
        for (const std::string& row : rows) out.push_back(row.substr(0, row.find(' ')));
        return out;
    }
};

TEST_F(SheetRowsTest, TheFleetTextNamesOnlyWhatThereIsToSay) {
    // These texts need placeholders, because the counts and the percentage are what is checked
    // here.
    Translation::current().set_text("INFO_BUSES", "%d vehicles");
    Translation::current().set_text("FLEET_CONDITION", "condition %s");
    Translation::current().set_text("FLEET_BROKEN", "%d broken");
    Translation::current().set_text("FLEET_REPAIR", "%d in repair");
    Translation::current().set_text("FLEET_PARKED", "%d parked");
    struct Case {
        std::vector<std::pair<Bus::Status, double>> fleet;
        std::string text;
    };
    // The condition is the fleet's average: (1.0 + 0.5 + 0.6 + 0.9) / 4 = 0.75, so 75%. A state
    // nobody is in gets no words, and an empty fleet shows no brackets at all, as there is nothing
    // to average.
    const Case cases[] = {
        {{}, "0 vehicles"},
        {{{Bus::RUNNING, 0.8}}, "1 vehicles (condition 80%)"},
        {{{Bus::RUNNING, 1.0}, {Bus::BROKEN, 0.5}, {Bus::REPAIR, 0.6}, {Bus::PARKED, 0.9}},
         "4 vehicles (condition 75%, 1 broken, 1 in repair, 1 parked)"},
    };
    for (const Case& c : cases) {
        std::vector<Bus*> fleet;
        for (const auto& [status, condition] : c.fleet) {
            // Vehicles bought for earlier cases stay in the garage, but the text counts only the
            // list it is given.
            Bus& bus = buy(garage);
            bus.status = status;
            bus.condition = condition;
            fleet.push_back(&bus);
        }
        EXPECT_EQ(LineSheet::fleet_text(fleet), c.text);
    }
}

TEST_F(SheetRowsTest, ALineShowsItsFigureRowsInOrder) {
    TransitLine& line = add_line(VehicleType::BUS, "B1");
    // The placeholder lets the figure show for the last check. The key still comes first, so
    // keys_of() cuts the row as before.
    Translation::current().set_text("INFO_SATISFACTION", "INFO_SATISFACTION %s");
    EXPECT_EQ(keys_of(LineSheet::rows(line, *network, *state)),
              (Keys{"INFO_TYPE_STOPS", "INFO_BUSES", "INFO_DEPOT", "INFO_SATISFACTION",
                    "INFO_WAITING", "INFO_CARRIED", "INFO_INCOME", "INFO_RUNNING_COST"}));
    // Nobody served yet: no satisfaction to average.
    EXPECT_EQ(LineSheet::rows(line, *network, *state)[3], "INFO_SATISFACTION \u2013");
}

TEST_F(SheetRowsTest, ALineNamesTheDepotItsVehiclesComeFrom) {
    TransitLine& buses = add_line(VehicleType::BUS, "B1");
    lined(buses);
    TransitLine& trams = add_line(VehicleType::TRAM, "V1");
    struct Case {
        const TransitLine* line;
        std::string key;
    };
    // The tram depot's track does not reach the tram line's stops.
    const Case linked[] = {{&buses, "INFO_DEPOT"}, {&trams, "INFO_TRAM_DEPOT_NOT_LINKED"}};
    for (const Case& c : linked)
        EXPECT_EQ(keys_of({LineSheet::depot_text(*c.line, *network, *state)}).front(), c.key);

    // Comes after the loop, whose tram case needs the depot to exist. With it gone the text
    // changes from "not linked" to "no depot", while the bus line keeps its row.
    TransitNetworkProbe(*network).depots().take(tram_depot);
    EXPECT_EQ(LineSheet::depot_text(trams, *network, *state), "INFO_NO_TRAM_DEPOT");
    EXPECT_EQ(LineSheet::depot_text(buses, *network, *state).substr(0, 10), "INFO_DEPOT");
}

TEST_F(SheetRowsTest, AStopWithoutLinesShowsItsPotentialAndOneWithLinesItsService) {
    TransitLine& line = add_line(VehicleType::BUS, "B1");
    Stop& served = *network->line_stops(line).front();
    // Never added to the network, so no line can call at it.
    Stop alone;
    struct Case {
        const Stop* stop;
        double transfers;
        Keys keys;
    };
    // The transfers row is missing at 0.4 and present at 0.5 a day. The stop without lines never
    // shows it, even with 3.0.
    const Case cases[] = {
        {&alone,
         3.0,
         {"INFO_NO_LINES", "INFO_POTENTIAL", "INFO_STOP_MAINTENANCE",
          "INFO_STOP_MAINTENANCE_DETAIL"}},
        {&served,
         0.4,
         {"INFO_SATISFACTION", "INFO_STOP_WAITING", "INFO_DEMAND", "INFO_STOP_MAINTENANCE",
          "INFO_STOP_MAINTENANCE_DETAIL"}},
        {&served,
         0.5,
         {"INFO_SATISFACTION", "INFO_STOP_WAITING", "INFO_DEMAND", "INFO_TRANSFERS",
          "INFO_STOP_MAINTENANCE", "INFO_STOP_MAINTENANCE_DETAIL"}},
    };
    for (const Case& c : cases) {
        // The cases hold const pointers, but both stops are non-const above, so the value can be
        // set. Each case sets it anew, as two of them share a stop.
        const_cast<Stop*>(c.stop)->daily_transfers = c.transfers;
        EXPECT_EQ(keys_of(StopSheet::rows(*c.stop, *network, *state)), c.keys) << c.transfers;
    }
}

TEST_F(SheetRowsTest, AVehicleShowsNineRowsLedByItsLineOrItsSpareState) {
    TransitLine& line = add_line(VehicleType::BUS, "B1");
    Bus& on_line = lined(line);
    Bus& spare = buy(garage);
    // The eight rows that both vehicles share. With the leading line or spare row they make nine.
    const Keys tail = {"INFO_VEHICLE_STATUS",     "INFO_CONDITION",
                       "INFO_VEHICLE_PASSENGERS", "INFO_VEHICLE_SATISFACTION",
                       "INFO_VEHICLE_MODEL",      "INFO_VEHICLE_CONSUMPTION",
                       "INFO_VEHICLE_AGE",        "INFO_VEHICLE_HISTORY"};
    // The first pair spells out its type, from which the compiler takes the type of the second.
    for (const auto& [bus, first] : {std::pair<Bus*, std::string>{&on_line, "INFO_VEHICLE_LINE"},
                                     {&spare, "INFO_VEHICLE_SPARE"}}) {
        Keys expected{first};
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(keys_of(VehicleSheetRows::rows(*bus, network.get(), *state)), expected);
    }
}

// The consumption row reads right for any amount in both languages: the
// unit is a symbol after the number, never a noun left in the singular.
TEST_F(SheetRowsTest, TheConsumptionRowWritesItsUnitAfterTheAmount) {
    Bus& bus = buy(garage, "bus_solo");
    // Taken from the model's own figure, so a change to the consumption does not break the test.
    const std::string amount = std::to_string(VehicleModels::consumption("bus_solo"));
    const struct {
        const char* locale;
        std::string start;
    } cases[] = {
        {"en", "Consumption: " + amount + " l, "},
        {"hu", "Fogyaszt\u00e1s: " + amount + " liter, "},
    };
    for (const auto& c : cases) {
        // Replaces the whole table, so the rows now show the shipped texts instead of their keys.
        language.table() = test_support::shipped_table(c.locale, kit_test::build_asset_dir());
        const std::vector<std::string> rows = VehicleSheetRows::rows(bus, network.get(), *state);
        // Guards rows[6], the seventh row: consumption follows the line or spare row, status,
        // condition, passengers, satisfaction and model.
        ASSERT_GE(rows.size(), 7u);
        EXPECT_EQ(rows[6].substr(0, c.start.size()), c.start) << c.locale << ": " << rows[6];
    }
}

TEST_F(SheetRowsTest, TheStatusTextFollowsWhatTheVehicleDoesNow) {
    TransitLine& line = add_line(VehicleType::BUS, "B1");
    const double now = state->game_minutes;
    struct Case {
        Bus::Status status;
        bool on_line;
        bool has_depot;
        double busy_for;  // minutes still on its way
        std::string key;
    };
    // A parked vehicle's text depends on two things: whether it is still on its way, and whether
    // it has a line. With 30 minutes left it is heading for the line or the depot; with none left
    // it is waiting or spare.
    const Case cases[] = {
        {Bus::RUNNING, true, true, 0.0, "STATUS_RUNNING"},
        {Bus::BROKEN, true, true, 0.0, "STATUS_BROKEN"},
        {Bus::REPAIR, false, false, 0.0, "STATUS_REPAIR_WAIT"},
        {Bus::PARKED, true, true, 30.0, "STATUS_TO_LINE"},
        {Bus::PARKED, false, true, 30.0, "STATUS_TO_DEPOT"},
        {Bus::PARKED, true, true, 0.0, "STATUS_WAITING"},
        {Bus::PARKED, false, true, 0.0, "STATUS_SPARE"},
    };
    for (const Case& c : cases) {
        Bus& bus = c.on_line ? lined(line) : buy(garage);
        // Only the repair case runs this: a vehicle in repair without a home depot reads as
        // waiting for it.
        if (!c.has_depot) TransitNetworkProbe(*network).fleet().set_home_depot(bus, nullptr);
        bus.status = c.status;
        // With 0.0 the time equals now exactly, which must already count as arrived.
        bus.busy_until = now + c.busy_for;
        EXPECT_EQ(VehicleSheetRows::status_text(bus, now, *state), c.key) << c.key;
    }
}

TEST_F(SheetRowsTest, TheRepairRowTellsWhetherAnyoneCanRepair) {
    const double now = state->game_minutes;
    garage->mechanics = 0;
    EXPECT_EQ(DepotSheet::repair_text(*garage, now, *state), "INFO_NO_MECHANICS");
    garage->mechanics = 2;
    // Only the 17 characters of the key are compared, so whatever follows it does not matter.
    EXPECT_EQ(DepotSheet::repair_text(*garage, now, *state).substr(0, 17), "DEPOT_REPAIR_TIME");
}

}  // namespace
