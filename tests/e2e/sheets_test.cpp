// The information panel as a player meets it: tapping the map objects of a
// small company opens their sheets, and the sheets' buttons act through the
// game controller.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <cmath>
#include <functional>

#include "city/city_model.h"
#include "city/district.h"
#include "city/lot.h"
#include "support/e2e_fixture.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/transit_line.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/hud/district_sheet.h"
#include "ui/hud/upgrade_dialog.h"
#include "ui/kit/popup_dialog.h"
#include "ui/windows/depot_vehicles_window.h"
#include "ui/windows/fleet_widgets.h"
#include "ui/windows/vehicle_sheet.h"
#include "view/vehicle_bubbles.h"
#include "world/support/world_builders.h"

namespace {

// Builds a small company with one bus line, a depot and a spare bus, stops the clock, and then
// works the information panel and its windows as a player would. Objects are picked either by a
// tap, which passes through the camera and the map widget, or directly through the controller for
// vehicles. Buttons then act on the network and the state, where the tests look for the result.
// Many sheets catch up only as frames pass, so a short play() often stands between an action and
// its check. The line, depot and spare are shared by the tests as plain pointers and must not be
// followed once the object is sold or deleted.
class SheetsTest : public e2e::GameWindowFixture {
protected:
    void SetUp() override {
        GameWindowFixture::SetUp();
        start_free_play();
        World& world = game().world();
        // The clock has to run while the line is built, because the builder is handed a callback
        // that advances the world.
        state->set_time_scale(4.0);
        // Earned before anything is bought, so that the purchases below do not depend on the
        // starting money.
        state->earn(2'000'000, "other");
        line = build_bus_line(world, 3, 1, [&world] { world.advance(0.25); });
        // A fatal failure during set-up keeps the test body from running, so the tests can use the
        // members without checking them for null.
        ASSERT_NE(line, nullptr);
        net().refresh_demand();
        depot = net().depots().front().get();
        spare = net().purchase_vehicle(depot, "bus_solo");
        ASSERT_NE(spare, nullptr) << net().purchase_problem(depot, "bus_solo");
        // Time stands still: what a sheet shows changes only by the player's hand.
        state->set_time_scale(0.0);
        // A few frames let the window catch up with everything that was built behind its back.
        play(0.1);
    }

    TransitNetwork& net() { return game().world().network(); }

    // The information panel must be open for this and for body(), as both follow the label pointer
    // directly.
    QString title() const { return shown<QLabel>("InfoTitle")->text(); }
    QString body() const { return shown<QLabel>("InfoBody")->text(); }

    // A tap on a map point, the camera dragged first so the point lies in the open.
    void tap_map(Vec2 world_point) {
        const QPoint target(420, 400);
        // Twelve drags are the limit, so a camera that can go no further, at the map's edge for
        // example, does not keep the loop running.
        for (int i = 0; i < 12; ++i) {
            // What is left to go, in window pixels. For a point at (1100, 700) it is (-680, -300):
            // the first drag covers (-300, -250), the second (-300, -50) and the third (-80, 0),
            // if the map follows the pointer exactly.
            const QPoint d = target - screen_of(world_point);
            if (d.manhattanLength() <= 20) break;
            drag(target,
                 target + QPoint(std::clamp(d.x(), -300, 300), std::clamp(d.y(), -250, 250)));
        }
        // The position is worked out again because the drags moved the camera. The tap goes to the
        // point itself, which may still lie up to 20 pixels from the target.
        click_at(screen_of(world_point));
    }

    // Goes from world to map widget by the camera, then from map widget to window. The result
    // holds only until the camera moves or zooms, so callers ask for it anew and do not keep it.
    QPoint screen_of(Vec2 world_point) const {
        const Vec2 s = game().camera().world_to_screen(world_point);
        return scene()->map()->mapTo(window.get(),
                                     QPoint(int(std::lround(s.x)), int(std::lround(s.y))));
    }

    void drag(QPoint from, QPoint to) {
        // The widget under the press receives the whole drag, as in Qt, where the pressed widget
        // keeps the mouse until the release even if the pointer leaves it.
        QWidget* surface = window->childAt(from);
        ASSERT_NE(surface, nullptr);
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            const QPointF local = surface->mapFrom(window.get(), QPointF(p));
            QMouseEvent e(type, local, window->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(surface, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Ten even steps stand in for a finger's movement. Multiplying before dividing makes step
        // 10 land exactly on the end point; dividing first would lose pixels to rounding on short
        // drags.
        for (int i = 1; i <= 10; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        play(0.05);
    }

    // Skips the map, so it also works for a bus standing in its depot. The selection is given the
    // network's shared handle, not the plain pointer.
    void select_vehicle(Bus* bus) { game().select(Selection::of_vehicle(net().shared_bus(bus))); }
    void confirm() { click_name("ConfirmYesButton"); }

    // Lets the game run until a bus of the line drives between stops, clear of
    // everything a tap would pick before a vehicle, then stops the clock.
    Bus* bus_on_the_road() {
        state->set_time_scale(4.0);
        Bus* found = nullptr;
        // At most 240 * 0.1 = 24 s are played, which at speed 4 is 24 * 4 * 24 = 2304 game
        // minutes, a little over a day and a half. Null comes back if no bus qualified by then.
        for (int i = 0; i < 240 && found == nullptr; ++i) {
            play(0.1);
            // There is no early exit, so if several buses qualify the last one is taken; any of
            // them will do.
            for (Bus* bus : net().line_vehicles(*line))
                if (bus->in_traffic && in_the_open(bus->world_position())) found = bus;
        }
        // Stopped at once, because the caller taps the place where the bus was found.
        state->set_time_scale(0.0);
        play(FRAME);
        return found;
    }

    bool in_the_open(Vec2 point) const {
        TransitNetwork& n = game().world().network();
        // Doubling the pick distances leaves a margin, so a tap rounded to whole pixels is still
        // not taken for a stop or a depot.
        return n.find_stop_at(point, 2.0 * game().pick(Game::STOP_PICK_DISTANCE)) == nullptr &&
               n.find_depot_at(point, 2.0 * game().pick(Game::DEPOT_PICK_MARGIN)) == nullptr;
    }

    // Tiles are told apart by their tooltip, which is built from the vehicle's full name. The
    // result is null when no tile matches.
    KitButton* tile_of(DepotVehiclesWindow& fleet, const Bus& bus) const {
        for (KitButton* tile : fleet.tiles())
            if (tile->toolTip() == plain_tooltip(bus.full_name())) return tile;
        return nullptr;
    }

    // Not owned here: these three point at objects that belong to the network.
    TransitLine* line = nullptr;
    Depot* depot = nullptr;
    // Bought into the depot but given no line, so a test can assign it or sell it without
    // disturbing the running bus.
    Bus* spare = nullptr;
};

TEST_F(SheetsTest, ABusSheetShowsItsLineAndLoadAndSellingItBooksTheMoney) {
    Bus* running = net().line_vehicles(*line).front();
    select_vehicle(running);
    ASSERT_TRUE(is_shown("InfoPanel"));
    EXPECT_EQ(title().toStdString(), running->full_name());
    EXPECT_TRUE(body().contains(QString::fromStdString(line->display_name())));
    // Only the part after the first colon is looked for: a text such as "Passengers: 12 / 40" is
    // cut to "12 / 40".
    EXPECT_TRUE(
        body().contains(QString::fromStdString(trf("INFO_VEHICLE_PASSENGERS",
                                                   running->passenger_count(), running->capacity()))
                            .section(':', 1)
                            .trimmed()));

    // A second line to place the spare on, from the spare's own sheet.
    TransitLine* other = net().create_line(net().line_stops(*line));
    ASSERT_NE(other, nullptr);
    select_vehicle(spare);
    const QString other_name = QString::fromStdString(other->display_name());
    // Compared by full text, since the drawn caption may be shortened. It stays null if the sheet
    // offers no such line.
    KitButton* assign = nullptr;
    for (auto* b : window->findChildren<ElidedButton*>())
        if (b->isVisibleTo(window.get()) && b->full_text() == other_name) assign = b;
    click(assign, "the button of the other line");
    EXPECT_EQ(spare->line.lock().get(), other);

    // The spare now serves the other line, so a fresh bus is sold. It is bought before the money
    // is noted, which keeps its price out of the comparison.
    Bus* for_sale = net().purchase_vehicle(depot, "bus_solo");
    ASSERT_NE(for_sale, nullptr);
    select_vehicle(for_sale);
    const std::int64_t money = state->money;
    const std::size_t fleet = net().buses().size();
    click_name("VehicleSellButton");
    confirm();
    EXPECT_EQ(net().buses().size(), fleet - 1);
    EXPECT_EQ(state->money, money + VehicleModels::sell_price("bus_solo"));
    // The vehicle's sheet gave way to its depot's.
    EXPECT_EQ(title().toStdString(), depot->display_name());
}

TEST_F(SheetsTest, TappingALineRenamesTogglesSpacingAndDeletesIt) {
    const std::vector<Vec2>& path = line->path();
    ASSERT_FALSE(path.empty());
    // A third of the way along the path's points. With a path that is not empty the index is in
    // range: 10 points give 3, and 2 give 0.
    tap_map(path[path.size() / 3]);
    ASSERT_TRUE(is_shown("InfoPanel"));
    ASSERT_EQ(title().toStdString(), line->display_name());

    click_name("RenameButton");
    auto* edit = shown<QLineEdit>("RenameEdit");
    ASSERT_NE(edit, nullptr);
    // The angle brackets must come through as plain letters and not be read as markup.
    edit->setText("Harbour <b>");
    click_name("RenameOkButton");
    EXPECT_EQ(line->short_name(), "Harbour <b>");
    EXPECT_TRUE(title().contains("Harbour <b>"));

    click_name("LineSpacingToggle");
    EXPECT_TRUE(line->spacing_hold);

    const std::size_t lines = net().lines().size();
    click_name("LineDelete");
    ASSERT_TRUE(is_shown("ConfirmLayer"));
    confirm();
    EXPECT_EQ(net().lines().size(), lines - 1);
    EXPECT_FALSE(is_shown("InfoPanel"));
}

// An on-off button of a sheet shows which way it stands in its colour, not
// only by sinking while the finger is on it: the spacing switch of a line and
// the stop's passenger chart, each on and off again.
TEST_F(SheetsTest, SheetSwitchesShowWhetherTheyAreOn) {
    // Takes the colour of the raised look, so what is compared is the button at rest and not its
    // pressed state.
    const auto colour_of = [](const KitButton* b) {
        return b->current_box().raised_style.top_color;
    };
    // Far enough apart to read at a glance: more than a press's lightening.
    const auto apart = [](RgbColor a, RgbColor b) {
        // The straight distance between two colours. A change of 0.2 in two channels gives about
        // 0.28 and counts; a lightening of 0.1 in all three gives about 0.17 and does not.
        return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b) > 0.25;
    };
    // Expects the switch to be off at the start and leaves it off. The state comes through a
    // function because it must be read afresh after each click.
    const auto check_switch = [&](const QString& name, const std::function<bool()>& on) {
        auto* toggle = shown<KitButton>(name);
        ASSERT_NE(toggle, nullptr) << name.toStdString();
        ASSERT_FALSE(on());
        const RgbColor off_colour = colour_of(toggle);
        click(toggle, name.toStdString());
        ASSERT_TRUE(on()) << name.toStdString();
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_TRUE(apart(colour_of(toggle), off_colour))
            << name.toStdString() << " looks much the same on as off";
        click(toggle, name.toStdString());
        EXPECT_FALSE(on());
        // Switched off again, the colour must be exactly the first one, with nothing left over
        // from the presses.
        EXPECT_EQ(colour_of(toggle), off_colour);
    };

    const std::vector<Vec2>& path = line->path();
    ASSERT_FALSE(path.empty());
    tap_map(path[path.size() / 3]);
    ASSERT_EQ(title().toStdString(), line->display_name());
    check_switch("LineSpacingToggle", [this] { return line->spacing_hold; });

    Stop* stop = net().line_stops(*line).front();
    tap_map(stop->sign_point);
    ASSERT_EQ(title().toStdString(), stop->stop_name);
    // The chart being shown is itself the state of this switch, so the check asks the window and
    // not the stop.
    check_switch("StopTrafficToggle", [this] { return is_shown("StopChart"); });
}

TEST_F(SheetsTest, AStopIsUpgradedAndSpedUpWithDiamondsPaidOnce) {
    Stop* stop = net().line_stops(*line).front();
    tap_map(stop->sign_point);
    ASSERT_TRUE(is_shown("InfoPanel"));
    ASSERT_EQ(title().toStdString(), stop->stop_name);

    click_name("StopUpgradeButton");
    PopupDialog* dialog = hud().upgrade_dialog()->dialog();
    ASSERT_TRUE(dialog->is_open());
    click(dialog->confirm_button, "the upgrade confirm");
    ASSERT_TRUE(stop->is_upgrading());
    play(0.3);  // the next refresh finds the upgrade and locks the sheet

    // Noted after the upgrade has begun, so that only the price of the speed-up is measured.
    const std::int64_t diamonds = state->diamonds();
    // The price depends on the game clock. With time standing still, the sum worked out here is
    // the one the button charges.
    const std::int64_t price = stop->speedup_diamond_cost(state->game_minutes);
    ASSERT_LE(price, diamonds);
    click_name("SpeedDiamondButton");
    EXPECT_FALSE(stop->is_upgrading());
    EXPECT_EQ(stop->level, 2);
    EXPECT_EQ(state->diamonds(), diamonds - price);
    play(0.3);
    // Asked a second time after more frames, to catch a refresh that would charge again.
    EXPECT_EQ(state->diamonds(), diamonds - price);
    EXPECT_FALSE(is_shown("SpeedDiamondButton"));
}

TEST_F(SheetsTest, ADepotHiresAMechanicAndOpensItsVehiclesAndTheShop) {
    tap_map(depot->position());
    ASSERT_TRUE(is_shown("InfoPanel"));
    ASSERT_EQ(title().toStdString(), depot->display_name());
    const std::int64_t mechanics = depot->mechanics;
    click_name("DepotHireMechanic");
    EXPECT_EQ(depot->mechanics, mechanics + 1);
    EXPECT_TRUE(hud().info_sheet() != nullptr);

    click_name("DepotVehiclesButton");
    QWidget* fleet = shown("DepotVehicles");
    ASSERT_NE(fleet, nullptr);
    // Beside the panel, not over it.
    EXPECT_LE(fleet->geometry().right(), shown("InfoPanel")->geometry().left());
    EXPECT_TRUE(is_shown("InfoPanel"));
    click(static_cast<DepotVehiclesWindow*>(fleet)->buy_button(), "the buy button");
    EXPECT_TRUE(is_shown("VehicleShop"));
}

// The depot's vehicles window beside the panel stands wholly on the screen,
// a short one too (a 2600 x 1500 screen at double scale is 1300 x 750).
TEST_F(SheetsTest, TheDepotVehiclesWindowStaysOnTheScreenBesideThePanel) {
    for (const QSize screen : {QSize(1920, 1080), QSize(1300, 750), QSize(1024, 600)}) {
        SCOPED_TRACE(::testing::Message() << screen.width() << "x" << screen.height());
        window->resize(screen);
        // The new size needs a few frames to reach the layout before the map is measured and
        // tapped.
        play(0.1);
        tap_map(depot->position());
        ASSERT_TRUE(is_shown("InfoPanel"));
        // A short screen scrolls the panel's column to the button first.
        shown<QScrollArea>("InfoScroll")->ensureWidgetVisible(shown("DepotVehiclesButton"));
        play(0.1);
        click_name("DepotVehiclesButton");
        play(0.5);
        QWidget* fleet = shown("DepotVehicles");
        ASSERT_NE(fleet, nullptr);
        // The window's rectangle is brought into main window coordinates, since its own geometry
        // is relative to its parent.
        const QRect at(fleet->mapTo(window.get(), QPoint(0, 0)), fleet->size());
        EXPECT_TRUE(window->rect().contains(at))
            << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        close_shown("DepotVehicles");
        // The panel is still open here, so Escape closes it and the next size starts from a bare
        // map. With nothing open the same key would bring up the game menu.
        press_key(Qt::Key_Escape);
        play(0.1);
    }
}

TEST_F(SheetsTest, ADistrictShowsItsSheetAndHighlightAndEmptyMapClosesThePanel) {
    const CityModel& city = game().world().city();
    // The search needs a district with both buildings and a name, because the title is compared
    // with the name. The last match is kept.
    const District* district = nullptr;
    for (const auto& d : city.districts())
        if (d->has_buildings() && !d->area_name.empty()) district = d.get();
    ASSERT_NE(district, nullptr);
    Vec2 inside = district->lots.front()->center;
    tap_map(inside);
    ASSERT_TRUE(is_shown("InfoPanel"));
    EXPECT_EQ(title().toStdString(), district->area_name);
    EXPECT_EQ(city.highlighted(), district);
    EXPECT_TRUE(body().contains(
        QString::fromStdString(::tr(DistrictSheet::health_word(district->health)))));

    std::optional<Vec2> empty;
    // Scans the map in a coarse grid, column by column, and both loops end at the first free
    // point. The wide distances keep the tap clear of lines, stops and depots.
    for (double x = 20; x < 2600 && !empty; x += 37)
        for (double y = 20; y < 1600 && !empty; y += 41)
            if (city.district_at({x, y}) == nullptr && net().find_line_at({x, y}, 80) == nullptr &&
                net().find_stop_at({x, y}, 80) == nullptr &&
                net().find_depot_at({x, y}, 40) == nullptr)
                empty = Vec2{x, y};
    ASSERT_TRUE(empty.has_value());
    tap_map(*empty);
    EXPECT_FALSE(is_shown("InfoPanel"));
    EXPECT_EQ(city.highlighted(), nullptr);
}

TEST_F(SheetsTest, EscapeClosesThePanelAndASoldBusClosesItsSheet) {
    select_vehicle(spare);
    ASSERT_TRUE(is_shown("InfoPanel"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    settle();
    EXPECT_FALSE(is_shown("InfoPanel"));
    EXPECT_FALSE(is_shown("GameMenuLayer")) << "the key went to the panel, not the game menu";

    // Selected again because Escape dropped the first selection.
    select_vehicle(spare);
    ASSERT_TRUE(is_shown("InfoPanel"));
    // Sold from another window while its sheet is open.
    ASSERT_TRUE(net().sell_vehicle(spare));
    // The sale went straight to the network, so the sheet learns of it only as frames pass.
    play(0.05);
    EXPECT_FALSE(is_shown("InfoPanel"));
}

TEST_F(SheetsTest, TappingARunningBusShowsItsLineAndTappingItsBubbleShowsTheBus) {
    Bus* running = bus_on_the_road();
    ASSERT_NE(running, nullptr) << "no bus left the stops behind";
    // A copy of the position, so the tap, the check that the bus stood still and the bubble all
    // use the same place.
    const Vec2 at = running->world_position();
    tap_map(at);
    ASSERT_TRUE(is_shown("InfoPanel"));
    EXPECT_EQ(title().toStdString(), line->display_name());
    // The first tap on a bus selects its line and puts bubbles over the vehicles; the second, on
    // the bubble, selects the bus itself.
    ASSERT_EQ(game().bubbles()->line(), line);
    EXPECT_EQ(game().world().network().find_bus_at(at, 1.0), running) << "the bus moved";

    // The bubble floats above the bus, the same size at every zoom.
    const QPoint bubble =
        screen_of(at) + QPoint(int(VehicleBubbles::OFFSET.x), int(VehicleBubbles::OFFSET.y));
    click_at(bubble);
    EXPECT_EQ(title().toStdString(), running->full_name());
    EXPECT_EQ(game().bubbles()->selected_bus(), running);
    EXPECT_TRUE(body().contains(QString::fromStdString(line->display_name())));
    const QString load =
        QString::fromStdString(
            trf("INFO_VEHICLE_PASSENGERS", running->passenger_count(), running->capacity()))
            .section(':', 1)
            .trimmed();
    EXPECT_TRUE(body().contains(load)) << body().toStdString();
    click_name("VehicleLineButton");
    EXPECT_EQ(title().toStdString(), line->display_name());
}

TEST_F(SheetsTest, ABusSoldFromTheDepotVehiclesWindowClosesItsSheetAndBooksTheMoney) {
    tap_map(depot->position());
    click_name("DepotVehiclesButton");
    auto* fleet = shown<DepotVehiclesWindow>("DepotVehicles");
    ASSERT_NE(fleet, nullptr);
    click(tile_of(*fleet, *spare), "the spare's tile");
    auto* sheet = shown<VehicleWindow>("VehicleSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->bus(), spare);

    const std::int64_t money = state->money;
    const std::size_t fleet_size = net().buses().size();
    // Price and tooltip are taken now because the spare must not be touched after the sale.
    const std::int64_t price = VehicleModels::sell_price(spare->model_id);
    const QString tooltip = plain_tooltip(spare->full_name());
    click(sheet->sell_button(), "the sell button");
    ASSERT_TRUE(is_shown("ConfirmLayer")) << "the sale asks first, above the sheet";
    confirm();
    EXPECT_EQ(net().buses().size(), fleet_size - 1);
    EXPECT_EQ(state->money, money + price);
    play(0.3);
    EXPECT_FALSE(is_shown("VehicleSheet"));
    // The depot stays shown with its window, which no longer has the tile.
    EXPECT_EQ(title().toStdString(), depot->display_name());
    ASSERT_TRUE(is_shown("DepotVehicles"));
    play(0.6);
    // The stored text stands in for the sold bus, which can no longer be asked for its name.
    for (KitButton* tile : fleet->tiles()) EXPECT_NE(tile->toolTip(), tooltip);
}

TEST_F(SheetsTest, ARenamedLineShowsItsNameOnItsSheetAndInTheDepotVehiclesWindow) {
    tap_map(line->path()[line->path().size() / 3]);
    ASSERT_EQ(title().toStdString(), line->display_name());
    click_name("RenameButton");
    shown<QLineEdit>("RenameEdit")->setText("Harbour [b]7");
    // Return must accept the name just as the OK button does.
    press_key(Qt::Key_Return);
    EXPECT_FALSE(is_shown("RenameLayer"));
    EXPECT_EQ(line->short_name(), "Harbour [b]7");
    EXPECT_EQ(title().toStdString(), line->display_name());
    EXPECT_NE(title().toStdString().find("Harbour [b]7"), std::string::npos);

    // The garage's window names its lines by their short names.
    tap_map(depot->position());
    click_name("DepotVehiclesButton");
    auto* fleet = shown<DepotVehiclesWindow>("DepotVehicles");
    ASSERT_NE(fleet, nullptr);
    fleet->select_type(VehicleType::BUS);
    bool named = false;
    // Looks through every toggle in the filter row, since the line's place among them is not fixed
    // here.
    for (auto* toggle : fleet->filter_row()->findChildren<ElidedButton*>())
        named = named || toggle->full_text() == "Harbour [b]7";
    EXPECT_TRUE(named);
}

}  // namespace
