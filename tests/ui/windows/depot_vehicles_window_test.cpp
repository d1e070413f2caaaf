// The depot's fleet window: which type it opens on, the filter row in each of
// its states, the summary, the state dots, and that vanished depots and
// lines are never used.
#include "ui/windows/depot_vehicles_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <string>
#include <vector>

#include "ui/kit/info_label.h"
#include "ui/kit/scroll_style.h"
#include "ui/kit/ui_colors.h"
#include "ui/windows/fleet_view.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/support/fleet_window_fixture.h"

namespace {

using kit_test::run_frames;

// Each test opens the fleet window on a depot from the shared fixture, drives it through clicks or
// its own methods, and reads the result back from the live widgets. Vehicles and lines are created
// first and open_for() comes after them, so the window builds its tabs, filter row and tiles from
// a known network. Later changes made straight on the network or on a vehicle reach the widgets at
// the next refresh, which a test brings about with run_frames() or refresh(). Two helpers turn the
// filter row into text and find its buttons, so expectations can be written as plain lists of
// labels.
class DepotVehiclesWindowTest : public FleetWindowFixture {
protected:
    // The base fixture goes first because the window is built on its network. The fixed size keeps
    // the tile geometry independent of whatever size the window would choose.
    void SetUp() override {
        FleetWindowFixture::SetUp();
        window = std::make_unique<DepotVehiclesWindow>(network.get());
        window->resize(640, 700);
    }
    // The window goes before the base fixture, since it was given a raw pointer to the network.
    void TearDown() override {
        window.reset();
        FleetWindowFixture::TearDown();
    }

    // What the filter row shows, left to right: toggles as "[text]" ("[text]*"
    // when pressed), the note and the open-line button as their texts.
    std::vector<std::string> filter_row() const {
        std::vector<std::string> out;
        QLayout* row = window->filter_row()->layout();
        // Layout items without a widget, such as stretches, give a null pointer here. Each cast
        // below then yields null and the item is left out of the list.
        for (int i = 0; i < row->count(); ++i) {
            QWidget* w = row->itemAt(i)->widget();
            // The elided type has to be tried before KitButton. It passes the KitButton cast too,
            // so the other order would print a filter toggle without its brackets and its pressed
            // mark.
            if (auto* b = qobject_cast<ElidedButton*>(w)) {
                out.push_back("[" + b->full_text().toStdString() + "]" +
                              (b->isChecked() ? "*" : ""));
            } else if (auto* b2 = qobject_cast<KitButton*>(w)) {
                out.push_back(text_of(b2));
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                out.push_back(text_of(l));
            }
        }
        return out;
    }

    // Compares an elided button by its full text, so a label shortened for lack of room is still
    // found. Callers look a button up again after each click, because a click can change what the
    // row holds.
    KitButton* filter_button(const std::string& text) const {
        QLayout* row = window->filter_row()->layout();
        for (int i = 0; i < row->count(); ++i) {
            auto* b = qobject_cast<KitButton*>(row->itemAt(i)->widget());
            auto* e = qobject_cast<ElidedButton*>(b);
            if (b != nullptr && (e != nullptr ? e->full_text() : b->text()).toStdString() == text)
                return b;
        }
        // ADD_FAILURE is used because the fatal assertions need a function returning void. It
        // records the failure and carries on, so the null below goes back to the caller.
        ADD_FAILURE() << "no filter button " << text;
        return nullptr;
    }

    static StateDot* dot_of(KitButton* tile) { return tile->findChild<StateDot*>(); }

    std::unique_ptr<DepotVehiclesWindow> window;
};

// Each pair is decided at the first difference, with a run of digits taken as one number: in "B9x"
// and "B10", 9 is below 10 before the x matters. "B02" and "B2" are equal in value, so neither is
// less, which is what a sort needs of equal elements. The accented pair shows that case is ignored
// beyond ASCII, and a text that is a prefix of another comes first.
TEST(FleetViewTest, NaturalOrderComparesDigitRunsAsNumbersAndIgnoresCase) {
    struct Case {
        std::string a, b;
        bool less;
    };
    const Case cases[] = {
        {"B2", "B10", true},     {"B10", "B2", false}, {"b2", "B3", true},   {"B3", "b2", false},
        {"B02", "B2", false},    {"B2", "B02", false}, {"B9x", "B10", true}, {"T1", "B1", false},
        {"Éj 2", "éj 10", true}, {"", "A", true},      {"A", "", false},     {"B1", "B1a", true},
    };
    for (const Case& c : cases) EXPECT_EQ(natural_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST_F(DepotVehiclesWindowTest, StateColoursFollowStatusAndLine) {
    TransitLine& line = add_line(VehicleType::BUS);
    Bus& bus = lined(line);
    struct Case {
        Bus::Status status;
        bool on_line;
        RgbColor color;
    };
    // The line matters for a parked vehicle: blue with one, the hint colour without. An empty weak
    // pointer stands for having no line.
    const Case cases[] = {{Bus::RUNNING, true, UiColors::GREEN},
                          {Bus::REPAIR, false, UiColors::YELLOW},
                          {Bus::BROKEN, true, UiColors::RED},
                          {Bus::PARKED, true, UiColors::BLUE},
                          {Bus::PARKED, false, UiColors::HINT}};
    for (const Case& c : cases) {
        bus.status = c.status;
        bus.line = c.on_line ? line.weak_from_this() : std::weak_ptr<TransitLine>();
        EXPECT_EQ(DepotVehiclesWindow::state_color(bus), c.color) << static_cast<int>(c.status);
    }
    // The last case leaves the bus without its line, so both fields are put back before the
    // fixture is torn down.
    bus.line = line.weak_from_this();
    bus.status = Bus::PARKED;
}

// The garage holds a single trolley, so the window skips the bus type and opens on trolleys. The
// tabs follow what the depot can house, not what stands in it: the bus tab is there without a bus,
// while the tram tab is missing. Reopening the same window on the tram depot replaces tabs, type
// and title.
TEST_F(DepotVehiclesWindowTest, OpensOnTheFirstTypeTheDepotHolds) {
    buy(garage, "trolley_solo");
    window->open_for(garage);
    EXPECT_EQ(window->vehicle_type, VehicleType::TROLLEY);
    ASSERT_NE(window->type_tab(VehicleType::BUS), nullptr);
    ASSERT_NE(window->type_tab(VehicleType::TROLLEY), nullptr);
    EXPECT_TRUE(window->type_tab(VehicleType::TROLLEY)->isChecked());
    EXPECT_FALSE(window->type_tab(VehicleType::BUS)->isChecked());
    EXPECT_EQ(window->type_tab(VehicleType::TRAM), nullptr);
    EXPECT_EQ(text_of(window->summary_title()), "DEPOT_SUMMARY_TROLLEY");

    window->open_for(tram_depot);
    EXPECT_EQ(window->vehicle_type, VehicleType::TRAM);
    EXPECT_NE(window->type_tab(VehicleType::TRAM), nullptr);
    EXPECT_EQ(window->type_tab(VehicleType::BUS), nullptr);
    EXPECT_EQ(window->title_label->text().toStdString(), tram_depot->display_name());
}

// With no vehicle to choose a type by, the window falls back to buses and stays open. The note
// takes the place where the line toggles would be.
TEST_F(DepotVehiclesWindowTest, AnEmptyGarageShowsBusesWithTheNoLinesNote) {
    window->open_for(garage);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->vehicle_type, VehicleType::BUS);
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[DEPOT_FILTER_SPARE]", "DEPOT_NO_LINES"}));
    EXPECT_TRUE(window->tiles().empty());
}

TEST_F(DepotVehiclesWindowTest, FilterRowInEachOfItsStates) {
    // B10 is added before B2 on purpose: the row lists B2 first, so it follows natural order and
    // not the order of creation.
    TransitLine& b10 = add_line(VehicleType::BUS, "B10");
    TransitLine& b2 = add_line(VehicleType::BUS, "B2");
    lined(b10);
    lined(b2);
    buy(garage);  // a spare
    window->open_for(garage);
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[DEPOT_FILTER_SPARE]", "[B2]", "[B10]"}));
    EXPECT_EQ(window->tiles().size(), 3u);

    // The idle colour is read before the click, as the button shows another one afterwards.
    const RgbColor off = filter_button("DEPOT_FILTER_SPARE")->current_box().raised_style.top_color;
    kit_test::click(filter_button("DEPOT_FILTER_SPARE"));
    EXPECT_TRUE(window->filter_spare);
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[DEPOT_FILTER_SPARE]*"}));
    // Pressed in, the filter shows its own colour, not a sunk copy of the idle one.
    const RgbColor on = filter_button("DEPOT_FILTER_SPARE")->current_box().raised_style.top_color;
    // Measures the straight-line distance between the two colours over all three channels, so a
    // change of hue counts as well as a change of brightness.
    EXPECT_GT(std::hypot(on.r - off.r, on.g - off.g, on.b - off.b), 0.25);
    EXPECT_EQ(window->tiles().size(), 1u);

    // The spare filter has to be released first. While it is pressed the row holds no line
    // toggles, so there would be no B10 to click.
    kit_test::click(filter_button("DEPOT_FILTER_SPARE"));
    kit_test::click(filter_button("B10"));
    EXPECT_EQ(window->filter_line(), &b10);
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[B10]*", "DEPOT_OPEN_LINE"}));
    ASSERT_EQ(window->shown_vehicles().size(), 1u);
    EXPECT_EQ(window->shown_vehicles()[0]->line.lock().get(), &b10);

    // Tapping the filtered line again brings everything back.
    kit_test::click(filter_button("B10"));
    EXPECT_EQ(window->filter_line(), nullptr);
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[DEPOT_FILTER_SPARE]", "[B2]", "[B10]"}));
}

// The two filters are set before separate switches, the line before going to trolleys and the
// spare toggle before going back to buses. Each is thus shown to be cleared by a change of type.
TEST_F(DepotVehiclesWindowTest, SwitchingTheTypeClearsBothFilters) {
    TransitLine& line = add_line(VehicleType::BUS);
    lined(line);
    buy(garage, "trolley_solo");
    window->open_for(garage);
    window->select_type(VehicleType::BUS);
    window->toggle_line(&line);
    window->select_type(VehicleType::TROLLEY);
    EXPECT_EQ(window->filter_line(), nullptr);
    window->toggle_spare();
    window->select_type(VehicleType::BUS);
    EXPECT_FALSE(window->filter_spare);
    EXPECT_EQ(window->filter_line(), nullptr);
}

TEST_F(DepotVehiclesWindowTest, AVehicleInRepairWithoutALineCountsAsRepairButShowsAsSpare) {
    // Without this the summary would show the bare key, as other texts do in these tests, and the
    // counts could not be read from it.
    Translation::current().set_text("DEPOT_SUMMARY_ROWS",
                                    "On a line: %d\nIn repair: %d\nSpare: %d");
    TransitLine& line = add_line(VehicleType::BUS);
    lined(line);
    Bus& worn = buy(garage);
    worn.status = Bus::REPAIR;
    buy(garage);
    window->open_for(garage);
    const FleetBreakdown counts =
        DepotVehiclesWindow::breakdown(DepotVehiclesWindow::of_type(*garage, VehicleType::BUS));
    // The three groups do not overlap and add up to the total: 1 on a line, 1 in repair and 1
    // spare make 3. The worn bus has no line either, but repair takes precedence in the count.
    EXPECT_EQ(counts.total, 3);
    EXPECT_EQ(counts.on_line, 1);
    EXPECT_EQ(counts.repair, 1);
    EXPECT_EQ(counts.spare, 1);
    EXPECT_EQ(window->summary()->info(), "On a line: 1\nIn repair: 1\nSpare: 1");
    window->toggle_spare();
    const std::vector<Bus*> spares = window->shown_vehicles();
    EXPECT_NE(std::find(spares.begin(), spares.end(), &worn), spares.end());
    // The filter asks a different question from the summary, namely whether a vehicle has a line.
    // It therefore shows two buses, the worn one and the idle one, where the summary counts one
    // spare.
    EXPECT_EQ(spares.size(), 2u);
}

TEST_F(DepotVehiclesWindowTest, ABreakdownRecoloursItsDotWithinHalfASecond) {
    TransitLine& line = add_line(VehicleType::BUS);
    Bus& bus = lined(line);
    bus.status = Bus::RUNNING;
    Bus& other = lined(line);
    window->open_for(garage);
    ASSERT_EQ(window->tiles().size(), 2u);
    EXPECT_EQ(dot_of(window->tiles()[0])->color(), UiColors::GREEN);

    // Figures outside the key leave the grid as it is.
    const std::vector<KitButton*> before = window->tiles();
    other.condition = 0.4;
    other.satisfaction = 0.1;
    run_frames(0.6);
    // Comparing the button pointers shows that the grid was left alone and not rebuilt with the
    // same look.
    EXPECT_EQ(window->tiles(), before);

    bus.status = Bus::BROKEN;
    run_frames(0.5);
    // The tiles are fetched again because the change of state may have replaced the buttons held
    // in the earlier list.
    ASSERT_EQ(window->tiles().size(), 2u);
    EXPECT_EQ(dot_of(window->tiles()[0])->color(), UiColors::RED);
}

TEST_F(DepotVehiclesWindowTest, TilesAndButtonsSendTheirRequests) {
    TransitLine& line = add_line(VehicleType::BUS, "7");
    Bus& bus = lined(line);
    window->open_for(garage);
    std::vector<Bus*> chosen;
    std::vector<std::pair<Depot*, VehicleType>> shops;
    std::vector<TransitLine*> lines;
    QObject::connect(window.get(), &DepotVehiclesWindow::vehicle_chosen,
                     [&](Bus* b) { chosen.push_back(b); });
    QObject::connect(window.get(), &DepotVehiclesWindow::shop_requested,
                     [&](Depot* d, VehicleType t) { shops.emplace_back(d, t); });
    QObject::connect(window.get(), &DepotVehiclesWindow::line_requested,
                     [&](TransitLine* l) { lines.push_back(l); });

    kit_test::click(window->tiles()[0]);
    kit_test::click(window->buy_button());
    // The open-line button is in the row while a line filter is set, so the filter comes before
    // the click on it.
    window->toggle_line(&line);
    kit_test::click(filter_button("DEPOT_OPEN_LINE"));
    EXPECT_EQ(chosen, (std::vector<Bus*>{&bus}));
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0].first, garage);
    EXPECT_EQ(shops[0].second, VehicleType::BUS);
    EXPECT_EQ(lines, (std::vector<TransitLine*>{&line}));
}

// Tiles fill a row of five from the left, side by side, then the next row.
TEST_F(DepotVehiclesWindowTest, TilesStandSideBySideFromTheLeft) {
    // Six vehicles make one full row of five and a single tile below it.
    for (int i = 0; i < 6; ++i) buy(garage);
    window->open_for(garage);
    window->show();
    // Qt layouts settle through posted events, so the geometry can be read once the window is
    // shown and those events have been handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const std::vector<KitButton*> tiles = window->tiles();
    ASSERT_EQ(tiles.size(), 6u);
    const QRect first = tiles[0]->geometry();
    EXPECT_EQ(first.left(), 0);
    for (std::size_t i = 1; i < 5; ++i) {
        const QRect before = tiles[i - 1]->geometry();
        EXPECT_EQ(tiles[i]->geometry().top(), first.top()) << i;
        // QRect::right() is the last pixel inside the rectangle, left + width - 1, hence the extra
        // 1 before the gap of 8. A tile covering pixels 0 to 99 puts its neighbour at 99 + 1 + 8 =
        // 108.
        EXPECT_EQ(tiles[i]->geometry().left(), before.right() + 1 + 8) << i;
    }
    EXPECT_EQ(tiles[5]->geometry().left(), first.left());
    EXPECT_EQ(tiles[5]->geometry().top(), first.bottom() + 1 + 8);

    // Two tiles stand together too, not one at each end of the row.
    window->hide();
    // The list is a copy, so selling does not disturb the loop over it. Starting at index 2 leaves
    // the first two vehicles.
    const std::vector<Bus*> all = window->shown_vehicles();
    for (std::size_t i = 2; i < all.size(); ++i) ASSERT_TRUE(network->sell_vehicle(all[i]));
    window->open_for(garage);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->tiles().size(), 2u);
    EXPECT_EQ(window->tiles()[1]->geometry().left(),
              window->tiles()[0]->geometry().right() + 1 + 8);
}

// No frames run between the sale and the click, so the tile still stands for a vehicle that is
// gone. The click must notice this and send no request; the sold bus is not read again here
// either.
TEST_F(DepotVehiclesWindowTest, ATileOfASoldVehicleOpensNothing) {
    Bus& bus = buy(garage);
    window->open_for(garage);
    KitButton* tile = window->tiles()[0];
    int chosen = 0;
    QObject::connect(window.get(), &DepotVehiclesWindow::vehicle_chosen, [&](Bus*) { ++chosen; });
    ASSERT_TRUE(network->sell_vehicle(&bus));
    kit_test::click(tile);  // before the next refresh has removed it
    EXPECT_EQ(chosen, 0);
}

TEST_F(DepotVehiclesWindowTest, DraggingTheListAndReleasingOverATileOpensNothing) {
    for (int i = 0; i < 8; ++i) buy(garage);
    window->open_for(garage);
    // Eight tiles take two rows, and the low fixed height leaves part of them out of view so that
    // the list can scroll.
    window->list()->setFixedHeight(80);
    QCoreApplication::processEvents();
    window->list()->setFixedHeight(90);
    QCoreApplication::processEvents();
    QScrollBar* bar = window->list()->verticalScrollBar();
    // A scroll bar clamps its value to the maximum. With too short a range the move below could
    // stay within the tap tolerance and the release would rightly count as a tap.
    ASSERT_GT(bar->maximum(), ScrollStyle::TAP_TOLERANCE)
        << window->tiles().size() << " tiles, list " << window->list()->height() << ", inner "
        << window->list()->widget()->height() << " min "
        << window->list()->widget()->minimumSizeHint().height() << " count "
        << window->list()->widget()->layout()->count() << " tile vis "
        << window->tiles()[5]->isVisible() << " geom y " << window->tiles()[5]->geometry().y();
    int chosen = 0;
    QObject::connect(window.get(), &DepotVehiclesWindow::vehicle_chosen, [&](Bus*) { ++chosen; });
    KitButton* tile = window->tiles()[0];
    kit_test::press(tile);
    bar->setValue(bar->value() + 30);
    kit_test::release(tile);
    EXPECT_EQ(chosen, 0);
    // A plain click on the same tile still works, so the drag leaves no lasting block behind.
    kit_test::click(tile);
    EXPECT_EQ(chosen, 1);
}

// The window is not told of the removal; it finds out at its periodic refresh, hides itself and
// gives up the depot. The pointer is not used after remove_depot().
TEST_F(DepotVehiclesWindowTest, ADemolishedDepotHidesTheWindowAtItsNextRefresh) {
    Depot* spare_depot = built_depot({800.0, 262.0});
    ASSERT_NE(spare_depot, nullptr);
    window->open_for(spare_depot);
    ASSERT_FALSE(window->isHidden());
    ASSERT_TRUE(network->remove_depot(spare_depot));
    run_frames(0.5);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->depot(), nullptr);
}

TEST_F(DepotVehiclesWindowTest, ADeletedLineStopsBeingTheFilter) {
    TransitLine& gone = add_line(VehicleType::BUS, "X1");
    TransitLine& kept = add_line(VehicleType::BUS, "X2");
    lined(gone);
    lined(kept);
    window->open_for(garage);
    window->toggle_line(&gone);
    network->remove_line(&gone);
    window->refresh();
    EXPECT_EQ(window->filter_line(), nullptr);
    // No toggle carries the pressed mark, so the row is back in its unfiltered state, and the
    // deleted line has lost its own toggle.
    EXPECT_EQ(filter_row(), (std::vector<std::string>{"[DEPOT_FILTER_SPARE]", "[X2]"}));
}

}  // namespace
