/*
 * Checks how a VehicleLayer draws traffic by painting it into an off-screen QImage and comparing
 * single pixels with expected colours. A Scene builds roads, runs a simulation over them and sets
 * up the layer; bodies are added to it at chosen distances, and a Shot then paints the layer once
 * with a chosen map point in the centre. Tests name the points to look at in a body's own frame,
 * on_body turns them into map points, and Shot::at reads the pixel there. The picture is made in
 * Shot's constructor, so any change to a vehicle or its owner must come before the Shot is built.
 * The static helpers of the layer (dot counts, fill, lightening, poses) are tested directly with
 * numbers, and the last tests cover signal lamps and painting in bands.
 */
#include "view/vehicle_layer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "traffic/support/traffic_fixtures.h"
#include "traffic/vehicle_owner.h"
#include "view/band_painter.h"

namespace {

// Stands in for a transit vehicle: liveries, line colour and load as set.
class TestOwner : public VehicleOwner {
public:
    // The fields are public so that a test can change them between two shots; the layer reads them
    // through the overrides below while it paints.
    std::uint32_t body = 0x8e24aa;
    std::uint32_t roof = 0xce93d8;
    std::uint32_t line = 0x00e676;
    std::int64_t passengers = 0;
    // With 40 places and the eight dots of a solo bus there are 16 half dots, so one half stands
    // for 2.5 passengers.
    std::int64_t places = 40;

    std::uint32_t body_color() const override { return body; }
    std::uint32_t roof_color() const override { return roof; }
    std::uint32_t line_color() const override { return line; }
    std::int64_t passenger_count() const override { return passengers; }
    std::int64_t capacity() const override { return places; }
};

// Plain grey fills the image before painting, so a pixel that still has this value was touched by
// no shape.
constexpr std::uint32_t GROUND = 0x808080;

// A road graph with a traffic simulation over it and bodies that the test owns.
struct Scene {
    // Declared before the simulation and the layer because members are destroyed in reverse order:
    // the roads must outlive both, which are set up on them.
    std::unique_ptr<RoadNetwork> network;
    TrafficSim sim;
    std::vector<std::unique_ptr<Vehicle>> bodies;  // destroyed first: each leaves the simulation
    VehicleLayer layer;

    // The simulation is set up first, since the layer's setup takes it as an argument.
    explicit Scene(std::unique_ptr<RoadNetwork> roads) : network(std::move(roads)) {
        sim.setup(*network);
        layer.setup(sim, *network);
    }
    // Clearing here runs before any member is destroyed, so the bodies go while the simulation,
    // the layer and the roads are all still alive.
    ~Scene() { bodies.clear(); }

    // Places a body with its front `distance` along the one lane of its route. A refused placement
    // fails the test but still returns the body. The reference stays good when more bodies are
    // added, because the vector moves only the pointers when it grows.
    Vehicle& add(Vehicle::Kind kind, Lane* lane, double distance, VehicleOwner* owner = nullptr) {
        bodies.push_back(make_body(kind, lane_route(*network, {lane}), kind != Vehicle::CAR));
        Vehicle& body = *bodies.back();
        body.owner = owner;
        // A fixed paint gives the tests a car colour that they can compare with.
        if (kind == Vehicle::CAR) body.color = 0x16a085;
        EXPECT_TRUE(sim.add_vehicle_at(body, 0, distance));
        return body;
    }
    Lane* east_lane(int edge = 0) const { return network->edge(edge)->lanes_forward.back(); }
};

// A picture of the layer with `look_at` in the middle of the image.
struct Shot {
    double zoom = 6.0;
    Vec2 offset;
    QImage image{640, 640, QImage::Format_ARGB32_Premultiplied};

    // Paints at once and keeps only the finished image, so later changes to the scene show up only
    // in a new Shot.
    Shot(VehicleLayer& layer, Vec2 look_at, double at_zoom = 6.0, double sim_seconds = 0.0)
        : zoom(at_zoom) {
        // Solves screen = map * zoom + offset for the offset that puts look_at at (320, 320). For
        // look_at (100, 100) at zoom 1 it is (220, 220), and the image covers the map from -220 to
        // 420 on both axes.
        offset = Vec2{320.0, 320.0} - look_at * zoom;
        image.fill(QColor::fromRgb(GROUND));
        QPainter painter(&image);
        layer.paint(painter, zoom, offset, sim_seconds);
    }
    // The point must fall inside the image: at zoom 10 that is 32 map pixels to each side of
    // look_at, at zoom 6 about 53.
    std::uint32_t at(Vec2 map_point) const {
        const Vec2 s = map_point * zoom + offset;
        // Floor finds the pixel that holds the point; a bare cast would round towards zero and
        // pull -0.5 into pixel 0. The mask drops the alpha byte, so that the result compares with
        // a plain 0xRRGGBB value.
        return image
                   .pixelColor(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)))
                   .rgb() &
               0xffffffu;
    }
};

// Whether two colours are equal but for rounding at anti-aliased edges.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
    // Channels are compared one by one, so a carry between them cannot hide or fake a difference:
    // 0x808080 is near 0x838083, but not 0x848080.
    for (int shift : {0, 8, 16}) {
        // The casts to int come before the subtraction, because an unsigned difference would wrap
        // round when b's channel is the larger.
        if (std::abs(static_cast<int>((a >> shift) & 0xff) -
                     static_cast<int>((b >> shift) & 0xff)) > tolerance) {
            return false;
        }
    }
    return true;
}

// Allows 3 levels per channel, so Not(IsColor(...)) holds only when some channel is more than 3
// away. The colour is printed in hex on failure, to read like the constants in the tests.
MATCHER_P(IsColor, rgb, "") {
    *result_listener << "colour " << std::hex << arg;
    return near(arg, rgb);
}

// A point of a body's own frame (x forward, y right) on a straight lane.
Vec2 on_body(const Vehicle& body, double behind_front, double x, double y) {
    // world_position is the front of the body, so behind_front first steps back to the origin of
    // the frame: 17 for the middle of a 34-long bus, 7.5 for a car. It steps along the heading and
    // not along the route, which is why it holds on straight lanes only.
    const Vec2 f = body.heading;
    return body.world_position - f * behind_front + f * x + f.orthogonal() * y;
}

// The second argument tells whether the stretch is the first of its body. The first segment starts
// its dots 6.5 behind its front and later ones 2.0 behind theirs, so equal segments of 19.67 take
// 4 dots and 5 dots.
TEST(VehicleLayerFiguresTest, DotSlotsPerLength) {
    struct Case {
        double length;
        bool first;
        int dots;
    };
    const Case cases[] = {
        {34.0, true, 8},              // a solo bus
        {62.0 / 3.0 - 1.0, true, 4},  // the segments of a 62-long three-segment tram
        {62.0 / 3.0 - 1.0, false, 5},
        {8.0, true, 1},
        {3.0, true, 1},  // too short for any row still shows one dot
        {11.7, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(VehicleLayer::dot_slots(c.length, c.first), c.dots);
    }
}

TEST(VehicleLayerFiguresTest, FillInHalfDots) {
    struct Case {
        std::int64_t passengers, capacity;
        int dots, fill;
    };
    const Case cases[] = {
        {1, 40, 8, 1},    // any rider shows half a dot
        {40, 40, 8, 16},  // full: every dot full
        {20, 40, 8, 8},
        {9, 40, 8, 3},
        {0, 40, 8, 0},
        {-3, 40, 8, 0},
        {5, 0, 8, 0},  // no places: nothing to show
        {5, -2, 8, 0},
        {400, 40, 8, 16},  // overfull stays at full
        {std::int64_t{1} << 62, std::int64_t{1} << 62, 14, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passengers << "/" << c.capacity);
        TestOwner owner;
        owner.passengers = c.passengers;
        owner.places = c.capacity;
        EXPECT_EQ(VehicleLayer::dot_fill(&owner, c.dots), c.fill);
    }
    // A body without an owner counts as empty.
    EXPECT_EQ(VehicleLayer::dot_fill(nullptr, 8), 0);
}

// Each channel moves the given share of its way to 255 and is rounded to the nearest level: 0x1f
// is 31, and 31 + 0.2 * 224 = 75.8 becomes 76, or 0x4c. White has no way left to go and stays as
// it is.
TEST(VehicleLayerFiguresTest, Lightening) {
    EXPECT_EQ(VehicleLayer::lightened(0x000000, 0.2), 0x333333u);
    EXPECT_EQ(VehicleLayer::lightened(0xffffff, 0.2), 0xffffffu);
    EXPECT_EQ(VehicleLayer::lightened(0x1f2937, 0.2), 0x4c545fu);
}

TEST(VehicleLayerPoseTest, StretchAlongTheRouteAndItsDirection) {
    Scene scene(straight_street(400.0));
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(), 200.0);
    // The two distances are measured back from the front, so 0 to 34 spans the whole bus and its
    // centre lies 17 behind world_position.
    const VehicleLayer::Pose pose = VehicleLayer::pose_between(bus, 0.0, bus.length);
    EXPECT_NEAR(pose.centre.x, bus.world_position.x - 17.0, 1e-6);
    EXPECT_NEAR(pose.centre.y, bus.world_position.y, 1e-6);
    EXPECT_NEAR(pose.forward.x, 1.0, 1e-9);
    EXPECT_NEAR(pose.forward.y, 0.0, 1e-9);
}

TEST(VehicleLayerPoseTest, EndsTooCloseTogetherFollowTheHeading) {
    Scene scene(straight_street(400.0));
    // At the very start of a route that does not loop, every point behind
    // the front is the route's first point, 0.4 pixels back.
    Vehicle& car = scene.add(Vehicle::CAR, scene.east_lane(), 0.4);
    // Turned away from the eastward route on purpose, so that the result shows which of the two
    // gave the direction.
    car.heading = {0.0, -1.0};
    const VehicleLayer::Pose pose = VehicleLayer::pose_between(car, 0.0, car.length);
    EXPECT_NEAR(pose.forward.x, 0.0, 1e-9);
    EXPECT_NEAR(pose.forward.y, -1.0, 1e-9);
    // 0.6 apart is enough for a direction of its own.
    car.distance = 0.6;
    car.update_pose();
    // Set again after update_pose, so that a forward of (1, 0) can only have come from the two
    // points on the route.
    car.heading = {0.0, -1.0};
    EXPECT_NEAR(VehicleLayer::pose_between(car, 0.0, car.length).forward.x, 1.0, 1e-9);
}

TEST(VehicleLayerPaintTest, NothingBeforeSetup) {
    VehicleLayer layer;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgb(GROUND));
    // Taken before the painter opens. QImage shares its pixels until one copy is written to, so
    // this one keeps the untouched picture.
    const QImage before = image;
    QPainter painter(&image);
    layer.paint(painter, 1.0, {}, 0.0);
    // Ends the painting before the image is compared.
    painter.end();
    EXPECT_EQ(image, before);
    EXPECT_EQ(layer.painted_bodies(), 0);
}

TEST(VehicleLayerPaintTest, CarShowsItsPaintAndWindows) {
    Scene scene(straight_street(400.0));
    Vehicle& car = scene.add(Vehicle::CAR, scene.east_lane(), 200.0);
    const Shot shot(scene.layer, car.world_position);
    // The car drives east and y grows downwards in the image, so its right side is the lower one;
    // positive y in the frame looks there.
    EXPECT_THAT(shot.at(on_body(car, 7.5, 0.0, 0.0)), IsColor(0x16a085u));
    EXPECT_THAT(shot.at(on_body(car, 7.5, 0.0, -3.0)), IsColor(0x16a085u));
    EXPECT_THAT(shot.at(on_body(car, 7.5, 3.0, 0.0)), IsColor(VehicleLayer::WINDOW));  // windscreen
    // The rear window is a lighter shade of the windscreen's colour, which tells the two ends of a
    // car apart.
    EXPECT_THAT(shot.at(on_body(car, 7.5, -5.0, 0.0)),
                IsColor(VehicleLayer::lightened(VehicleLayer::WINDOW, 0.2)));
    // The shadow falls down and to the right, never up and to the left.
    EXPECT_NE(shot.at(on_body(car, 7.5, 0.0, 4.2)), GROUND);
    // The same distance from the middle as the shadow point above, but on the other side, where
    // the ground must show.
    EXPECT_THAT(shot.at(on_body(car, 7.5, 0.0, -4.2)), IsColor(GROUND));
    EXPECT_THAT(shot.at(on_body(car, 7.5, 0.0, 9.0)), IsColor(GROUND));
    EXPECT_EQ(scene.layer.painted_bodies(), 1);
}

TEST(VehicleLayerPaintTest, TransitLiveryFromTheOwnerOrTheType) {
    // The roads lie 200 apart and a shot at zoom 6 reaches about 53 to each side, so neither body
    // can appear in the other's picture.
    Scene scene(build_network({sampled_road({{0, 100}, {400, 100}}, RoadTypes::STREET, "A"),
                               sampled_road({{0, 300}, {400, 300}}, RoadTypes::STREET, "B")}));
    TestOwner owner;
    Vehicle& own = scene.add(Vehicle::BUS, scene.east_lane(0), 200.0, &owner);
    Vehicle& plain = scene.add(Vehicle::TROLLEY, scene.east_lane(1), 200.0);
    {
        const Shot shot(scene.layer, on_body(own, 17.0, 0.0, 0.0));
        // The three points hit the side strip of the body, the roof beside the dots and the front
        // window.
        EXPECT_THAT(shot.at(on_body(own, 17.0, 0.0, 4.2)), IsColor(owner.body));
        EXPECT_THAT(shot.at(on_body(own, 17.0, 0.0, -2.6)), IsColor(owner.roof));
        EXPECT_THAT(shot.at(on_body(own, 17.0, 13.8, 0.0)), IsColor(VehicleLayer::WINDOW));
    }
    {
        const Shot shot(scene.layer, on_body(plain, 17.0, 0.0, 0.0));
        // With no owner the colours come from tables indexed by vehicle type: a trolley reads
        // entry 1, a bus entry 0.
        EXPECT_THAT(shot.at(on_body(plain, 17.0, 0.0, 4.2)),
                    IsColor(VehicleLayer::DEFAULT_BODY_COLORS[1]));
        EXPECT_THAT(shot.at(on_body(plain, 17.0, 0.0, -2.6)),
                    IsColor(VehicleLayer::DEFAULT_ROOF_COLORS[1]));
    }
}

TEST(VehicleLayerPaintTest, PassengerDotsFillFromTheFront) {
    Scene scene(straight_street(400.0));
    TestOwner owner;
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(), 200.0, &owner);
    // Centre of dot k, measured forward from the middle of the bus: half the length, less the 6.5
    // kept free at the front, so dot 0 is at 10.5.
    const auto dot = [&](int k) { return 17.0 - 6.5 - VehicleLayer::DOT_SPACING * k; };

    owner.passengers = 1;  // of 40: half a dot
    {
        const Shot shot(scene.layer, on_body(bus, 17.0, 0.0, 0.0), 10.0);
        // One rider fills the front half only. A third of a pixel ahead of the centre is the line
        // colour, the same step behind it is the dark inside, and 1.0 out is the ring, which has
        // the line colour however full the dot is.
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(0) + 0.35, 0.0)), IsColor(owner.line));
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(0) - 0.35, 0.0)),
                    IsColor(VehicleLayer::LINE_MARK_OUTLINE));
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(0) - 1.0, 0.0)),
                    IsColor(owner.line));  // the ring
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(1), 0.0)),
                    IsColor(VehicleLayer::LINE_MARK_OUTLINE));
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(1) + 1.0, 0.0)), IsColor(owner.line));
        // Beyond the ring a dark outline sets the dot off from the roof.
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(1), 1.75)),
                    IsColor(VehicleLayer::LINE_MARK_OUTLINE));
    }
    owner.passengers = 40;  // full: all eight dots full
    {
        const Shot shot(scene.layer, on_body(bus, 17.0, 0.0, 0.0), 10.0);
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(k), 0.0)), IsColor(owner.line));
        }
        // The place of a ninth dot must stay without one, as 34 pixels take eight.
        EXPECT_THAT(shot.at(on_body(bus, 17.0, dot(8), 0.0)), testing::Not(IsColor(owner.line)));
    }
}

TEST(VehicleLayerPaintTest, HighDensityViewKeepsBodiesAndDotsInPlace) {
    Scene scene(straight_street(400.0));
    TestOwner owner;
    owner.passengers = 40;
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(), 200.0, &owner);
    const Vec2 centre = on_body(bus, 17.0, 0.0, 0.0);
    const Vec2 first_dot = on_body(bus, 17.0, 10.5, 0.0);
    // The same device pixels per map pixel as a plain view at zoom 10, so the
    // dot pictures made for one must not be laid on the other unscaled.
    const Shot plain(scene.layer, centre, 10.0);
    EXPECT_THAT(plain.at(first_dot), IsColor(owner.line));
    QImage dense(640, 640, QImage::Format_ARGB32_Premultiplied);
    // The image has 640 device pixels but only 320 view pixels a side, and zoom 5 at ratio 2 gives
    // 10 device pixels per map pixel.
    dense.setDevicePixelRatio(2.0);
    dense.fill(QColor::fromRgb(GROUND));
    const double zoom = 5.0;
    // 160 is the middle in view pixels, the unit in which paint takes its zoom and offset.
    const Vec2 offset = Vec2{160.0, 160.0} - centre * zoom;  // view pixels
    {
        QPainter painter(&dense);
        scene.layer.paint(painter, zoom, offset, 0.0);
    }
    const auto at = [&](Vec2 map_point) {
        // pixelColor counts device pixels, so the view position is doubled before the lookup.
        const Vec2 device = (map_point * zoom + offset) * 2.0;
        return dense
                   .pixelColor(static_cast<int>(std::floor(device.x)),
                               static_cast<int>(std::floor(device.y)))
                   .rgb() &
               0xffffffu;
    };
    EXPECT_THAT(at(first_dot), IsColor(owner.line));
    EXPECT_THAT(at(first_dot + Vec2{0.0, 1.7}), IsColor(VehicleLayer::LINE_MARK_OUTLINE));
    EXPECT_THAT(at(on_body(bus, 17.0, 0.0, 4.2)), IsColor(owner.body));
    EXPECT_THAT(at(on_body(bus, 17.0, 0.0, 9.0)), IsColor(GROUND));
}

TEST(VehicleLayerPaintTest, BodyWithoutOwnerShowsWhiteEmptyDots) {
    Scene scene(straight_street(400.0));
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(), 200.0);
    const Shot shot(scene.layer, on_body(bus, 17.0, 0.0, 0.0), 10.0);
    // White takes the place of the line colour in the ring, and the centre stays dark because no
    // owner means no passengers.
    EXPECT_THAT(shot.at(on_body(bus, 17.0, 10.5 + 1.0, 0.0)), IsColor(0xffffffu));
    EXPECT_THAT(shot.at(on_body(bus, 17.0, 10.5, 0.0)), IsColor(VehicleLayer::LINE_MARK_OUTLINE));
}

TEST(VehicleLayerPaintTest, TrolleyPolesReachBehindTheBody) {
    Scene scene(build_network({sampled_road({{0, 100}, {400, 100}}, RoadTypes::STREET, "A"),
                               sampled_road({{0, 300}, {400, 300}}, RoadTypes::STREET, "B")}));
    Vehicle& trolley = scene.add(Vehicle::TROLLEY, scene.east_lane(0), 200.0);
    // The bus is the control: the same points behind it must show bare ground.
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(1), 200.0);
    // Poles run from (-3.4, -+2.2) to (-26, -+2.8); 5 pixels behind the rear they stand at
    // about 2.69.
    for (const double side : {-1.0, 1.0}) {
        {
            const Shot shot(scene.layer, on_body(trolley, 17.0, 0.0, 0.0));
            EXPECT_THAT(shot.at(on_body(trolley, 17.0, -22.0, side * 2.69)),
                        IsColor(VehicleLayer::POLE_COLOR));
        }
        {
            const Shot shot(scene.layer, on_body(bus, 17.0, 0.0, 0.0));
            EXPECT_THAT(shot.at(on_body(bus, 17.0, -22.0, side * 2.69)), IsColor(GROUND));
        }
    }
}

// A tram of the given segments, 62 long, drawn articulated.
struct TramCase {
    // The length of 62 is shared equally among the segments.
    int segments;
    bool loop;
};

class ArticulatedTest : public testing::TestWithParam<TramCase> {};

TEST_P(ArticulatedTest, PantographOnAMiddleSecondSegmentAndRearWindowOnLoops) {
    const TramCase c = GetParam();
    Scene scene(straight_street(500.0));
    TestOwner owner;
    Vehicle& tram = scene.add(Vehicle::TRAM, scene.east_lane(), 300.0, &owner);
    tram.length = 62.0;
    tram.segments = c.segments;
    tram.loop = c.loop;
    const double s = 62.0 / c.segments;
    // Half the drawn length of a segment, as 1 pixel of each share is left as a gap. Three
    // segments give s = 20.67 and hs = 9.83.
    const double hs = (s - 1.0) / 2.0;
    // Looks at the middle of the tram, 31 behind its front; the lane runs east, so that is a step
    // in x alone.
    const Shot shot(scene.layer, tram.world_position - Vec2{31.0, 0.0}, 5.0);

    const double second = 1.5 * s;  // the second segment's middle, behind the front
    // With two segments the second is also the last, and it carries no pantograph, so the roof
    // shows at the same points.
    const bool pantograph = c.segments > 2;
    EXPECT_THAT(shot.at(on_body(tram, second, 2.2, 2.2)),
                IsColor(pantograph ? VehicleLayer::POLE_COLOR : owner.roof));
    EXPECT_THAT(shot.at(on_body(tram, second, -2.2, 2.2)),
                IsColor(pantograph ? VehicleLayer::POLE_COLOR : owner.roof));

    // Middle of the last segment behind the front: 2.5 * 20.67 = 51.67 for three segments.
    const double last = (c.segments - 0.5) * s;
    const std::uint32_t rear =
        c.loop ? VehicleLayer::lightened(VehicleLayer::WINDOW, 0.2) : owner.roof;
    // The point is 2.25 ahead of the tram's rear end. Only a tram marked as a loop has the lighter
    // rear window there; otherwise the roof goes on.
    EXPECT_THAT(shot.at(on_body(tram, last, -hs + 2.25, 2.9)), IsColor(rear));
    // A gap between the segments shows what lies below.
    EXPECT_THAT(shot.at(on_body(tram, s, 0.0, -4.6)), testing::Not(IsColor(owner.body)));
    // Segments end 0.5 short of each multiple of s and start 0.5 after it, so s is the middle of
    // the gap and s + 1.0 is already half a pixel inside the second segment.
    EXPECT_THAT(shot.at(on_body(tram, s + 1.0, 0.0, -4.6)), IsColor(owner.body));
}

// Three segments are tried with and without the loop to compare the rear; two check the missing
// pantograph, and four that it stays on the second segment and does not move with the count.
INSTANTIATE_TEST_SUITE_P(Trams, ArticulatedTest,
                         testing::Values(TramCase{3, true}, TramCase{3, false}, TramCase{2, true},
                                         TramCase{4, true}));

TEST(VehicleLayerPaintTest, ArticulatedDotsCountOverTheWholeBody) {
    Scene scene(straight_street(500.0));
    TestOwner owner;
    // One place per dot makes each passenger exactly one full dot, so the fill is easy to count
    // across the segments.
    owner.places = 14;  // a 62-long three-segment tram has 4 + 5 + 5 dots
    Vehicle& tram = scene.add(Vehicle::TRAM, scene.east_lane(), 300.0, &owner);
    tram.length = 62.0;
    tram.segments = 3;
    const double s = 62.0 / 3.0;
    const double hs = (s - 1.0) / 2.0;
    // Dot k of segment i, as a distance behind the front.
    const auto dot = [&](int segment, int k) {
        // The first segment keeps 6.5 free at its front and the others 2.0, measured from the
        // segment's own middle.
        const double start = segment == 0 ? hs - 6.5 : hs - 2.0;
        // The middle of the segment behind the tram's front, less how far ahead of it the dot
        // sits. Dot 0 of segment 1 is at 31 - 7.83 = 23.17.
        return (segment + 0.5) * s - (start - VehicleLayer::DOT_SPACING * k);
    };
    owner.passengers = 5;  // ten halves: the first segment's four and one of the second
    const Shot shot(scene.layer, tram.world_position - Vec2{31.0, 0.0}, 8.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_THAT(shot.at(on_body(tram, dot(0, k), 0.0, 0.0)), IsColor(owner.line));
    // The fill runs on over the gap: it is worked out once for all 14 dots and not anew for each
    // segment.
    EXPECT_THAT(shot.at(on_body(tram, dot(1, 0), 0.0, 0.0)), IsColor(owner.line));
    EXPECT_THAT(shot.at(on_body(tram, dot(1, 1), 0.0, 0.0)),
                IsColor(VehicleLayer::LINE_MARK_OUTLINE));
    EXPECT_THAT(shot.at(on_body(tram, dot(2, 0), 0.0, 0.0)),
                IsColor(VehicleLayer::LINE_MARK_OUTLINE));
}

TEST(VehicleLayerPaintTest, TransitBodiesLieOverCars) {
    Scene scene(straight_street(400.0));
    // The car enters the list after the bus and still goes below it.
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(), 200.0);
    // The bus reaches from 200 back to 166, so a car with its front at 190 lies under it in the
    // same lane.
    Vehicle& car = scene.add(Vehicle::CAR, scene.east_lane(), 190.0);
    const Shot shot(scene.layer, car.world_position, 10.0);
    // On the car this point would show its own paint, so the bus's body colour here proves which
    // of them was painted last.
    EXPECT_THAT(shot.at(on_body(car, 7.5, 0.0, 3.2)),
                IsColor(VehicleLayer::DEFAULT_BODY_COLORS[0]));
    (void)bus;
}

// False puts the bus on the road to the east, true on the one to the south, where a mark that
// turned with the body would lie on its side.
class HazardTest : public testing::TestWithParam<bool> {};

TEST_P(HazardTest, BrokenBodyShowsAnUprightMark) {
    const bool southward = GetParam();
    Scene scene(build_network({sampled_road({{0, 200}, {400, 200}}, RoadTypes::STREET, "East"),
                               sampled_road({{600, 0}, {600, 400}}, RoadTypes::STREET, "South")}));
    Vehicle& bus = scene.add(Vehicle::BUS, scene.east_lane(southward ? 1 : 0), 200.0);
    bus.broken = true;
    // From the middle of the body the mark stands 14 map pixels straight up the image, whichever
    // way the bus is heading.
    const Vec2 mark = bus.world_position - bus.heading * 17.0 + Vec2{0.0, -14.0};
    const Shot shot(scene.layer, mark, 6.0);
    for (const double side : {-3.0, 3.0}) {
        EXPECT_THAT(shot.at(mark + Vec2{side, 0.0}), IsColor(VehicleLayer::HAZARD));
        // The lower corners are at 6.6 to either side and 6.2 below the mark's centre. Finding the
        // rim there on both headings shows that the base stays level.
        EXPECT_THAT(shot.at(mark + Vec2{side * 2.2, 6.2}),
                    IsColor(0x1a1a1au));  // the dark rim at the base
    }
    EXPECT_THAT(shot.at(mark + Vec2{0.0, 4.5}), IsColor(0x000000u));
    EXPECT_THAT(shot.at(mark + Vec2{0.0, -1.0}), IsColor(0x000000u));
    EXPECT_THAT(shot.at(mark + Vec2{0.0, -10.0}), testing::Not(IsColor(VehicleLayer::HAZARD)));

    bus.broken = false;
    // A second picture is needed, because the first was finished while the bus was still broken.
    const Shot fixed(scene.layer, mark, 6.0);
    EXPECT_THAT(fixed.at(mark + Vec2{3.0, 0.0}), testing::Not(IsColor(VehicleLayer::HAZARD)));
}

INSTANTIATE_TEST_SUITE_P(Headings, HazardTest, testing::Bool());

TEST(VehicleLayerPaintTest, BodiesOutOfViewAreSkipped) {
    Scene scene(straight_street(2000.0));
    scene.add(Vehicle::CAR, scene.east_lane(), 100.0);
    Vehicle& far = scene.add(Vehicle::BUS, scene.east_lane(), 1900.0);
    // A hazard mark must not bring a body back into the count when the body is out of view.
    far.broken = true;
    // At zoom 1 the picture covers x from -220 to 420, so the car at 100 is in it and the bus at
    // 1900 is not.
    const Shot shot(scene.layer, {100.0, 100.0}, 1.0);
    EXPECT_EQ(scene.layer.painted_bodies(), 1);
}

// --- signal heads --------------------------------------------------------------

const VehicleLayer::SignalHead* head_near(const VehicleLayer& layer, Vec2 point,
                                          double within = 1.0) {
    // Returns the first head within the distance, or null when there is none, so callers assert on
    // the result before they use it.
    for (const auto& head : layer.signal_heads()) {
        if (head.point.distance_to(point) <= within) return &head;
    }
    return nullptr;
}

TEST(VehicleLayerSignalTest, HeadsStandRightOfEachCurbLaneEnd) {
    Scene scene(signalled_crossing());
    const RoadNode* junction = nullptr;
    for (const auto& node : scene.network->nodes()) {
        if (node->traffic_signal) junction = node.get();
    }
    // Asserted and not just expected, since the lines below read through the pointer.
    ASSERT_NE(junction, nullptr);
    ASSERT_EQ(scene.layer.signal_heads().size(), junction->approach_groups.size());
    ASSERT_EQ(scene.layer.signal_heads().size(), 4u);
    // Streets have one lane each way, 5.5 off the centre line; the head stands 9.5 further out.
    const double r = junction->radius;
    // The crossing is centred on (200, 200). Eastbound traffic keeps 5.5 south of the centre line
    // and the head stands 9.5 further, at y = 215; for southbound traffic the right side is west,
    // which gives x = 185.
    const VehicleLayer::SignalHead* from_west = head_near(scene.layer, {200.0 - r, 215.0}, 1.5);
    const VehicleLayer::SignalHead* from_north = head_near(scene.layer, {185.0, 200.0 - r}, 1.5);
    ASSERT_NE(from_west, nullptr);
    ASSERT_NE(from_north, nullptr);
    // Crossing directions belong to different signal groups.
    EXPECT_NE(from_west->group, from_north->group);
    // Heads must keep the order of the approach groups, as they are matched here by index.
    for (std::size_t i = 0; i < junction->approach_groups.size(); ++i) {
        EXPECT_EQ(scene.layer.signal_heads()[i].group, junction->approach_groups[i].second);
        EXPECT_EQ(scene.layer.signal_heads()[i].node, junction);
    }
}

TEST(VehicleLayerSignalTest, LampShowsRedGreenAndYellow) {
    Scene scene(signalled_crossing());
    const VehicleLayer::SignalHead* head = nullptr;
    for (const auto& h : scene.layer.signal_heads()) {
        if (h.group == 0) head = &h;
    }
    ASSERT_NE(head, nullptr);
    const double offset = head->node->traffic_signal->offset;
    const double cycle = TrafficSignal::cycle_length();
    const auto at_phase = [&](double phase) {
        // Gives the simulation time at which this signal, shifted by its own offset, stands at
        // `phase`. The ten extra cycles keep the value positive, because fmod takes the sign of
        // its first argument and would otherwise return a negative time.
        return std::fmod(phase - offset + 10.0 * cycle, cycle);
    };
    struct Case {
        double phase;
        std::uint32_t lamp;
    };
    // Phases for group 0, the one picked above: still green at 1.0, yellow at 3.2, and red by 3.8.
    const Case cases[] = {
        {1.0, VehicleLayer::SIGNAL_GREEN},
        {3.2, VehicleLayer::SIGNAL_YELLOW},
        {3.8, VehicleLayer::SIGNAL_RED},
        {5.0, VehicleLayer::SIGNAL_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        const Shot shot(scene.layer, head->point, 6.0, at_phase(c.phase));
        EXPECT_THAT(shot.at(head->point), IsColor(c.lamp));
        // Three map pixels to the side of the lamp the dark housing shows, whatever the light.
        EXPECT_THAT(shot.at(head->point + Vec2{3.0, 0.0}), IsColor(0x1a1a1au));
    }
}

// The largest difference of a colour channel between two pictures.
int levels_apart(const QImage& a, const QImage& b) {
    // Zero means that the colours are equal everywhere; alpha is not compared. The loops take
    // their bounds from a, so b must have the same size.
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

// On the map the shapes are played on several bands of the screen at once;
// every pixel must be the one a single painter gives, at ratio 1 and 2.
TEST(VehicleLayerPaintTest, BandsPaintTheBodiesAsOnePainterDoes) {
    Scene scene(signalled_crossing());
    TestOwner owner;
    // 13 of 40 fills 5 of the 16 half dots, so the pictures hold full, half and empty dots.
    owner.passengers = 13;
    for (int edge = 0; edge < 4; ++edge) {
        scene.add(Vehicle::CAR, scene.east_lane(edge), 30.0);
        // Buses go on edges 0 and 2 and trolleys on 1 and 3, so poles are drawn along with plain
        // bodies, and the broken one on edge 1 adds a hazard mark.
        Vehicle& bus = scene.add(edge % 2 ? Vehicle::TROLLEY : Vehicle::BUS, scene.east_lane(edge),
                                 90.0, &owner);
        bus.broken = edge == 1;
        scene.add(Vehicle::CAR, scene.east_lane(edge), 150.0);
    }
    BandPainter bands(2);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto shot = [&](BandPainter* with) {
            QImage image(static_cast<int>(1000 * ratio), static_cast<int>(1000 * ratio),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor::fromRgb(GROUND));
            QPainter painter(&image);
            // At zoom 2.5 the view is 400 map pixels wide. The fractional offset keeps shapes from
            // lining up with whole pixels, which puts soft edges into the comparison.
            scene.layer.paint(painter, 2.5, {-1.3, -0.6}, 0.0, with);
            return image;
        };
        const QImage alone = shot(nullptr);
        const QImage shared = shot(&bands);
        // Without this check the test could pass with a single band, which would compare one
        // painter with itself.
        EXPECT_GT(bands.last_bands(), 1);
        // Four edges with three bodies each. The count comes from the banded paint, the last one
        // made, so a body that crosses a band's edge must count once.
        EXPECT_EQ(scene.layer.painted_bodies(), 12);
        // A band's painter holds the same transform shifted by whole rows,
        // which may round a soft edge by a 64th of a pixel: a few levels of
        // its cover, never a shape out of place.
        EXPECT_LE(levels_apart(shared, alone), 4);
    }
}

}  // namespace
