/*
 * Draws depots, stops, lines, the pending line and vehicle bubbles into off-screen images and
 * compares chosen pixels, or counts of pixels in a small square, with expected colours. A view
 * carries a zoom and an offset; the same pair that gives the painters their transform turns a map
 * point into the pixel to read. The first tests build a depot on a lot of its own, while the
 * fixture's tests put stops, depots, lines and vehicles into a whole network through a probe. A
 * painter that is kept between frames must first collect what changed in the network and can then
 * draw or fill a scene, because drawing is handed no network. Such a painter is tested by mending
 * an old picture area by area and comparing it with one drawn afresh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "city/lot.h"
#include "roads/lane.h"
#include "roads/route_search.h"
#include "transit/bus.h"
#include "transit/depot.h"
#include "transit/stop.h"
#include "transit/support/network_fixture.h"
#include "transit/support/transit_network_probe.h"
#include "transit/transit_line.h"
#include "view/depot_painter.h"
#include "view/infrastructure_painter.h"
#include "view/network_painter.h"
#include "view/vehicle_bubbles.h"

namespace {

// Opaque, unlike the 24-bit colours below, because tests compare whole pixels with it by equality:
// a pixel that still equals GROUND was not visibly painted.
constexpr QRgb GROUND = 0xff808080;
// These three hold red, green and blue without alpha, the form near_color takes apart by shifting.
constexpr std::uint32_t YARD = 0xa3a8ad;
constexpr std::uint32_t HALL = 0x5c6b79;
constexpr std::uint32_t DOOR = 0x2f3943;

// The image is as large as the view, with fractions of a pixel cut off, so a map point inside the
// view lands inside the image.
QImage ground(const CityViewport& view) {
    QImage image(static_cast<int>(view.size.x), static_cast<int>(view.size.y),
                 QImage::Format_ARGB32);
    image.fill(GROUND);
    return image;
}

// Gives the pixel that contains the map point. Floor rather than a plain cast keeps this true for
// negative results: -0.5 belongs to pixel -1, while a cast would give 0. QImage::pixel needs a
// position inside the image, so callers choose views that show the point.
QPoint pixel_of(const CityViewport& view, Vec2 map_point) {
    return {static_cast<int>(std::floor(map_point.x * view.zoom + view.offset.x)),
            static_cast<int>(std::floor(map_point.y * view.zoom + view.offset.y))};
}

// Compares channel by channel and ignores alpha. The tolerance is inclusive: with 10, a red of
// 0xa3 (163) accepts 153 to 173. Tests use a small one for flat areas and a larger one where
// anti-aliasing or blending shifts the colour.
bool near_color(QRgb pixel, std::uint32_t rgb, int tolerance = 24) {
    return std::abs(qRed(pixel) - static_cast<int>((rgb >> 16) & 0xff)) <= tolerance &&
           std::abs(qGreen(pixel) - static_cast<int>((rgb >> 8) & 0xff)) <= tolerance &&
           std::abs(qBlue(pixel) - static_cast<int>(rgb & 0xff)) <= tolerance;
}

// Looks at a square of 2 * half + 1 pixels a side, so half = 2 covers 25 pixels. Positions outside
// the image are skipped, which allows a centre near the border. Used where a thin line or a dash
// may miss any single pixel.
int count_near(const QImage& image, QPoint centre, int half, std::uint32_t rgb,
               int tolerance = 24) {
    int count = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x <= centre.x() + half; ++x)
            if (image.rect().contains(x, y) && near_color(image.pixel(x, y), rgb, tolerance))
                ++count;
    return count;
}

// A view of `size` view pixels centred on a map point.
CityViewport view_on(Vec2 centre, double zoom, Vec2 size = {400.0, 300.0}) {
    // The offset is solved from centre * zoom + offset = size / 2. For the centre (200, 150) at
    // zoom 3 and a size of 400 by 300 it is (-400, -300), and the centre lands on pixel (200,
    // 150).
    return CityViewport{zoom, size * 0.5 - centre * zoom, size, 1.0};
}

// A map point given in a lot's own frame (x along the road, y across it).
Vec2 on_lot(const Lot& lot, Vec2 local) { return lot.center + local.rotated(lot.rotation); }

// The painter gets the view's transform, so the depot is drawn in map coordinates and scaled on
// the way to the image.
QImage paint_depot(const Depot& depot, const CityViewport& view, double now = 0.0,
                   double marker_scale = 1.0) {
    QImage image = ground(view);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setTransform(view.transform());
    DepotPainter::paint_depot(p, depot, now, marker_scale);
    // Finished before the image is handed back, so that no painter is still active on it when the
    // caller reads pixels.
    p.end();
    return image;
}

// A depot on a free-standing lot: the gate 5 pixels beyond the lot edge on the given side.
struct LoneDepot {
    // Declared before the depot, whose setup is given this member's address. The scene is
    // therefore built in place and used there, not copied.
    Lot lot;
    Depot depot;
    std::vector<std::shared_ptr<Bus>> buses;

    // The lot is 40 deep, so its edge lies 20 from the centre and the gate at 25 stands 5 beyond
    // it. With gate_side -1 and no rotation the gate is at (200, 125).
    LoneDepot(double rotation, double gate_side, DepotKind kind = DepotKind::GARAGE) {
        lot.center = {200.0, 150.0};
        lot.size = {44.0, 40.0};
        lot.rotation = rotation;
        depot.setup(&lot, on_lot(lot, {0.0, gate_side * 25.0}), kind, "Main Street");
    }
    // The reference returned stays valid as long as the scene, since the buses list keeps a share
    // in each vehicle added here.
    Bus& add(Bus::Status status, bool in_traffic = false) {
        auto bus = std::make_shared<Bus>();
        bus->status = status;
        bus->in_traffic = in_traffic;
        depot.add_vehicle(bus);
        buses.push_back(bus);
        return *bus;
    }
};

// ---------------------------------------------------------------- depots

TEST(DepotPainter, HallStandsAwayFromTheRoadWithDoorsFacingIt) {
    struct Case {
        double rotation;
        double gate_side;
    };
    // Both gate sides and several turns are tried, so a hall placed by a fixed map direction, or
    // by the lot's own direction without regard to the gate, fails at least one case.
    const Case cases[] = {{0.0, -1.0}, {0.0, 1.0}, {std::numbers::pi / 2.0, -1.0}, {0.6, 1.0}};
    for (const Case& c : cases) {
        LoneDepot scene(c.rotation, c.gate_side);
        // The points below are worked out from the case's side, so they mean nothing unless the
        // depot has found the same side from its gate point.
        ASSERT_EQ(scene.depot.road_side(), c.gate_side);
        const CityViewport view = view_on(scene.lot.center, 3.0);
        const QImage image = paint_depot(scene.depot, view);
        const double side = c.gate_side;
        // Yard on the road side, hall at the back (between the ridges, clear of the badge).
        const Vec2 yard = on_lot(scene.lot, {5.0, side * 12.0});
        const Vec2 hall = on_lot(scene.lot, {5.0, -side * 1.5});
        EXPECT_TRUE(near_color(image.pixel(pixel_of(view, yard)), YARD, 10))
            << c.rotation << " " << side << std::hex << " " << image.pixel(pixel_of(view, yard));
        EXPECT_TRUE(near_color(image.pixel(pixel_of(view, hall)), HALL, 10))
            << c.rotation << " " << side << std::hex << " " << image.pixel(pixel_of(view, hall));
        // A door at the hall's front, behind the second bay from the right: the front lies
        // 58 % of the depth from the back edge.
        const double front = -side * 20.0 + side * 0.58 * 40.0;
        // For side -1 the front is 20 - 0.58 * 40 = -3.2, and the point lies 1.5 behind it at
        // -1.7, inside the door and not on the hall's edge. For side 1 both signs turn over.
        const Vec2 door = on_lot(scene.lot, {4.75, front - side * 1.5});
        EXPECT_TRUE(near_color(image.pixel(pixel_of(view, door)), DOOR, 12))
            << c.rotation << " " << side << std::hex << " " << image.pixel(pixel_of(view, door));
    }
}

TEST(DepotPainter, TramDepotHasThreeDoorsWithRailsToTheRoad) {
    LoneDepot garage(0.0, -1.0);
    LoneDepot tram(0.0, -1.0, DepotKind::TRAM_DEPOT);
    // Both depots stand on lots with the same centre, size and rotation, so one view and one set
    // of points serve both pictures.
    const CityViewport view = view_on(garage.lot.center, 4.0);
    const QImage garage_image = paint_depot(garage.depot, view);
    const QImage tram_image = paint_depot(tram.depot, view);
    // Along the hall's front: 4 dark door stretches for a garage, 3 for a tram depot.
    auto doors = [&](const QImage& image) {
        int runs = 0;
        bool inside = false;
        // At zoom 4 a step of 0.25 is exactly one pixel, so no stretch of door or wall is stepped
        // over. The height 150 - 1.7 is the one 1.5 behind the front, as worked out for the doors
        // in the test before.
        for (double x = -19.0; x <= 19.0; x += 0.25) {
            const bool dark =
                near_color(image.pixel(pixel_of(view, {200.0 + x, 150.0 - 1.7})), DOOR, 12);
            // Counts the changes from light to dark, so a door many pixels wide adds one. A door
            // already dark at the first sample would count too, since inside starts as false.
            if (dark && !inside) ++runs;
            inside = dark;
        }
        return runs;
    };
    EXPECT_EQ(doors(garage_image), 4);
    EXPECT_EQ(doors(tram_image), 3);
    // Rails from the middle door across the yard, none in a garage's yard.
    const QPoint rail = pixel_of(view, {200.0 + InfrastructurePainter::RAIL_GAP, 150.0 - 10.0});
    // A rail is thin, so one matching pixel in the 5 by 5 square is enough. The garage is checked
    // at the same place, which shows that the colour comes from the rail and not from the yard.
    EXPECT_GT(count_near(tram_image, rail, 2, DepotPainter::HALL_RAIL, 30), 0);
    EXPECT_EQ(count_near(garage_image, rail, 2, DepotPainter::HALL_RAIL, 30), 0);
}

TEST(DepotPainter, ParkedVehiclesInTheYardWithRepairsOutlined) {
    LoneDepot scene(0.0, -1.0);
    Bus& parked = scene.add(Bus::PARKED);
    scene.add(Bus::RUNNING, true);  // out on a line: leaves slot 1 free
    // Added third but expected in the second slot: the vehicle out in traffic takes up none, and
    // those in the yard close ranks.
    Bus& repair = scene.add(Bus::REPAIR);
    const CityViewport view = view_on(scene.lot.center, 4.0);
    const QImage image = paint_depot(scene.depot, view);
    const Vec2 first = scene.depot.parking_slot_center(0, 0);
    const Vec2 second = scene.depot.parking_slot_center(0, 1);
    const Vec2 third = scene.depot.parking_slot_center(0, 2);
    EXPECT_TRUE(near_color(image.pixel(pixel_of(view, first)), parked.roof_color(), 10));
    // The slot's centre shows the roof; 6 map pixels further along the vehicle the body colour
    // shows instead.
    EXPECT_TRUE(
        near_color(image.pixel(pixel_of(view, first + Vec2{0.0, 6.0})), parked.body_color(), 10));
    EXPECT_TRUE(near_color(image.pixel(pixel_of(view, second)), repair.roof_color(), 10));
    // With two vehicles in the yard the third slot must be empty. The square reaches 8 pixels, or
    // 2 map pixels, each way, which keeps it on this slot's middle.
    EXPECT_EQ(count_near(image, pixel_of(view, third), 8, repair.body_color(), 10), 0);
    // Only the vehicle in repair has the orange outline.
    EXPECT_GT(count_near(image, pixel_of(view, second), 14, 0xff9800, 30), 10);
    // Uses a smaller square than the line before, 2.5 map pixels each way instead of 3.5, so that
    // the neighbour's outline is not counted here.
    EXPECT_EQ(count_near(image, pixel_of(view, first), 10, 0xff9800, 30), 0);

    // A preview shows no parked vehicles.
    scene.depot.preview = true;
    const QImage preview = paint_depot(scene.depot, view);
    // Reads the same pixel that showed the parked roof above, with the vehicles still in the
    // depot; the preview flag alone makes the difference.
    EXPECT_FALSE(near_color(preview.pixel(pixel_of(view, first)), parked.roof_color(), 10));
}

TEST(DepotPainter, OutlineOfPreviewAndSelection) {
    LoneDepot scene(0.0, -1.0);
    const CityViewport view = view_on(scene.lot.center, 4.0);
    // The lot is 44 wide, so x = 22 is exactly its right end, and y = 5 keeps the point away from
    // the corners.
    const Vec2 edge = on_lot(scene.lot, {22.0, 5.0});
    const Vec2 outside = on_lot(scene.lot, {25.0, 5.0});  // 3 pixels beyond the right end
    const QImage plain = paint_depot(scene.depot, view);
    // The outline's pixel is taken one to the left of the edge, on the lot's side, because the
    // edge itself falls on the border between two pixels: 222 * 4 - 600 = 288.
    EXPECT_TRUE(near_color(plain.pixel(pixel_of(view, edge) + QPoint(-1, 0)), 0x1f2937, 30));
    // An exact comparison, so an unselected depot must leave even a faint trace of nothing this
    // far out. The same point turns white once the depot is selected.
    EXPECT_EQ(plain.pixel(pixel_of(view, outside)), GROUND);

    scene.depot.set_selected(true);
    const QImage selected = paint_depot(scene.depot, view);
    EXPECT_TRUE(near_color(selected.pixel(pixel_of(view, outside)), 0xffffff, 10));

    // Selection is taken back first, so that the white outline cannot mix with the plan outline
    // under test.
    scene.depot.set_selected(false);
    scene.depot.preview = true;
    const QImage preview = paint_depot(scene.depot, view);
    // The yellow plan outline over the grey ground, itself seen at the preview's 0.65.
    EXPECT_GT(count_near(preview, pixel_of(view, edge), 3, 0xd9bf4a, 40), 3);
}

TEST(DepotPainter, BadgeInTheTypeColourStaysUpright) {
    struct Case {
        DepotKind kind;
        double rotation;
        double marker_scale;
    };
    const Case cases[] = {{DepotKind::GARAGE, 0.0, 1.0},
                          {DepotKind::TRAM_DEPOT, 0.0, 1.0},
                          {DepotKind::GARAGE, 0.8, 1.0},
                          {DepotKind::TRAM_DEPOT, 2.0, 2.0}};
    for (const Case& c : cases) {
        LoneDepot scene(c.rotation, -1.0, c.kind);
        const Vec2 badge = DepotPainter::badge_point(scene.depot);
        // The badge's place is fixed in the lot's frame and turns with it: with the road at
        // negative y, (-13, 11) is on the left towards the back. Only its centre turns, as the
        // corners checked below are offsets in map axes.
        EXPECT_NEAR(badge.distance_to(on_lot(scene.lot, {-13.0, 11.0})), 0.0, 1e-9);
        const CityViewport view = view_on(badge, 4.0);
        const QImage image = paint_depot(scene.depot, view, 0.0, c.marker_scale);
        // Inside the square in map axes (clear of the house), whatever the lot's turn.
        const double d = 5.8 * c.marker_scale;
        // The offset is 5.8 map pixels at marker scale 1 and 11.6 at scale 2, so the last case
        // also proves that the badge grows with the scale. Three corners are read, which is enough
        // to notice a square that has turned.
        for (const Vec2 corner : {Vec2{-d, -d}, Vec2{d, d}, Vec2{-d, d}}) {
            const QRgb px = image.pixel(pixel_of(view, badge + corner));
            EXPECT_TRUE(near_color(px, scene.depot.type_color(), 12))
                << static_cast<int>(c.kind) << " " << c.rotation << std::hex << " " << px;
        }
    }
}

TEST(DepotPainter, WorksCoverTheLotsWhileBuildingOrUpgrading) {
    LoneDepot scene(0.0, -1.0);
    const CityViewport view = view_on(scene.lot.center, 4.0);
    // At zoom 4 the square reaches 10 map pixels each way. Around y = -18 it spans -28 to -8 and
    // around 18 it spans 8 to 28, so neither takes in the progress bar at y = 0, which has the
    // same light colour.
    auto stripes = [&](const QImage& image, double y) {
        return count_near(image, pixel_of(view, {200.0, 150.0 + y}), 40, DepotPainter::WORKS_LIGHT,
                          20);
    };
    // Reads the progress bar on the lot's middle line, x map pixels from its centre.
    auto bar_at = [&](const QImage& image, double x) {
        return image.pixel(pixel_of(view, {200.0 + x, 150.0}));
    };

    scene.depot.start_construction(0.0);
    // Construction starts at minute 0, so the time at which the depot is ready is also the length
    // of the works.
    const double minutes = scene.depot.ready_at;
    ASSERT_GT(minutes, 0.0);
    const QImage building = paint_depot(scene.depot, view, minutes / 2.0);
    EXPECT_GT(stripes(building, -18.0), 100);  // along the road
    EXPECT_GT(stripes(building, 18.0), 100);   // along the back
    // Half built: yellow left of the middle, dark right of it.
    EXPECT_TRUE(near_color(bar_at(building, -6.0), DepotPainter::WORKS_LIGHT, 20));
    // The far larger tolerance makes the negative check stricter: the pixel must be clearly
    // different from the bar's light colour and not just a shade off.
    EXPECT_FALSE(near_color(bar_at(building, 6.0), DepotPainter::WORKS_LIGHT, 60));

    const QImage built = paint_depot(scene.depot, view, minutes + 1.0);
    EXPECT_EQ(stripes(built, -18.0), 0);
    EXPECT_EQ(stripes(built, 18.0), 0);

    // The upgrade is started 10 minutes after construction has ended; the assertion stops the test
    // if the depot refuses, since upgrade_end would then mean nothing.
    ASSERT_TRUE(scene.depot.begin_upgrade(minutes + 10.0));
    const double end = scene.depot.upgrade_end;
    // Goes back a tenth of the upgrade's length from its end. If it ran from minute 70 to 170, the
    // picture would be taken at 160, with the bar filled to 90 %. The point at x = 6, dark when
    // the building was half done, is light now.
    const QImage upgrading = paint_depot(scene.depot, view, end - 0.1 * (end - minutes - 10.0));
    EXPECT_TRUE(near_color(bar_at(upgrading, 6.0), DepotPainter::WORKS_LIGHT, 20));  // 90 % done

    scene.depot.preview = true;  // a preview never shows works
    EXPECT_EQ(stripes(paint_depot(scene.depot, view, minutes + 20.0), -18.0), 0);
}

TEST(DepotPainter, NothingWithoutALot) {
    // Never set up, so it has no lot to take a position or size from; the painter has to return
    // without drawing.
    Depot depot;
    const CityViewport view = view_on({0.0, 0.0}, 1.0);
    const QImage image = paint_depot(depot, view);
    // Reads each fifth pixel in both directions, close enough together to notice anything the size
    // of a hall or a yard.
    for (int y = 0; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5) ASSERT_EQ(image.pixel(x, y), GROUND);
}

// ---------------------------------------------------------------- the network's scene

class NetworkPaintersTest : public NetworkFixture {
protected:
    void TearDown() override {
        // The vehicles here only pretend to be in traffic.
        for (const auto& bus : network->buses()) bus->in_traffic = false;
        // Runs after the loop, so that the base class takes down a network whose vehicles no
        // longer claim to be in traffic.
        NetworkFixture::TearDown();
    }

    // A finished bus stop on the right-hand curb of the road nearest to the point.
    std::shared_ptr<Stop> stop_at(Vec2 point, StopKind kind = StopKind::BUS) {
        // Returned even when no road is found. ASSERT cannot be used in a function that returns a
        // value, so the failure is recorded with EXPECT and the caller gets a stop that was not
        // set up, instead of a null pointer.
        auto stop = std::make_shared<Stop>();
        const NearestRoad hit = roads().nearest(point, 80.0);
        EXPECT_TRUE(hit.found()) << point.x << "," << point.y;
        if (!hit.found()) return stop;
        // The side of the road on which the point lies decides the direction of travel. For the
        // opposite direction the place along the road is counted from the other end, so 0.3
        // becomes 0.7.
        const bool forward = hit.right_side;
        EXPECT_TRUE(
            stop->setup(roads(), hit.edge->dir_id(forward), forward ? hit.t : 1.0 - hit.t, kind));
        // Put into the network's own list, past the usual way of building a stop. The order of
        // these calls is the order in which later tests expect the stops.
        TransitNetworkProbe(*network).stops().adopt(stop);
        return stop;
    }

    // Compares lot centres. With equal distances the earlier lot stays, because the comparison is
    // strict, and a city without lots gives null.
    Lot* lot_near(Vec2 point) const {
        Lot* best = nullptr;
        for (const auto& lot : city->lots())
            if (!best || lot->center.distance_to(point) < best->center.distance_to(point))
                best = lot.get();
        return best;
    }

    // A finished depot on the lot nearest to the point, its gate on the nearest road.
    std::shared_ptr<Depot> depot_at(Vec2 point, DepotKind kind = DepotKind::GARAGE) {
        auto depot = std::make_shared<Depot>();
        Lot* lot = lot_near(point);
        EXPECT_NE(lot, nullptr);
        if (!lot) return depot;
        // Searches from the lot's centre, not from the point passed in, so the gate goes to the
        // road nearest to the lot that was chosen.
        const NearestRoad hit = roads().nearest(lot->center, 200.0);
        EXPECT_TRUE(hit.found());
        depot->setup(lot, hit.point, kind, hit.edge ? hit.edge->road_name : "");
        // Setup receives a gate point and a road name but no edge, so the edge is stored here. The
        // tram test takes the road on which it lays track from this field.
        depot->edge = hit.edge;
        TransitNetworkProbe(*network).depots().adopt(depot);
        return depot;
    }

    TransitLine& line_through(const std::vector<std::shared_ptr<Stop>>& line_stops,
                              std::uint32_t color) {
        // Numbered by the length of the list plus one: the first line gets 1, the second 2.
        // Numbers would repeat if a line were added after another had been taken out.
        auto line = std::make_shared<TransitLine>(
            VehicleType::BUS, static_cast<std::int64_t>(network->lines().size() + 1));
        line->color = color;
        for (const auto& stop : line_stops) line->add_stop(stop);
        // A line with fewer than two stops has no route to build. It is adopted all the same,
        // which the test of depot links uses for its empty line.
        if (line_stops.size() >= 2) {
            EXPECT_TRUE(line->rebuild(roads()));
        }
        TransitNetworkProbe(*network).lines().adopt(std::move(line));
        // The local pointer has been moved away, so the line is read back from the end of the
        // list. The reference holds only while the network keeps the line.
        return *network->lines().back();
    }

    // A vehicle of the line standing at a map point, in traffic or not.
    std::shared_ptr<Bus> bus_on(TransitLine& line, Vec2 at, bool in_traffic = true) {
        auto bus = std::make_shared<Bus>();
        // A weak reference, so a vehicle does not keep a deleted line alive. It requires a line
        // already owned by a shared pointer, as line_through returns.
        bus->line = line.weak_from_this();
        bus->status = in_traffic ? Bus::RUNNING : Bus::PARKED;
        bus->in_traffic = in_traffic;
        // Written directly, as no traffic simulation places the vehicle; the bubble tests work out
        // their expected boxes from this point.
        bus->vehicle.world_position = at;
        // Entered in the line's list here and in the network's fleet on the next line; both are
        // needed for the vehicle to count as one of the line's and one of the network's.
        line.buses.push_back(bus);
        TransitNetworkProbe(*network).fleet().adopt(bus);
        return bus;
    }
};

TEST_F(NetworkPaintersTest, TramDepotLinkMergesIntoEachTramLane) {
    auto depot = depot_at({400.0, 640.0}, DepotKind::TRAM_DEPOT);  // south of Grand Avenue
    // The depot holds its road as a constant. The cast lets the test lay track on that same edge,
    // so that the depot sees the change without being set up again.
    RoadEdge* avenue = const_cast<RoadEdge*>(depot->edge);
    ASSERT_NE(avenue, nullptr);
    ASSERT_EQ(avenue->road_name, "Grand Avenue");
    EXPECT_TRUE(DepotPainter::link_lanes(*depot).empty());  // no track yet

    avenue->has_track = true;
    struct Case {
        RoadEdge::Track mode;
        std::size_t lanes;
    };
    for (const Case c :
         {Case{RoadEdge::DOUBLE, 2}, Case{RoadEdge::BOTH, 1}, Case{RoadEdge::FORWARD, 1}}) {
        // The depot itself stays as it is through the loop, so the number of lanes must follow the
        // road's present track mode. Double track gives two lanes; each of the other two modes
        // gives one.
        avenue->track_mode = c.mode;
        const auto lanes = DepotPainter::link_lanes(*depot);
        ASSERT_EQ(lanes.size(), c.lanes) << c.mode;
        const Lot& lot = *depot->lot;
        // The middle of the lot's edge on the road side: half the depth from the centre, towards
        // the gate.
        const Vec2 start = on_lot(lot, {0.0, depot->road_side() * lot.size.y / 2.0});
        // A unit vector pointing from the lot to the road, turned with the lot, against which the
        // link's first segment is measured.
        const Vec2 out = Vec2{0.0, depot->road_side()}.rotated(lot.rotation);
        for (const Lane* lane : lanes) {
            const auto link = DepotPainter::track_link(*depot, *lane);
            ASSERT_EQ(link.size(), static_cast<std::size_t>(DepotPainter::LINK_POINTS));
            EXPECT_NEAR(link.front().distance_to(start), 0.0, 1e-9);
            // The joining point lies LINK_MERGE beyond the gate in the lane's direction. When less
            // lane than that is left, it is the lane's end.
            const double at = std::min(
                lane->distance_of(depot->gate_point) + DepotPainter::LINK_MERGE, lane->length());
            EXPECT_NEAR(link.back().distance_to(lane->sample(at)), 0.0, 1e-6);
            // Straight out of the lot, and along the lane where it joins.
            EXPECT_GT((link[1] - link[0]).normalized().dot(out), 0.99);
            // A dot product above 0.99 of two unit vectors means an angle of less than about 8
            // degrees. The segment between points 11 and 12 is taken for the end of the link, so
            // LINK_POINTS has to be at least 13.
            EXPECT_GT((link[12] - link[11]).normalized().dot(lane->tangent(at)), 0.99);
        }
    }
    // A garage has no track link whatever lies at its gate.
    depot->kind = DepotKind::GARAGE;
    EXPECT_TRUE(DepotPainter::link_lanes(*depot).empty());
}

TEST_F(NetworkPaintersTest, SelectedDepotLinksToTheNearestStopOfEachOfItsLines) {
    auto depot = depot_at({300.0, 260.0});
    auto west = stop_at({250.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    auto south = stop_at({600.0, 550.0});
    // The stop near the depot is listed second, so a link that simply went to a line's first stop
    // would fail here.
    TransitLine& main_line = line_through({east, west}, 0xe53935);
    TransitLine& cross_line = line_through({south, east}, 0x2e86de);
    TransitLine& empty_line = line_through({}, 0x2ba36b);
    // The main line has two vehicles in the depot and must give one link; the empty line has no
    // stop to lead to and must give none. Four vehicles thus lead to two links, in the order in
    // which their lines first appear.
    for (TransitLine* line : {&main_line, &cross_line, &main_line, &empty_line}) {
        auto bus = bus_on(*line, {0.0, 0.0}, false);
        depot->add_vehicle(bus);
    }
    const auto links = DepotPainter::line_links(*depot);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].color, 0xe53935u);
    EXPECT_EQ(links[0].to, west->curb_point);
    EXPECT_EQ(links[1].color, 0x2e86deu);
    EXPECT_EQ(links[1].to, south->curb_point);  // nearer to the gate than the east stop
    EXPECT_EQ(links[0].from, depot->gate_point);

    // Drawn only while the depot is selected: the red dashes half way to the west stop.
    const Vec2 middle = depot->gate_point.lerp(west->curb_point, 0.5);
    const CityViewport view = view_on(middle, 3.0);
    // The point half way may fall into a gap between two dashes, so red is counted in a square of
    // 81 pixels a side, 27 map pixels at zoom 3.
    auto red_near = [&](const QImage& image) {
        return count_near(image, pixel_of(view, middle), 40, 0xe53935, 30);
    };
    // This helper draws just the depot and not the network, so the red line's own band cannot be
    // counted by mistake.
    EXPECT_EQ(red_near(paint_depot(*depot, view)), 0);
    depot->set_selected(true);
    EXPECT_GT(red_near(paint_depot(*depot, view)), 20);
}

// Draws the network as the map's tiles take it: once a frame the painter
// names the areas that changed, and only those are drawn again into a
// picture kept from frame to frame. A fresh painter draws the picture whole
// for comparison.
struct Frames {
    // Holds a reference, so the network must outlive the frames.
    explicit Frames(const TransitNetwork& painted) : network(painted) {}
    const TransitNetwork& network;
    // At zoom 1 with no offset a map point and its pixel have the same coordinates.
    CityViewport view{1.0, {0.0, 0.0}, {1200.0, 800.0}, 1.0};
    // Kept for all frames, since what changed can be told only against what this painter saw the
    // last time.
    NetworkPainter painter;
    double now = 0.0;
    // Null until the first call of paint, which draws the whole picture; later calls only mend it.
    QImage kept;
    // Holds the areas of the latest paint alone, so changed_at answers for that frame and not for
    // earlier ones.
    std::vector<Rect2> changes;

    QImage paint() {
        changes.clear();
        // Has to come before any drawing: it brings the painter up to date with the network, while
        // draw is given nothing but the area.
        painter.collect_changes(network, now, changes);
        if (kept.isNull()) {
            kept = whole_with(painter);
        } else {
            for (const Rect2& area : changes) mend(area);
        }
        return kept;
    }
    // Draws one changed area again. The area is rounded out to whole pixels and widened by one on
    // each side to take in anti-aliased edges: 10.3 to 20.6 becomes 10 to 21 and then 9 to 22.
    void mend(const Rect2& area) {
        const QTransform t = view.transform();
        const QRect pixels =
            t.mapRect(QRectF(area.position.x, area.position.y, area.size.x, area.size.y))
                .toAlignedRect()
                .adjusted(-1, -1, 1, 1);
        QPainter q(&kept);
        // Without the clip, things that reach beyond the area would be painted a second time over
        // their own soft edges and translucent parts, and would come out stronger than in a fresh
        // picture.
        q.setClipRect(pixels);
        // The old content has to go first, or something that was removed would stay visible. Clip
        // and fill are given in pixels and so come before the transform is set.
        q.fillRect(pixels, QColor::fromRgba(GROUND));
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setTransform(t);
        // The widened pixels are turned back into map coordinates, so that the painter also draws
        // what lies in the added margin, which has just been cleared.
        const QRectF drawn = t.inverted().mapRect(QRectF(pixels));
        painter.draw(q, Rect2{{drawn.left(), drawn.top()}, {drawn.width(), drawn.height()}});
    }
    QImage fresh() {
        NetworkPainter other;
        // The marker scale belongs to the painter and not to the network, so a new painter has to
        // be told it before the pictures can agree.
        other.set_marker_scale(painter.marker_scale());
        std::vector<Rect2> ignored;
        other.collect_changes(network, now, ignored);
        return whole_with(other);
    }
    QImage whole_with(NetworkPainter& p) {
        QImage image = ground(view);
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setTransform(view.transform());
        // A square reaching a million map pixels each way from the origin, so that no part of the
        // city is left out.
        p.draw(q, Rect2{{-1e6, -1e6}, {2e6, 2e6}});
        return image;
    }
    // A point has no extent, so it is tested as a tiny rectangle of 0.01 a side against the areas
    // of the last frame.
    bool changed_at(Vec2 point) const {
        for (const Rect2& area : changes)
            if (area.intersects(Rect2{point, {0.01, 0.01}})) return true;
        return false;
    }
};

// Pixels that differ by more than the rounding of anti-aliased edges, and where the first lies.
struct Difference {
    int count = 0;
    // Has a meaning only when count is above 0. The search goes row by row, so it is the topmost
    // difference and, within that row, the leftmost.
    QPoint first;
};
Difference differing(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A channel may differ by up to 4, which is allowed for rounding where a mended edge
            // is blended again. Both images must have the same size, as the second is read at the
            // positions of the first.
            if (std::abs(qRed(p) - qRed(q)) > 4 || std::abs(qGreen(p) - qGreen(q)) > 4 ||
                std::abs(qBlue(p) - qBlue(q)) > 4) {
                if (d.count++ == 0) d.first = {x, y};
            }
        }
    return d;
}

TEST_F(NetworkPaintersTest, ChangesNameWhereToDrawAgainAndNothingStaysStale) {
    // Two stops close together, so that mending one draws the other over it.
    auto depot = depot_at({300.0, 260.0});
    auto west = stop_at({250.0, 300.0});
    auto near = stop_at({280.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    TransitLine& line = line_through({west, east}, 0x8e24aa);
    auto bus = bus_on(line, {0.0, 0.0}, false);
    depot->add_vehicle(bus);
    Frames frames(*network);
    using Layer = TransitNetwork::Layer;

    const QImage first = frames.paint();
    // An empty painter has nothing to compare with, so the first frame has to name even places
    // where nothing was altered.
    EXPECT_TRUE(frames.changed_at(west->sign_point));  // everything, the first time
    const Vec2 hall_at = on_lot(*depot->lot, {5.0, -depot->road_side() * 1.5});
    EXPECT_TRUE(near_color(first.pixel(pixel_of(frames.view, hall_at)), HALL, 10));
    EXPECT_TRUE(near_color(first.pixel(pixel_of(frames.view, west->sign_point + Vec2{-6.0, -6.0})),
                           west->type_color(), 8));
    const Vec2 on_route = line.path()[line.path().size() / 4];
    EXPECT_GT(count_near(first, pixel_of(frames.view, on_route), 2, 0x8e24aa, 50), 0);

    // What changes where: a point that must be drawn again, and one far off that must not.
    struct Step {
        const char* what;
        std::function<void()> change;
        // Left empty when the frame must name no area at all, a stricter demand than not_again,
        // which speaks of one point.
        std::optional<Vec2> again;
        std::optional<Vec2> not_again;
        // A works bar begun at minute 0 stays as drawn at minute 20, in the same half hour, and is
        // drawn again at 31. A fresh painter would draw it as of minute 20, so the comparison with
        // one is left out for that step.
        bool current = true;  // false: the works bar lags until the next half hour, as meant
    };
    const Vec2 far_away{1150.0, 780.0};
    // The steps run in this order on one network and build on each other: the line stays selected,
    // the works begin in a yard the vehicle has left, and the east stop, which many steps use as
    // their far point, is taken away last.
    const Step steps[] = {
        {"nothing", [] {}, std::nullopt, far_away},
        {"lines revised", [&] { TransitNetworkProbe(*network).redraw(Layer::LINES); }, on_route,
         far_away},
        {"line selected", [&] { line.set_selected(true); }, on_route, far_away},
        {"a rider waits", [&] { east->add_passenger(west->id()); }, east->sign_point,
         west->sign_point},
        {"riders at the neighbour",
         [&] {
             // All twelve riders wait at the stop 30 map pixels from the west one, so mending this
             // place has to restore whatever the two have in common, in the right order.
             for (int i = 0; i < 12; ++i) near->add_passenger(east->id());
         },
         near->sign_point, east->sign_point},
        // Stops are compared look by look: a revision alone shows nothing new.
        {"stops revised", [&] { TransitNetworkProbe(*network).redraw(Layer::STOPS); }, std::nullopt,
         west->sign_point},
        {"catchment on", [&] { west->set_selected(true); }, west->curb_point + Vec2{0.0, 60.0},
         east->sign_point},
        {"catchment off", [&] { west->set_selected(false); }, west->curb_point + Vec2{0.0, 60.0},
         east->sign_point},
        {"depot selected", [&] { depot->set_selected(true); }, hall_at, east->sign_point},
        {"depot deselected", [&] { depot->set_selected(false); }, hall_at, east->sign_point},
        {"vehicle leaves the yard",
         [&] {
             // Assigning the field tells the depot nothing, so it is marked by hand on the next
             // line for the painter to look at it again.
             bus->in_traffic = true;
             depot->mark_redraw();
         },
         hall_at, east->sign_point},
        {"depots revised", [&] { TransitNetworkProbe(*network).redraw(Layer::DEPOTS); }, hall_at,
         east->sign_point},
        {"works begin",
         [&] {
             depot->start_construction(frames.now);
             depot->mark_redraw();
         },
         hall_at, east->sign_point},
        {"same half hour", [&] { frames.now = 20.0; }, std::nullopt, hall_at, false},
        {"next half hour", [&] { frames.now = 31.0; }, hall_at, east->sign_point},
        {"marker scale", [&] { frames.painter.set_marker_scale(1.5); }, east->sign_point, far_away},
        {"a stop goes", [&] { TransitNetworkProbe(*network).stops().take(east.get()); },
         east->sign_point, far_away},
    };
    // Drawing reads the network and never writes into it.
    const auto revisions = [&] {
        // The test's own shared pointers keep the stops alive, so the east stop's revision can
        // still be read after the stop has left the network.
        return std::array<std::uint64_t, 4>{depot->revision(), west->revision(), near->revision(),
                                            east->revision()};
    };
    for (const Step& step : steps) {
        step.change();
        // Taken after the change, which may itself raise a revision, so that the comparison at the
        // end covers the drawing alone.
        const auto before = revisions();
        const QImage image = frames.paint();
        if (step.again) {
            EXPECT_TRUE(frames.changed_at(*step.again)) << step.what;
        } else {
            EXPECT_TRUE(frames.changes.empty()) << step.what;
        }
        if (step.not_again) {
            EXPECT_FALSE(frames.changed_at(*step.not_again)) << step.what;
        }
        // Whatever was drawn again, the picture is the one a fresh painter makes.
        if (step.current) {
            // Catches what the two points cannot: a change that was reported too small, or a
            // neighbour that was wiped and not drawn again, leaves pixels that differ.
            const Difference d = differing(image, frames.fresh());
            EXPECT_EQ(d.count, 0) << step.what << " first at " << d.first.x() << "," << d.first.y();
        }
        EXPECT_EQ(revisions(), before) << step.what;
    }
}

TEST_F(NetworkPaintersTest, AStopIsDrawnAgainWhenItsLookChangedAndOnlyThen) {
    auto west = stop_at({250.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    auto south = stop_at({600.0, 550.0});
    line_through({west, east}, 0xe53935);
    // Enough money for the upgrade that a later step starts.
    state->money = 10'000'000;
    Frames frames(*network);
    frames.paint();
    // The looks the painter holds, in the network's order of stops; a look
    // drawn again is a new object.
    const auto looks = [&] {
        OverlayScene scene;
        frames.painter.fill_scene(scene);
        // Holds a share in each look. The earlier looks therefore stay alive during the
        // comparison, and a new look cannot turn up at the address of an old one and pass for
        // unchanged.
        std::vector<std::shared_ptr<const StopLook>> out;
        for (const auto& entry : scene.stops) out.push_back(entry.look);
        return out;
    };
    ASSERT_EQ(network->stops().size(), 3u);
    // In the order in which the stops were adopted, which has to match the three flags of each
    // step and the order of the scene's stops.
    const Stop* order[] = {west.get(), east.get(), south.get()};
    // Outside the sign at its own size, inside it at twice the size.
    const Vec2 corner{-10.0, -10.0};
    // The point lies 10 map pixels up and left of the sign point. It is read again after the last
    // step to show that the larger scale reached the picture and not just the look.
    EXPECT_FALSE(near_color(frames.kept.pixel(pixel_of(frames.view, west->sign_point + corner)),
                            west->type_color(), 30));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::array<bool, 3> again;  // west, east, south
    };
    const Step steps[] = {
        {"nothing", [] {}, {false, false, false}},
        {"a revision without a new look", [&] { west->mark_redraw(); }, {false, false, false}},
        {"a second line calls at east and south",
         [&] {
             line_through({east, south}, 0x2e86de);
         },
         {false, true, true}},
        {"an upgrade starts at west",
         [&] { ASSERT_TRUE(network->start_stop_upgrade(*west)); },
         {true, false, false}},
        {"the upgrade is done",
         [&] {
             // The game's time moves on for the network and, on the next line, for the painter,
             // both before the upgrades are updated. One minute past the end makes the upgrade
             // due.
             state->game_minutes = west->upgrade_end + 1.0;
             frames.now = state->game_minutes;
             TransitNetworkProbe(*network).upgrades().update();
             ASSERT_EQ(west->level, 2);
         },
         {true, false, false}},
        {"marker scale", [&] { frames.painter.set_marker_scale(2.0); }, {true, true, true}},
    };
    for (const Step& step : steps) {
        // The looks are collected before the change and again after painting, because the painter
        // replaces them while it collects changes.
        const auto before = looks();
        step.change();
        const QImage image = frames.paint();
        const auto after = looks();
        ASSERT_EQ(after.size(), before.size()) << step.what;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Compares pointers, not contents, in both directions: a stop whose look changed needs
            // a new object, and the others must keep theirs.
            EXPECT_EQ(after[i] != before[i], step.again[i]) << step.what << " stop " << i;
            if (step.again[i]) {
                EXPECT_TRUE(frames.changed_at(order[i]->sign_point)) << step.what << " stop " << i;
            }
        }
        const Difference d = differing(image, frames.fresh());
        EXPECT_EQ(d.count, 0) << step.what << " first at " << d.first.x() << "," << d.first.y();
    }
    EXPECT_DOUBLE_EQ(looks().front()->marker_scale, 2.0);
    EXPECT_TRUE(near_color(frames.kept.pixel(pixel_of(frames.view, west->sign_point + corner)),
                           west->type_color(), 30));
}

TEST_F(NetworkPaintersTest, TheSceneHoldsTheSelectedLineLast) {
    auto west = stop_at({250.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    TransitLine& first = line_through({west, east}, 0xe53935);
    TransitLine& second = line_through({east, west}, 0x2e86de);
    // The line that was added first is selected, so the order expected below cannot come from the
    // order of adding.
    first.set_selected(true);
    NetworkPainter painter;
    std::vector<Rect2> changes;
    painter.collect_changes(*network, 0.0, changes);
    OverlayScene scene;
    painter.fill_scene(scene);
    ASSERT_EQ(scene.lines.size(), 2u);
    EXPECT_EQ(scene.lines[0].look->color, second.color);
    EXPECT_EQ(scene.lines[1].look->color, first.color);
    EXPECT_TRUE(scene.lines[1].look->selected);
    ASSERT_EQ(scene.stops.size(), 2u);
    // Looks that did not change are the same objects from one scene to the next.
    painter.collect_changes(*network, 0.0, changes);
    OverlayScene again;
    painter.fill_scene(again);
    EXPECT_EQ(again.stops[0].look, scene.stops[0].look);
    EXPECT_EQ(again.lines[1].look, scene.lines[1].look);
}

TEST_F(NetworkPaintersTest, StopsAreDrawnOverTheirLine) {
    auto west = stop_at({250.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    TransitLine& line = line_through({west, east}, 0xe53935);
    line.set_selected(true);  // the widest band
    Frames frames(*network);
    // Zoom 4 around the sign, so that sign and band are many pixels wide and the chosen point is
    // well inside both.
    frames.view = view_on(west->sign_point, 4.0);
    // Draws the whole picture each time and drops the list of changes, as only the order of
    // drawing matters here.
    auto paint = [&] {
        std::vector<Rect2> ignored;
        frames.painter.collect_changes(*network, 0.0, ignored);
        return frames.whole_with(frames.painter);
    };
    // Where the band runs under the sign, the sign shows.
    const QPoint under = pixel_of(frames.view, west->curb_point.lerp(west->sign_point, 0.5));
    const QImage with_stop = paint();
    EXPECT_TRUE(near_color(with_stop.pixel(under), west->type_color(), 8))
        << std::hex << with_stop.pixel(under);
    // Takes the stops away but leaves the line, whose band then lies open at the same pixel.
    for (Stop* stop : network->line_stops(line)) TransitNetworkProbe(*network).stops().take(stop);
    const QImage without = paint();
    EXPECT_FALSE(near_color(without.pixel(under), west->type_color(), 30))
        << std::hex << without.pixel(under);
    // Shows that the band really runs through this point; otherwise the first check would prove
    // nothing about which of the two lies on top.
    EXPECT_NE(without.pixel(under), GROUND);
}

TEST_F(NetworkPaintersTest, PreviewShowsCandidatesAndThePendingLine) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    const CityViewport view{1.0, {0.0, 0.0}, {1200.0, 800.0}, 1.0};
    NetworkPainter painter;
    // The painter gets no transform, since paint_preview receives the view itself. No changes are
    // collected first either: the preview is read straight from the network.
    auto paint = [&] {
        QImage image = ground(view);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        painter.paint_preview(p, view, *network, 0.0);
        return image;
    };
    // About 8.6 map pixels from the disc's centre, inside the white disc but beside the number.
    const QPoint disc = pixel_of(view, a->sign_point + Vec2{-7.0, -5.0});
    EXPECT_EQ(paint().pixel(disc), GROUND);  // nothing to show

    network->set_pending_stops({a.get(), b.get()}, VehicleType::BUS);
    ASSERT_EQ(network->pending_stops().size(), 2u);
    EXPECT_TRUE(near_color(paint().pixel(disc), 0xffffff, 10));  // the numbered disc over the sign

    // A stop candidate and a depot candidate, drawn see-through.
    StopCandidate stop_site;
    stop_site.stop = std::make_shared<Stop>();
    const NearestRoad road = roads().nearest({600.0, 180.0}, 80.0);
    ASSERT_TRUE(road.found());
    ASSERT_TRUE(stop_site.stop->setup(roads(), road.edge->dir_id(true), road.t));
    stop_site.stop->preview = true;
    network->show_stop_preview(stop_site);
    ASSERT_EQ(network->preview_stop(), stop_site.stop.get());
    DepotCandidate depot_site;
    depot_site.depot = std::make_shared<Depot>();
    Lot* lot = lot_near({800.0, 260.0});
    depot_site.depot->setup(lot, roads().nearest(lot->center, 200.0).point, DepotKind::GARAGE,
                            "Main Street");
    depot_site.depot->preview = true;
    network->show_depot_preview(depot_site);
    ASSERT_EQ(network->preview_depot(), depot_site.depot.get());
    const QPoint sign = pixel_of(view, stop_site.stop->sign_point + Vec2{-6.0, -6.0});
    const QPoint hall = pixel_of(view, on_lot(*lot, {5.0, -depot_site.depot->road_side() * 1.5}));
    // Both revisions are noted after the candidates are handed over and just before painting, so
    // that a difference could come only from the drawing.
    const std::uint64_t depot_revision = depot_site.depot->revision();
    const std::uint64_t stop_revision = stop_site.stop->revision();
    const QImage shown = paint();
    // Together with the next check this shows a blend: the pixel is neither bare ground nor the
    // stop's full colour.
    EXPECT_NE(shown.pixel(sign), GROUND);
    EXPECT_FALSE(
        near_color(shown.pixel(sign), stop_site.stop->type_color(), 8));  // at 0.6 over the ground
    EXPECT_NE(shown.pixel(hall), GROUND);
    EXPECT_FALSE(near_color(shown.pixel(hall), HALL, 8));     // at 0.65
    EXPECT_EQ(depot_site.depot->revision(), depot_revision);  // drawing writes nothing back
    EXPECT_EQ(stop_site.stop->revision(), stop_revision);
    // The candidates are no part of the tiles.
    std::vector<Rect2> changes;
    // The two ordinary stops are all the scene may hold, although the network knows a third as a
    // candidate and a depot as another.
    painter.collect_changes(*network, 0.0, changes);
    OverlayScene scene;
    painter.fill_scene(scene);
    EXPECT_EQ(scene.stops.size(), 2u);
    EXPECT_TRUE(scene.depots.empty());

    // Each kind of preview is cleared on its own, and the same three pixels are then read again,
    // so something left over from any of them would show.
    network->clear_stop_preview();
    network->clear_depot_preview();
    network->set_pending_stops({}, VehicleType::BUS);
    const QImage cleared = paint();
    EXPECT_EQ(cleared.pixel(sign), GROUND);
    EXPECT_EQ(cleared.pixel(hall), GROUND);
    EXPECT_FALSE(near_color(cleared.pixel(disc), 0xffffff, 10));
}

// ---------------------------------------------------------------- the pending line

struct PendingScene {
    // Owns the stops on the heap, so the plain pointers in list stay valid while this vector
    // grows.
    std::vector<std::unique_ptr<Stop>> stops;
    std::vector<Stop*> list;
    std::vector<Vec2> path;
    PendingScene() {
        for (const Vec2 at : {Vec2{100.0, 100.0}, Vec2{200.0, 100.0}}) {
            stops.push_back(std::make_unique<Stop>());
            // The sign point is the one thing given to these stops; they are never set up on a
            // road.
            stops.back()->sign_point = at;
            list.push_back(stops.back().get());
        }
        // A straight path of 19 points, 60 map pixels below the signs, so that discs and path do
        // not overlap.
        for (double x = 60.0; x <= 240.0; x += 10.0) path.push_back({x, 160.0});
    }
    QImage paint(const CityViewport& view) const {
        QImage image = ground(view);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        NetworkPainter::paint_pending(p, list, path);
        return image;
    }
};

// Dark pixels of the number inside a disc: their count, mean x, lowest row.
struct Ink {
    int count = 0;
    double mean_x = 0.0;
    // Starts at the largest number so that the first dark pixel replaces it, as bottom starts at
    // the lowest. Rows count downwards from the disc's centre, so the top of the number is
    // negative. Without any ink both keep these start values.
    double top = std::numeric_limits<double>::max();
    double bottom = -std::numeric_limits<double>::max();
};
Ink ink_in_disc(const QImage& image, const CityViewport& view, Vec2 centre) {
    Ink ink;
    // Nine map pixels, 27 pixels at zoom 3. This stays inside the dark ring, which is found 11.8
    // map pixels from the centre and would otherwise be counted as ink.
    const int r = static_cast<int>(9.0 * view.zoom);
    const QPoint c = pixel_of(view, centre);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            // Leaves out the corners of the square, to stay within the circle. Pixels are read
            // without a check of the borders, so the whole disc has to lie in the image.
            if (x * x + y * y > r * r ||
                !near_color(image.pixel(c + QPoint(x, y)), NetworkPainter::PENDING_DARK, 60))
                continue;
            ++ink.count;
            ink.mean_x += x;
            ink.top = std::min(ink.top, static_cast<double>(y));
            ink.bottom = std::max(ink.bottom, static_cast<double>(y));
        }
    // Turns the sum into a mean; without ink it stays 0 and no division by zero takes place.
    if (ink.count > 0) ink.mean_x /= ink.count;
    return ink;
}

TEST(NetworkPainter, PendingStopsAreNumberedFromOneInTappingOrder) {
    PendingScene scene;
    // The signs at x = 100 and 200 come to lie at pixels 150 and 450, in row 150, well inside the
    // picture.
    const CityViewport view{3.0, {-150.0, -150.0}, {900.0, 600.0}, 1.0};
    const QImage image = scene.paint(view);
    for (const Stop* stop : scene.list) {
        // Dark ring between the radii, white inside.
        EXPECT_TRUE(near_color(image.pixel(pixel_of(view, stop->sign_point + Vec2{0.0, -11.8})),
                               0x1f2937, 10));
        EXPECT_TRUE(near_color(image.pixel(pixel_of(view, stop->sign_point + Vec2{-7.0, -5.0})),
                               0xffffff, 10));
    }
    const Ink one = ink_in_disc(image, view, scene.list[0]->sign_point);
    const Ink two = ink_in_disc(image, view, scene.list[1]->sign_point);
    ASSERT_GT(one.count, 10);
    // "2" carries more ink than "1" ("0" would carry more than "1").
    EXPECT_GT(two.count, one.count * 1.2);
    for (const Ink& ink : {one, two}) {
        EXPECT_NEAR(ink.mean_x, 0.0, 1.5 * view.zoom);              // centred on the sign
        // The lowest dark row is expected 15 pixels below the centre at zoom 3, give or take 3.
        EXPECT_NEAR(ink.bottom, 5.0 * view.zoom, 1.0 * view.zoom);  // standing on the baseline
        EXPECT_LT(ink.top, -3.0 * view.zoom);  // and rising above the sign point
    }
    // The route so far: translucent white, 5 map pixels wide.
    const QPoint on_path = pixel_of(view, {150.0, 160.0});
    // The expected grey is white at 0.8 over the ground: 128 + 0.8 * 127 is about 230, or 0xe6.
    EXPECT_TRUE(near_color(image.pixel(on_path), 0xe6e6e6, 12)) << std::hex << image.pixel(on_path);
    int rows = 0;
    // Goes through 25 rows across the path, more than the 15 it should fill at zoom 3, so a band
    // that is too wide is noticed as well.
    for (int dy = -12; dy <= 12; ++dy)
        if (image.pixel(on_path + QPoint(0, dy)) != GROUND) ++rows;
    EXPECT_NEAR(rows, 5.0 * view.zoom, 2.0);
}

TEST(NetworkPainter, PendingPathNeedsTwoPoints) {
    PendingScene scene;
    // Without stops there are no discs, so whatever was painted could come only from the path with
    // its single point.
    scene.list.clear();
    scene.path.resize(1);
    const CityViewport view{1.0, {0.0, 0.0}, {300.0, 300.0}, 1.0};
    const QImage image = scene.paint(view);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) ASSERT_EQ(image.pixel(x, y), GROUND);
}

// ---------------------------------------------------------------- bubbles

TEST_F(NetworkPaintersTest, BubbleBoxKeepsItsScreenSize) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    TransitLine& line = line_through({a, b}, 0xe53935);
    auto bus = bus_on(line, {500.0, 300.0});
    VehicleBubbles bubbles(*network);
    struct Case {
        double zoom;
        Vec2 size;
        double lift;  // of the box centre above the vehicle
    };
    // The box measures 100 by 34 on the screen, so in map pixels it is divided by the zoom: at 2
    // it is 50 by 17, at 0.5 it is 200 by 68. Zero and negative zooms give the sizes of zoom 0.01,
    // which keeps the division finite. The centre is lifted by 34 screen pixels, leaving 17
    // between box and vehicle.
    const Case cases[] = {{2.0, {50.0, 17.0}, 17.0},
                          {0.5, {200.0, 68.0}, 68.0},
                          {0.0, {10000.0, 3400.0}, 3400.0},
                          {-3.0, {10000.0, 3400.0}, 3400.0}};
    for (const Case& c : cases) {
        bubbles.camera_zoom = c.zoom;
        const Rect2 box = bubbles.bubble_rect(*bus);
        EXPECT_NEAR(box.size.x, c.size.x, 1e-9) << c.zoom;
        EXPECT_NEAR(box.size.y, c.size.y, 1e-9) << c.zoom;
        EXPECT_NEAR(box.center().x, 500.0, 1e-9) << c.zoom;
        EXPECT_NEAR(300.0 - box.center().y, c.lift, 1e-9) << c.zoom;
    }
}

TEST_F(NetworkPaintersTest, TapOnABubbleFindsItsVehicle) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    TransitLine& line = line_through({a, b}, 0xe53935);
    // Stands exactly where the first vehicle does and comes before it in the line's list. If
    // parked vehicles were not skipped, it would be found in its place.
    auto parked = bus_on(line, {500.0, 300.0}, false);
    auto first = bus_on(line, {500.0, 300.0});
    auto second = bus_on(line, {520.0, 300.0});  // its bubble overlaps the first's
    auto lone = bus_on(line, {800.0, 300.0});
    VehicleBubbles bubbles(*network);
    bubbles.camera_zoom = 2.0;
    EXPECT_EQ(bubbles.bus_at({500.0, 283.0}), nullptr);  // no line shown
    bubbles.show_line(&line);
    const double s = 0.5;  // map pixels per screen pixel
    const Rect2 box = bubbles.bubble_rect(*lone);
    struct Case {
        Vec2 point;
        Bus* expected;
    };
    // At zoom 2 the boxes reach 25 map pixels each way: 475 to 525 for the first vehicle, 495 to
    // 545 for the second. So x = 510 is in both and 530 only in the second. A tap may miss by a
    // few screen pixels: 3 outside still counts, 5 does not.
    const Case cases[] = {
        {{510.0, 283.0}, first.get()},   // both boxes; the earlier one wins
        {{530.0, 283.0}, second.get()},  // only the second
        {box.center(), lone.get()},
        {{box.end().x + 3.0 * s, box.center().y}, lone.get()},  // 3 screen pixels outside
        {{box.center().x, box.position.y - 3.0 * s}, lone.get()},
        {{box.end().x + 5.0 * s, box.center().y}, nullptr},  // 5 outside
        {{800.0, 300.0 + 1.0}, nullptr},                     // the vehicle itself, below its box
    };
    for (const Case& c : cases)
        EXPECT_EQ(bubbles.bus_at(c.point), c.expected) << c.point.x << "," << c.point.y;

    // A vehicle out of traffic has no bubble to tap.
    first->in_traffic = false;
    EXPECT_EQ(bubbles.bus_at({510.0, 283.0}), second.get());
    EXPECT_NE(parked, nullptr);
}

TEST_F(NetworkPaintersTest, DeletedLineShowsNothing) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    TransitLine& line = line_through({a, b}, 0xe53935);
    auto bus = bus_on(line, {500.0, 300.0});
    VehicleBubbles bubbles(*network);
    bubbles.show_line(&line, bus.get());
    EXPECT_EQ(bubbles.line(), &line);
    EXPECT_EQ(bubbles.selected_bus(), bus.get());
    // Worked out while the line still exists, so the same point can be tapped and looked at after
    // it has gone.
    const Vec2 inside = bubbles.bubble_rect(*bus).center();
    EXPECT_EQ(bubbles.bus_at(inside), bus.get());

    // The player deletes the line: it leaves the list and is gone at once.
    TransitNetworkProbe(*network).lines().take(&line);
    // The test holds only a reference to the line, which must not be read any more from here on.
    // The vehicle lives on through the test's own pointer, yet it is no longer found.
    EXPECT_EQ(bubbles.line(), nullptr);
    EXPECT_EQ(bubbles.bus_at(inside), nullptr);
    const CityViewport view = view_on({500.0, 300.0}, 1.0);
    QImage image = ground(view);
    {
        // The block ends the painter before pixels are read from the image.
        QPainter p(&image);
        bubbles.paint(p, view);
    }
    EXPECT_EQ(bubbles.painted_bubbles(), 0);
    EXPECT_EQ(image.pixel(pixel_of(view, inside)), GROUND);

    // Showing no line also drops the selected vehicle.
    bubbles.show_line(nullptr);
    EXPECT_EQ(bubbles.line(), nullptr);
    EXPECT_EQ(bubbles.selected_bus(), nullptr);
}

TEST_F(NetworkPaintersTest, OverlappingBubblesShowTheOneATapSelects) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    TransitLine& line = line_through({a, b}, 0xe53935);
    auto first = bus_on(line, {500.0, 300.0});
    auto second = bus_on(line, {520.0, 300.0});
    VehicleBubbles bubbles(*network);
    bubbles.show_line(&line, second.get());  // framed in white
    const CityViewport view = view_on({510.0, 280.0}, 1.0);
    QImage image = ground(view);
    {
        QPainter p(&image);
        bubbles.paint(p, view);
    }
    // The second bubble's white left edge lies under the first bubble.
    const Vec2 edge{520.0 - 51.0, 300.0 - 34.0};
    // At zoom 1 the first box spans x from 450 to 550 and the second from 470 to 570. The point at
    // 469 is on the second's border and also well inside the first, so it has to show the first
    // one's panel.
    EXPECT_TRUE(near_color(image.pixel(pixel_of(view, edge)), VehicleBubbles::COLOR_PANEL, 12))
        << std::hex << image.pixel(pixel_of(view, edge));
    // Taps and drawing must agree: the earlier vehicle is the one a tap finds, and so the one that
    // lies on top.
    EXPECT_EQ(bubbles.bus_at(edge), first.get());
    // Outside the first bubble it shows.
    const Vec2 right{520.0 + 51.0, 300.0 - 34.0};
    // At 571 the second bubble's right border is clear of the first, which proves that the white
    // frame was drawn at all.
    EXPECT_TRUE(near_color(image.pixel(pixel_of(view, right)), 0xffffff, 12));
}

TEST(VehicleBubbles, ColoursAndTextOfSatisfactionAndLoad) {
    struct Satisfaction {
        double value;
        std::uint32_t color;
        std::string text;
    };
    // The colour follows the exact value and the text the rounded one: 0.749 reads 75% but is
    // still below the limit of 0.75, and 0.499 reads 50% but counts as bad. Both limits belong to
    // the better colour.
    const Satisfaction moods[] = {
        {0.749, VehicleBubbles::COLOR_OK, "75%"},  {0.75, VehicleBubbles::COLOR_GOOD, "75%"},
        {1.0, VehicleBubbles::COLOR_GOOD, "100%"}, {0.5, VehicleBubbles::COLOR_OK, "50%"},
        {0.499, VehicleBubbles::COLOR_BAD, "50%"}, {0.0, VehicleBubbles::COLOR_BAD, "0%"}};
    for (const Satisfaction& m : moods) {
        EXPECT_EQ(VehicleBubbles::satisfaction_color(m.value), m.color) << m.value;
        EXPECT_EQ(VehicleBubbles::satisfaction_text(m.value), m.text) << m.value;
    }
    // A value that is not a number must still give a readable text.
    EXPECT_EQ(VehicleBubbles::satisfaction_text(std::numeric_limits<double>::quiet_NaN()), "0%");
    struct Load {
        double fill;
        std::uint32_t color;
    };
    // The limit for the worst colour is exclusive: 0.9 still has the middle one, 0.91 does not.
    const Load loads[] = {
        {0.95, VehicleBubbles::COLOR_BAD},     {0.91, VehicleBubbles::COLOR_BAD},
        {0.9, VehicleBubbles::COLOR_OK},       {0.8, VehicleBubbles::COLOR_OK},
        {0.7, VehicleBubbles::COLOR_BAR_FILL}, {0.0, VehicleBubbles::COLOR_BAR_FILL}};
    for (const Load& l : loads) EXPECT_EQ(VehicleBubbles::load_color(l.fill), l.color) << l.fill;
}

TEST_F(NetworkPaintersTest, BubblesDrawnAboveVehiclesInTraffic) {
    auto a = stop_at({250.0, 300.0});
    auto b = stop_at({900.0, 300.0});
    TransitLine& line = line_through({a, b}, 0xe53935);
    auto plain = bus_on(line, {400.0, 300.0});
    auto chosen = bus_on(line, {700.0, 300.0});
    auto parked = bus_on(line, {550.0, 300.0}, false);
    // 95 % full; the bar's right end is red.
    const std::int64_t riders = std::llround(0.95 * static_cast<double>(plain->capacity()));
    plain->add_riders(b->id(), b->id(), riders);
    ASSERT_NEAR(plain->fill_ratio(), 0.95, 0.01);
    VehicleBubbles bubbles(*network);
    bubbles.show_line(&line, chosen.get());
    for (const double zoom : {0.5, 2.0}) {
        bubbles.camera_zoom = zoom;
        // Wide enough for both zooms: at 2 it shows x from 350 to 750, which holds the vehicles at
        // 400 and 700.
        const CityViewport view = view_on({550.0, 300.0}, zoom, {800.0, 400.0});
        QImage image = ground(view);
        {
            QPainter p(&image);
            bubbles.paint(p, view);
        }
        // Three vehicles belong to the line, but the parked one gets no bubble.
        EXPECT_EQ(bubbles.painted_bubbles(), 2) << zoom;
        // The offsets added to these two pixels below are the same for both zooms, which is how
        // the test shows that a bubble keeps its size on the screen.
        const QPoint plain_at = pixel_of(view, plain->world_position());
        const QPoint chosen_at = pixel_of(view, chosen->world_position());
        // Panel in the box, in screen pixels whatever the zoom.
        EXPECT_TRUE(
            near_color(image.pixel(plain_at + QPoint(0, -30)), VehicleBubbles::COLOR_PANEL, 12))
            << zoom;
        // Border: line colour, white for the chosen vehicle.
        EXPECT_TRUE(near_color(image.pixel(plain_at + QPoint(-51, -34)), 0xe53935, 12)) << zoom;
        EXPECT_TRUE(near_color(image.pixel(chosen_at + QPoint(-51, -34)), 0xffffff, 12)) << zoom;
        // Four pixels beyond the border the ground is untouched, so the box is no wider than it
        // should be.
        EXPECT_EQ(image.pixel(plain_at + QPoint(-55, -34)), GROUND) << zoom;
        // The pointer reaches down towards the vehicle.
        EXPECT_TRUE(near_color(image.pixel(plain_at + QPoint(0, -11)), 0xe53935, 12)) << zoom;
        // Load bar: red up to 95 % of its width, the bare back beyond.
        EXPECT_TRUE(near_color(image.pixel(plain_at + QPoint(-45 + 80, -25)),
                               VehicleBubbles::COLOR_BAD, 20))
            << zoom;
        // The bar begins 45 pixels left of the vehicle, and its red has to end between 80 and 88
        // pixels along it.
        EXPECT_FALSE(near_color(image.pixel(plain_at + QPoint(-45 + 88, -25)),
                                VehicleBubbles::COLOR_BAD, 40))
            << zoom;
        // A new vehicle is content: the green dot.
        EXPECT_TRUE(
            near_color(image.pixel(chosen_at + QPoint(-41, -41)), VehicleBubbles::COLOR_GOOD, 12))
            << zoom;
        // The parked vehicle has no bubble.
        EXPECT_EQ(image.pixel(pixel_of(view, parked->world_position()) + QPoint(0, -30)), GROUND)
            << zoom;
    }
}

// ---------------------------------------------------------------- a look at the whole

// Writes a scene with depots, a line, the pending line and bubbles to the file
// named by NETWORK_PAINTERS_PNG, for a developer to look at; checks only that it drew.
TEST_F(NetworkPaintersTest, SceneForInspection) {
    // Null unless the variable is set. The scene is drawn in either case, so the painters run
    // through it in ordinary test runs too; just the saving is left out.
    const char* target = std::getenv("NETWORK_PAINTERS_PNG");
    auto garage = depot_at({300.0, 260.0});
    auto tram = depot_at({400.0, 640.0}, DepotKind::TRAM_DEPOT);
    // Without track on its road the tram depot would have no link to draw.
    const_cast<RoadEdge*>(tram->edge)->has_track = true;
    auto building = depot_at({800.0, 340.0});
    building->start_construction(0.0);
    auto west = stop_at({250.0, 300.0});
    auto east = stop_at({900.0, 300.0});
    auto south = stop_at({600.0, 550.0});
    TransitLine& line = line_through({west, east, south}, 0x8e24aa);
    line.set_selected(true);
    for (int i = 0; i < 7; ++i) {
        auto bus = bus_on(line, {0.0, 0.0}, false);
        if (i == 2) bus->status = Bus::REPAIR;
        garage->add_vehicle(bus);
    }
    garage->set_selected(true);
    auto moving = bus_on(line, {480.0, 300.0});
    moving->add_riders(east->id(), east->id(), 60);
    auto other = bus_on(line, {720.0, 300.0});
    // Below 0.5, so this bubble shows the colour for bad satisfaction.
    other->satisfaction = 0.45;
    // Belongs to the garage although it is in traffic, so it adds to the depot's vehicles but not
    // to those in the yard.
    garage->add_vehicle(moving);

    // The line tool has tapped two stops; the depot tool proposes a site.
    auto north = stop_at({600.0, 150.0});
    network->set_pending_stops({west.get(), north.get()}, VehicleType::BUS);
    DepotCandidate site;
    site.depot = std::make_shared<Depot>();
    Lot* lot = lot_near({1000.0, 260.0});
    site.depot->setup(lot, roads().nearest(lot->center, 200.0).point, DepotKind::TRAM_DEPOT,
                      "Main Street");
    site.depot->preview = true;
    network->show_depot_preview(site);

    VehicleBubbles bubbles(*network);
    bubbles.show_line(&line, other.get());
    auto render = [&](const CityViewport& view, double marker_scale = 1.0) {
        QImage image(static_cast<int>(view.size.x), static_cast<int>(view.size.y),
                     QImage::Format_ARGB32);
        image.fill(0xffdcd6c8);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(view.transform());
        // Strokes each road's centreline at its carriageway width, to give depots, stops and links
        // something to lie against.
        for (const auto& edge : roads().edges()) {
            QPolygonF poly;
            for (const Vec2& v : edge->centerline) poly << QPointF(v.x, v.y);
            p.setPen(QPen(QColor(0x9a9a9a), RoadTypes::carriageway_width(edge->road_type),
                          Qt::SolidLine, Qt::FlatCap));
            p.drawPolyline(poly);
        }
        // A new painter for each picture, so its first collection of changes has to report
        // something and no marker scale is carried over.
        NetworkPainter fresh;
        fresh.set_marker_scale(marker_scale);
        std::vector<Rect2> changes;
        fresh.collect_changes(*network, 360.0, changes);
        EXPECT_FALSE(changes.empty());
        fresh.draw(p, Rect2{{-1e6, -1e6}, {2e6, 2e6}});
        // The network was drawn in map coordinates. The preview and the bubbles are handed the
        // view and start from an untransformed painter.
        p.resetTransform();
        fresh.paint_preview(p, view, *network, 360.0);
        bubbles.camera_zoom = view.zoom;
        bubbles.paint(p, view);
        p.end();
        return image;
    };
    const QImage whole = render(CityViewport{1.0, {0.0, 0.0}, {1200.0, 800.0}, 1.0});
    // Read before the next picture, whose painting would replace the number. The two are the
    // moving vehicles; the seven in the yard have none.
    EXPECT_EQ(bubbles.painted_bubbles(), 2);
    const QImage close = render(view_on({420.0, 300.0}, 3.0, {900.0, 640.0}));
    const QImage tram_close = render(view_on(tram->lot->center, 4.0, {900.0, 640.0}));
    const QImage garage_close = render(view_on(garage->lot->center, 6.0, {600.0, 400.0}), 0.5);
    // The close views add their endings to the given name, so out.png is joined by
    // out.png.close.png and two more. QImage takes the format from the ending, so the name given
    // should end in one it knows.
    if (target) {
        EXPECT_TRUE(whole.save(QString::fromUtf8(target)));
        EXPECT_TRUE(close.save(QString::fromUtf8(target) + ".close.png"));
        EXPECT_TRUE(tram_close.save(QString::fromUtf8(target) + ".tram.png"));
        EXPECT_TRUE(garage_close.save(QString::fromUtf8(target) + ".garage.png"));
    }
}

}  // namespace
