// The vehicle sheet: the actions that fit the vehicle's state, the
// maintenance button's rule, and that a sold vehicle closes the sheet and is
// never used again.
#include "ui/windows/vehicle_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/hud/vehicle_sheet_rows.h"
#include "ui/kit/info_label.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

using kit_test::run_frames;

// Opens a vehicle sheet on the fixture's screen and writes its requests into one shared log, so a
// test can check their order and also that none was raised. The recording slots leave the model
// alone.
class VehicleSheetTest : public FleetWindowFixture {
protected:
    void SetUp() override {
        FleetWindowFixture::SetUp();
        sheet = std::make_unique<VehicleWindow>(screen.get(), network.get());
        QObject::connect(sheet.get(), &VehicleWindow::maintenance_requested, [this](Bus* b) {
            log.push_back("maintenance");
            last = b;
        });
        QObject::connect(sheet.get(), &VehicleWindow::unassign_requested, [this](Bus* b) {
            log.push_back("unassign");
            last = b;
        });
        QObject::connect(sheet.get(), &VehicleWindow::sell_requested, [this](Bus* b) {
            log.push_back("sell");
            last = b;
        });
        QObject::connect(sheet.get(), &VehicleWindow::assign_requested,
                         [this](Bus* b, TransitLine* l) {
                             log.push_back("assign " + l->short_name());
                             last = b;
                         });
        QObject::connect(sheet.get(), &VehicleWindow::line_requested, [this](TransitLine* l) {
            // Notes whether the sheet was still open at the moment the request arrived, which
            // can't be told once the click is over.
            log.push_back(std::string(sheet->is_open() ? "open " : "closed ") + l->short_name());
        });
    }
    void TearDown() override {
        // The sheet was built on the screen, so it must be destroyed before the base resets that.
        sheet.reset();
        FleetWindowFixture::TearDown();
    }

    // Reads the full text, since the one on display may be shortened to fit the button. The cast
    // is unchecked, so pass only buttons that really are ElidedButtons.
    static std::vector<std::string> names(const std::vector<KitButton*>& buttons) {
        std::vector<std::string> out;
        for (KitButton* b : buttons)
            out.push_back(static_cast<ElidedButton*>(b)->full_text().toStdString());
        return out;
    }

    std::unique_ptr<VehicleWindow> sheet;
    std::vector<std::string> log;
    // The vehicle of the latest request that names one; a line request leaves it as it was.
    Bus* last = nullptr;
};

TEST_F(VehicleSheetTest, MaintenanceFollowsTheConditionWithoutARebuild) {
    TransitLine& line = add_line(VehicleType::BUS);
    Bus& bus = lined(line);
    sheet->open_for(&bus);
    KitButton* maintenance = sheet->maintenance_button();
    ASSERT_NE(maintenance, nullptr);
    EXPECT_FALSE(maintenance->isEnabled());  // new

    // A small loss is enough: at 0.95 the button must become usable, and it must still be the same
    // button object, updated in place.
    bus.condition = 0.95;
    run_frames(0.25);
    EXPECT_EQ(sheet->maintenance_button(), maintenance);
    EXPECT_TRUE(maintenance->isEnabled());

    bus.status = Bus::REPAIR;
    run_frames(0.25);
    // The button is fetched anew from here on, because a change of status may replace it and leave
    // the old pointer dangling.
    EXPECT_FALSE(sheet->maintenance_button()->isEnabled());
    bus.status = Bus::PARKED;  // the repair is over
    run_frames(0.25);
    // The old pointer is only compared, never followed: by now the buttons must have been rebuilt.
    EXPECT_NE(sheet->maintenance_button(), maintenance);
    EXPECT_TRUE(sheet->maintenance_button()->isEnabled());

    // The condition is still 0.95, so the missing home depot alone must turn the button off.
    TransitNetworkProbe(*network).fleet().set_home_depot(bus, nullptr);
    run_frames(0.25);
    EXPECT_FALSE(sheet->maintenance_button()->isEnabled());
}

TEST_F(VehicleSheetTest, ASpareOffersTheFirstFourLinesOfItsTypeTwoToARow) {
    // Six lines of the right type exceed the limit of four, and the tram lines must not appear
    // among them.
    for (int i = 1; i <= 6; ++i) add_line(VehicleType::BUS, "B" + std::to_string(i));
    add_line(VehicleType::TRAM, "V1");
    add_line(VehicleType::TRAM, "V2");
    Bus& spare = buy(garage);
    sheet->open_for(&spare);
    // With the empty translation table each button shows the same key, so this checks only their
    // number and kind. Which line a button stands for is shown by the click on the fourth, which
    // must log B4.
    EXPECT_EQ(names(sheet->assign_buttons()),
              (std::vector<std::string>{"LINE_NAME", "LINE_NAME", "LINE_NAME", "LINE_NAME"}));
    ASSERT_EQ(sheet->assign_buttons().size(), 4u);
    // Lets the layout place the buttons; before that their y positions mean nothing.
    QCoreApplication::processEvents();
    const int first_row = sheet->assign_buttons()[0]->y();
    EXPECT_EQ(sheet->assign_buttons()[1]->y(), first_row);
    EXPECT_GT(sheet->assign_buttons()[2]->y(), first_row);
    kit_test::click(sheet->assign_buttons()[3]);
    EXPECT_EQ(log, (std::vector<std::string>{"assign B4"}));
    EXPECT_EQ(last, &spare);
    EXPECT_EQ(sheet->line_button(), nullptr);
    ASSERT_NE(sheet->sell_button(), nullptr);
}

TEST_F(VehicleSheetTest, ASpareOnItsWayBackCanBeNeitherAssignedNorSoldUntilItArrives) {
    add_line(VehicleType::BUS, "B1");
    Bus& spare = buy(garage);
    // Sixty game minutes ahead, so the vehicle counts as still driving. The buttons must be there
    // but disabled, and a click on one must raise no request.
    spare.busy_until = state->game_minutes + 60.0;
    sheet->open_for(&spare);
    EXPECT_FALSE(sheet->assign_buttons()[0]->isEnabled());
    EXPECT_FALSE(sheet->sell_button()->isEnabled());
    kit_test::click(sheet->sell_button());
    EXPECT_TRUE(log.empty());

    // The arrival time is pulled back to now instead of moving the clock on. The open sheet has to
    // pick this up at its next refresh.
    spare.busy_until = state->game_minutes;  // arrived
    run_frames(0.25);
    EXPECT_TRUE(sheet->assign_buttons()[0]->isEnabled());
    EXPECT_TRUE(sheet->sell_button()->isEnabled());
}

TEST_F(VehicleSheetTest, TakingAVehicleOffItsLineTurnsTheSheetIntoTheSpareLayout) {
    TransitLine& line = add_line(VehicleType::BUS, "B7");
    Bus& bus = lined(line);
    // Runs after the fixture's recording slot. The refresh happens inside the click on the
    // unassign button, so the sheet has to cope with dropping that button while its click is still
    // being handled.
    QObject::connect(sheet.get(), &VehicleWindow::unassign_requested, [this](Bus* b) {
        network->unassign(*b);
        b->busy_until = state->game_minutes;
        sheet->refresh();  // as the HUD does after passing the request on
    });
    sheet->open_for(&bus);
    ASSERT_NE(sheet->unassign_button(), nullptr);
    ASSERT_NE(sheet->line_button(), nullptr);
    kit_test::click(sheet->unassign_button());
    EXPECT_EQ(log, (std::vector<std::string>{"unassign"}));
    EXPECT_EQ(sheet->unassign_button(), nullptr);
    EXPECT_EQ(sheet->line_button(), nullptr);
    // B7 is the only bus line, so the vehicle is now offered the line it has just left.
    EXPECT_EQ(sheet->assign_buttons().size(), 1u);
    EXPECT_NE(sheet->sell_button(), nullptr);
}

TEST_F(VehicleSheetTest, OpeningTheLineClosesTheSheetFirst) {
    TransitLine& line = add_line(VehicleType::BUS, "B9");
    Bus& bus = lined(line);
    sheet->open_for(&bus);
    // No frames run after the click, so the sheet must close within it and before it raises the
    // request.
    kit_test::click(sheet->line_button());
    EXPECT_EQ(log, (std::vector<std::string>{"closed B9"}));
    EXPECT_FALSE(sheet->is_open());
}

TEST_F(VehicleSheetTest, ASoldVehicleClosesTheSheetAndIsNeverUsedAgain) {
    Bus& bus = buy(garage);
    sheet->open_for(&bus);
    // Both buttons are fetched before the sale and stay valid until the sheet refreshes, as a
    // player could still press them in that moment.
    KitButton* sell = sheet->sell_button();
    KitButton* maintenance = sheet->maintenance_button();
    // The reference to the vehicle dangles after this line and must not be used again. The sheet
    // likewise has to find out that the vehicle is gone without reading from it.
    ASSERT_TRUE(network->sell_vehicle(&bus));  // freed here: nothing else holds it
    kit_test::click(sell);                     // a button from before the next refresh
    kit_test::click(maintenance);
    EXPECT_TRUE(log.empty());
    run_frames(0.25);
    EXPECT_FALSE(sheet->is_open());
    EXPECT_EQ(sheet->bus(), nullptr);
}

TEST_F(VehicleSheetTest, RowsComeFromTheProviderOnly) {
    Bus& bus = buy(garage);
    sheet->open_for(&bus);
    // The sheet has no rows of its own: without a provider the label stays empty.
    EXPECT_EQ(sheet->rows_label()->info(), "");
    sheet->rows_provider = [](const Bus& b) {
        return std::vector<std::string>{"Plate: " + b.plate, "Condition: 100%"};
    };
    sheet->refresh();
    // The rows are joined by line breaks with none at the end, so two rows give exactly one.
    EXPECT_EQ(sheet->rows_label()->info(), "Plate: " + bus.plate + "\nCondition: 100%");
    EXPECT_EQ(sheet->title_label->text().toStdString(), bus.full_name());
}

TEST_F(VehicleSheetTest, TheInformationPanelsRowsFollowTheVehicleWithinAQuarterSecond) {
    TransitLine& line = add_line(VehicleType::BUS, "B3");
    Bus& bus = buy(garage);
    sheet->rows_provider = [this](const Bus& b) {
        return VehicleSheetRows::rows(b, network.get(), *state);
    };
    // Reads the label again on each call. If there is no line break, find returns npos and substr
    // gives back the whole text.
    const auto first_row = [this] {
        const std::string info = sheet->rows_label()->info();
        return info.substr(0, info.find('\n'));
    };
    sheet->open_for(&bus);
    EXPECT_EQ(first_row(), "INFO_VEHICLE_SPARE");
    const std::string spare_rows = sheet->rows_label()->info();
    // Line breaks stand only between rows, so nine rows hold eight of them.
    EXPECT_EQ(std::count(spare_rows.begin(), spare_rows.end(), '\n'), 8) << "nine rows";

    // The network is changed behind the sheet's back, so only the timed refresh can bring the new
    // row.
    ASSERT_TRUE(network->assign_to_line(bus, line));
    // After 0.1 seconds the quarter second isn't over and the old row must remain. Another 0.2
    // make 0.3 in all, which is past the refresh.
    run_frames(0.1);
    EXPECT_EQ(first_row(), "INFO_VEHICLE_SPARE") << "no refresh before its time";
    run_frames(0.2);
    EXPECT_EQ(first_row(), "INFO_VEHICLE_LINE");
}

}  // namespace
