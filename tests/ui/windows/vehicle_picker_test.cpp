// The vehicle picker: which vehicles it offers in which order, that a row
// asks only for a vehicle that still fits, and that it keeps its rows while
// their figures stay the same.
#include "ui/windows/vehicle_picker.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>
#include <vector>

#include "ui/windows/support/fleet_window_fixture.h"

namespace {

using kit_test::run_frames;

// Opens a picker on the fleet and records what it asks for. The recording slots don't touch the
// network, so a request changes nothing unless a test connects an answer of its own.
class VehiclePickerTest : public FleetWindowFixture {
protected:
    void SetUp() override {
        FleetWindowFixture::SetUp();
        // Stops at x 400 and 700: the garage (x 300) is near, a second one at x 1000 farther.
        line = &add_line(VehicleType::BUS, "", 0.3, 0.6);
        far_garage = built_depot({1000.0, 262.0});
        ASSERT_NE(far_garage, nullptr);
        picker = std::make_unique<VehiclePicker>(network.get());
        // Connected before a test can add its own slot. Qt calls slots in the order of connection,
        // so the request is recorded before an answer changes the model.
        QObject::connect(picker.get(), &VehiclePicker::assign_requested,
                         [this](Bus* b, TransitLine* l) { assigned.emplace_back(b, l); });
        QObject::connect(picker.get(), &VehiclePicker::unassign_requested,
                         [this](Bus* b) { unassigned.push_back(b); });
    }
    void TearDown() override {
        // The picker holds a pointer to the network, so it has to go before the base takes the
        // network down.
        picker.reset();
        FleetWindowFixture::TearDown();
    }

    TransitLine* line = nullptr;
    Depot* far_garage = nullptr;
    std::unique_ptr<VehiclePicker> picker;
    std::vector<std::pair<Bus*, TransitLine*>> assigned;
    std::vector<Bus*> unassigned;
};

// The garage at x 300 is 100 from the stop at x 400, the far one at x 1000 is 300 from the stop at
// x 700. Distance counts before condition: the vehicle at 0.5 in the near garage comes ahead of a
// new one in the far garage.
TEST_F(VehiclePickerTest, AddModeOffersTheNearestDepotFirstThenTheBetterCondition) {
    Bus& far_new = buy(far_garage);
    Bus& near_worn = buy(garage);
    near_worn.condition = 0.5;
    Bus& near_good = buy(garage);
    near_good.condition = 0.9;
    Bus& homeless = buy(garage);
    // Without a home depot there is no distance to sort by. The vehicle is still offered, but
    // last, even though it is new.
    TransitNetworkProbe(*network).fleet().set_home_depot(homeless, nullptr);
    Bus& on_its_way = buy(garage);
    on_its_way.busy_until = state->game_minutes + 30.0;  // still driving back
    buy(garage, "trolley_solo");                         // the wrong type

    picker->open_for(line, VehiclePicker::MODE_ADD);
    // The vehicle on its way and the trolley-bus are left out altogether, not just moved to the
    // end.
    EXPECT_EQ(picker->candidates(),
              (std::vector<Bus*>{&near_good, &near_worn, &far_new, &homeless}));
    EXPECT_EQ(picker->rows().size(), 4u);
}

// Conditions 0.8, 0.3 and 0.6 in order of purchase must come out as 0.3, 0.6, 0.8, so a list left
// in purchase order would fail.
TEST_F(VehiclePickerTest, RemoveModePutsTheWorstConditionFirst) {
    Bus& a = lined(*line);
    a.condition = 0.8;
    Bus& b = lined(*line);
    b.condition = 0.3;
    Bus& c = lined(*line);
    c.condition = 0.6;
    picker->open_for(line, VehiclePicker::MODE_REMOVE);
    EXPECT_EQ(picker->candidates(), (std::vector<Bus*>{&b, &c, &a}));
}

TEST_F(VehiclePickerTest, AnEmptyListSaysSoInEitherMode) {
    struct Case {
        std::string_view mode;
        std::string note;
    };
    for (const Case& c : {Case{VehiclePicker::MODE_ADD, "PICK_NONE_ADD"},
                          Case{VehiclePicker::MODE_REMOVE, "PICK_NONE_REMOVE"}}) {
        // No vehicle has been bought, so both modes find nothing. The same picker is opened twice,
        // which also shows that note and title follow the mode.
        picker->open_for(line, c.mode);
        EXPECT_TRUE(picker->rows().empty());
        ASSERT_NE(picker->empty_note(), nullptr) << c.mode;
        EXPECT_EQ(text_of(picker->empty_note()), c.note);
        EXPECT_EQ(text_of(picker->title_label),
                  c.mode == VehiclePicker::MODE_ADD ? "PICK_ADD_TITLE" : "PICK_REMOVE_TITLE");
    }
}

// With nothing spare the picker tells where a vehicle is bought: the depot
// sheet's button of the line's kind of vehicles, in the player's language.
TEST_F(VehiclePickerTest, AnEmptyAddListPointsToTheDepotsVehicleButton) {
    TransitLine& tram_line = add_line(VehicleType::TRAM);
    for (const char* locale : {"en", "hu"}) {
        // The table is replaced before the picker opens, since the note must come out in this
        // language.
        language.table() = test_support::shipped_table(locale, kit_test::build_asset_dir());
        for (const auto& [shown, button] :
             {std::pair<TransitLine*, const char*>{line, "DEPOT_VEHICLES_BUTTON"},
              std::pair<TransitLine*, const char*>{&tram_line, "DEPOT_VEHICLES_BUTTON_TRAM"}}) {
            SCOPED_TRACE(::testing::Message() << locale << ", " << button);
            picker->open_for(shown, VehiclePicker::MODE_ADD);
            ASSERT_NE(picker->empty_note(), nullptr);
            const std::string note = text_of(picker->empty_note());
            // The note has to contain the button's translated text. A "%s" still in it would mean
            // that the name was never filled in.
            EXPECT_NE(note.find(::tr(button)), std::string::npos) << note;
            EXPECT_EQ(note.find("%s"), std::string::npos) << note;
        }
    }
}

TEST_F(VehiclePickerTest, ARowAsksForItsVehicleAndTheAssignedOneLeavesTheList) {
    Bus& first = buy(garage);
    Bus& second = buy(far_garage);
    picker->open_for(line, VehiclePicker::MODE_ADD);
    // Plays the game's part by carrying out the request. The picker has to update its list within
    // the same click, as no frames run before the checks below.
    QObject::connect(picker.get(), &VehiclePicker::assign_requested,
                     [this](Bus* b, TransitLine* l) { network->assign_to_line(*b, *l); });
    kit_test::click(picker->rows()[0]);
    EXPECT_EQ(assigned, (std::vector<std::pair<Bus*, TransitLine*>>{{&first, line}}));
    // Refreshed at once: the assigned vehicle is no longer available.
    EXPECT_EQ(picker->candidates(), (std::vector<Bus*>{&second}));
    EXPECT_EQ(picker->rows().size(), 1u);

    // One row is left, so 0 is the only valid index. Both -1 and 5 must be ignored without a
    // request.
    picker->choose(-1);
    picker->choose(5);
    EXPECT_EQ(assigned.size(), 1u);
}

TEST_F(VehiclePickerTest, AStaleRowAsksForNothing) {
    Bus& sold = buy(garage);
    Bus& moved = buy(garage);
    picker->open_for(line, VehiclePicker::MODE_ADD);
    ASSERT_EQ(picker->rows().size(), 2u);
    // Both changed since the rows were built, within the same half second.
    ASSERT_TRUE(network->sell_vehicle(&sold));
    TransitLine& other = add_line(VehicleType::BUS, "Other");
    ASSERT_TRUE(network->assign_to_line(moved, other));
    // No frames have run, so the rows still date from open_for. The picker must check the vehicles
    // again before it asks: one no longer exists and the other now serves another line. The
    // outdated rows must also be gone afterwards.
    picker->choose(0);
    picker->choose(1);
    EXPECT_TRUE(assigned.empty());
    EXPECT_TRUE(picker->rows().empty());

    Bus& on_line = lined(*line);
    picker->open_for(line, VehiclePicker::MODE_REMOVE);
    ASSERT_EQ(picker->rows().size(), 1u);
    // The same rule in remove mode: a vehicle that has already left the line must not be asked for
    // again.
    ASSERT_TRUE(network->unassign(on_line));
    picker->choose(0);
    EXPECT_TRUE(unassigned.empty());
}

TEST_F(VehiclePickerTest, RowsFollowTheFiguresAndOtherwiseStay) {
    Bus& bus = lined(*line);
    picker->open_for(line, VehiclePicker::MODE_REMOVE);
    ASSERT_EQ(picker->rows().size(), 1u);
    // The button's address serves as the mark of a rebuild. After 1.1 seconds, more than two
    // half-second refreshes, it must be unchanged because no figure has changed.
    KitButton* row = picker->rows()[0];
    run_frames(1.1);
    EXPECT_EQ(picker->rows()[0], row);

    // Satisfaction is one of the figures a row depends on, so the next refresh must put a new
    // button in place of the old one.
    bus.satisfaction = 0.2;
    run_frames(0.5);
    ASSERT_EQ(picker->rows().size(), 1u);
    EXPECT_NE(picker->rows()[0], row);
}

TEST_F(VehiclePickerTest, DeletingTheLineHidesThePicker) {
    picker->open_for(line, VehiclePicker::MODE_ADD);
    ASSERT_FALSE(picker->isHidden());
    // The picker isn't told directly. It has to notice the missing line at its next refresh, hence
    // the half second, and the line pointer isn't used after this call.
    network->remove_line(line);
    run_frames(0.5);
    EXPECT_TRUE(picker->isHidden());
    EXPECT_TRUE(picker->candidates().empty());
}

}  // namespace
