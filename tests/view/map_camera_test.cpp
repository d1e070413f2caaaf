/*
 * Feeds synthetic pointer events to MapCamera and checks the position, zoom and signals that
 * result. The expected numbers rest on one mapping, world = position + (screen - half the view) /
 * zoom, so at zoom 1 a finger going 100 px right takes the position 100 to the left. A press can
 * turn into a tap, a pan, an item drag or a pinch, depending on how far it went, what the item
 * filter said and how many pointers are down. The camera remembers presses from one event to the
 * next, so the order of the events within a test matters.
 */
#include "view/map_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Serves both as bad input and as the coordinate the camera reports when an item drag ends without
// a drop.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int MOUSE = MapCamera::MOUSE_POINTER_INDEX;

PointerEvent touch(PointerKind kind, int pointer, Vec2 at) {
    return PointerEvent::touch(kind, pointer, at);
}

// The button defaults to LEFT, so a MOVE built without one means a move with the left button held;
// a hover has to pass NONE.
PointerEvent mouse(PointerKind kind, Vec2 at, PointerButton button = PointerButton::LEFT) {
    PointerEvent e;
    e.kind = kind;
    e.pointer = MOUSE;
    e.position = at;
    e.button = button;
    return e;
}

// For events that belong to no single pointer, such as wheel, pinch, cancel and focus loss. The
// pointer index and button keep the defaults of PointerEvent.
PointerEvent of_kind(PointerKind kind, Vec2 at = {}) {
    PointerEvent e;
    e.kind = kind;
    e.position = at;
    return e;
}

void expect_near(Vec2 actual, Vec2 expected, double eps = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// A camera over a 2000 x 1000 world, an 800 x 600 view, centred at (1000, 500), zoom 1.
class MapCameraTest : public ::testing::Test {
protected:
    // Taps and drops are recorded in map coordinates, as the signals deliver them. Tests that call
    // setup() again keep these connections and the view size.
    void SetUp() override {
        camera.set_view_size({800, 600});
        camera.setup(WORLD, {1000, 500}, 1.0);
        taps_conn = camera.tapped.connect([this](Vec2 p) { taps.push_back(p); });
        drops_conn = camera.item_drag_ended.connect([this](Vec2 p) { drops.push_back(p); });
    }

    void send(const PointerEvent& e) { camera.handle_map_input(e); }

    // A one-finger press, moves through `path` and release at its last point.
    void stroke(int pointer, Vec2 start, const std::vector<Vec2>& path) {
        send(touch(PointerKind::PRESS, pointer, start));
        for (Vec2 p : path) send(touch(PointerKind::MOVE, pointer, p));
        send(touch(PointerKind::RELEASE, pointer, path.empty() ? start : path.back()));
    }

    static constexpr Rect2 WORLD{{0, 0}, {2000, 1000}};
    MapCamera camera;
    std::vector<Vec2> taps, drops;
    // Declared last, so the connections are destroyed before the vectors their callbacks write to
    // and before the camera.
    Connection taps_conn, drops_conn;
};

TEST_F(MapCameraTest, ScreenAndWorldConvertBothWays) {
    camera.setup(WORLD, {1000, 500}, 2.0);
    expect_near(camera.screen_to_world({400, 300}), {1000, 500});
    // Half the view is (400, 300), which at zoom 2 covers (200, 150) of the map: (1000, 500) -
    // (200, 150) = (800, 350).
    expect_near(camera.screen_to_world({0, 0}), {800, 350});
    expect_near(camera.world_to_screen({800, 350}), {0, 0});
    // The painter's offset gives the same mapping: screen = world * zoom + offset.
    const Vec2 w{1234, 567};
    expect_near(w * camera.zoom() + camera.offset(), camera.world_to_screen(w));
}

TEST_F(MapCameraTest, SetupKeepsAnyPositiveZoomAndClampsThePosition) {
    EXPECT_TRUE(camera.setup(WORLD, {300, 200}, 0.9));
    EXPECT_DOUBLE_EQ(camera.zoom(), 0.9);
    EXPECT_TRUE(camera.setup(WORLD, {300, 200}, 5.0));  // not held to the zoom limits here
    EXPECT_DOUBLE_EQ(camera.zoom(), 5.0);
    // The position is the centre of the view and is clamped as a point: x from -50 to 0, y from
    // 1200 to 1000. The view itself may still reach past the edge of the world.
    EXPECT_TRUE(camera.setup(WORLD, {-50, 1200}, 1.0));
    expect_near(camera.position(), {0, 1000});
}

TEST_F(MapCameraTest, EmptyBoundsDoNotClamp) {
    camera.setup(Rect2{}, {-5000, 9000}, 1.0);
    expect_near(camera.position(), {-5000, 9000});
    // The first move is 20 px, past the tap distance, so it pans in full. With the 80 px that
    // follow, the position goes 100 to the left.
    stroke(1, {400, 300}, {{420, 300}, {500, 300}});
    expect_near(camera.position(), {-5100, 9000});
}

TEST_F(MapCameraTest, SetupRefusesZoomThatIsNotPositiveFinite) {
    for (double bad : {0.0, -1.0, NaN, INF}) {
        // Gives every pass a known zoom to fall back on and a position other than the one sent
        // with the bad zoom.
        camera.setup(WORLD, {1000, 500}, 1.5);
        // A refused zoom does not refuse the whole call: it returns false and the old zoom stays,
        // but the new position is taken.
        EXPECT_FALSE(camera.setup(WORLD, {700, 400}, bad)) << bad;
        EXPECT_DOUBLE_EQ(camera.zoom(), 1.5) << bad;
        expect_near(camera.position(), {700, 400});
        EXPECT_TRUE(std::isfinite(camera.screen_to_world({0, 0}).x)) << bad;
    }
    // A position that is NaN is not taken, not even its finite half; (700, 400) is left over from
    // the last pass of the loop.
    EXPECT_FALSE(camera.setup(WORLD, {NaN, 10}, 1.0));
    expect_near(camera.position(), {700, 400});
}

TEST_F(MapCameraTest, ZoomAtKeepsThePointUnderTheScreenPoint) {
    const Vec2 screen{600, 100};
    // At zoom 1 this is (1200, 300). To hold it there at zoom 1.5 the position has to move to
    // about (1066.7, 433.3), which is inside the world, so the clamp does not disturb the check.
    const Vec2 before = camera.screen_to_world(screen);
    EXPECT_TRUE(camera.zoom_at(screen, 1.5));
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.5);
    expect_near(camera.screen_to_world(screen), before);
}

TEST_F(MapCameraTest, ZoomAtStopsAtTheLimits) {
    struct Case {
        double start, factor, expected;
    };
    // The last two cases are single steps that overshoot: 1.9 x 1.1 = 2.09 and 0.5 / 1.2 = 0.417.
    // The zoom lands on the limit itself; the step is neither refused nor let through.
    for (Case c : {Case{1.0, 10.0, MapCamera::MAX_ZOOM}, Case{1.0, 0.01, MapCamera::MIN_ZOOM},
                   Case{1.9, 1.1, MapCamera::MAX_ZOOM}, Case{0.5, 1 / 1.2, MapCamera::MIN_ZOOM}}) {
        camera.setup(WORLD, {1000, 500}, c.start);
        camera.zoom_at({400, 300}, c.factor);
        EXPECT_DOUBLE_EQ(camera.zoom(), c.expected) << c.start << " x " << c.factor;
    }
}

TEST_F(MapCameraTest, ZoomAtRefusesFactorThatIsNotPositiveFinite) {
    // The camera is not set up again between passes, since a refused factor must leave both zoom
    // and position as they were.
    for (double bad : {0.0, -2.0, NaN, INF, -INF}) {
        EXPECT_FALSE(camera.zoom_at({100, 100}, bad)) << bad;
        EXPECT_DOUBLE_EQ(camera.zoom(), 1.0) << bad;
        expect_near(camera.position(), {1000, 500});
    }
}

TEST_F(MapCameraTest, ZoomAtClampsThePositionIntoTheWorld) {
    camera.setup(WORLD, {10, 10}, 1.0);
    // The map point under the corner is (10 - 400, 10 - 300) = (-390, -290), and at zoom 2 the
    // centre would lie (200, 150) from it. The clamp comes before keeping that point in place.
    camera.zoom_at({0, 0}, 2.0);  // would pull the centre to (-190, -140)
    expect_near(camera.position(), {0, 0});
}

TEST_F(MapCameraTest, WheelZoomsByOneStepPerNotchAtThePointer) {
    const Vec2 at{100, 500};
    const Vec2 under = camera.screen_to_world(at);
    PointerEvent wheel = of_kind(PointerKind::WHEEL, at);
    wheel.wheel_steps = 1;
    send(wheel);
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.1);
    expect_near(camera.screen_to_world(at), under);
    // Steps multiply: two notches back divide by 1.1 twice, so 1.1 / 1.21 = 0.909. Rounding on the
    // way is why this check has a tolerance.
    wheel.wheel_steps = -2;
    send(wheel);
    EXPECT_NEAR(camera.zoom(), 1.1 / 1.21, 1e-12);
    wheel.wheel_steps = 50;
    send(wheel);
    EXPECT_DOUBLE_EQ(camera.zoom(), MapCamera::MAX_ZOOM);
    wheel.wheel_steps = -50;
    send(wheel);
    EXPECT_DOUBLE_EQ(camera.zoom(), MapCamera::MIN_ZOOM);
}

TEST_F(MapCameraTest, GesturesZoomAroundTheirPosition) {
    const Vec2 at{700, 50};
    const Vec2 under = camera.screen_to_world(at);
    PointerEvent pinch = of_kind(PointerKind::PINCH, at);
    // A pinch carries the factor itself while a native zoom carries the change, so 0.2 means a
    // factor of 1.2 and 1.25 x 1.2 = 1.5.
    pinch.pinch_factor = 1.25;
    send(pinch);
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.25);
    PointerEvent native = of_kind(PointerKind::NATIVE_ZOOM, at);
    native.zoom_delta = 0.2;
    send(native);
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.5);
    expect_near(camera.screen_to_world(at), under);
    native.zoom_delta = 5.0;
    send(native);
    EXPECT_DOUBLE_EQ(camera.zoom(), MapCamera::MAX_ZOOM);
    // A shrink of the whole scale (or more) is no zoom at all.
    native.zoom_delta = -1.0;
    // A delta of -1 gives the factor 0, which is refused like the NaN below; the zoom stays at the
    // limit and does not fall to the minimum.
    send(native);
    pinch.pinch_factor = NaN;
    send(pinch);
    EXPECT_DOUBLE_EQ(camera.zoom(), MapCamera::MAX_ZOOM);
}

TEST_F(MapCameraTest, ShortPressIsATapAtTheReleasePoint) {
    // (110, 109) is 13.45 px from the press: still a tap.
    stroke(3, {100, 100}, {{105, 104}, {110, 109}});
    ASSERT_EQ(taps.size(), 1u);
    // This is (710, 309) on the map; the press point would have given (700, 300).
    expect_near(taps[0], camera.screen_to_world({110, 109}));
    expect_near(camera.position(), {1000, 500});
}

TEST_F(MapCameraTest, TapThresholdIsFourteenPixels) {
    struct Case {
        double dx;
        bool tap;
    };
    // The limit itself no longer counts as a tap: 13.9 px taps, 14.0 px pans.
    for (Case c : {Case{13.9, true}, Case{14.0, false}, Case{30.0, false}}) {
        taps.clear();
        // The longer strokes pan the camera, so each case starts again from the same position.
        camera.setup(WORLD, {1000, 500}, 1.0);
        stroke(1, {200, 200}, {{200 + c.dx, 200}});
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << c.dx;
    }
}

TEST_F(MapCameraTest, PanDropsTheMotionBeforeTheThreshold) {
    camera.setup(WORLD, {1000, 500}, 2.0);
    // 10 px stays below the threshold; the step to 20 crosses it and pans by its own 10 px.
    stroke(1, {200, 200}, {{210, 200}, {220, 200}, {250, 230}});
    EXPECT_TRUE(taps.empty());
    // Screen pixels are divided by the zoom: 40 px right and 30 px down at zoom 2 give (980, 485).
    // The first 10 px are lost for good and are not caught up when the pan begins.
    expect_near(camera.position(), {1000 - (10 + 30) / 2.0, 500 - 30 / 2.0});
}

TEST_F(MapCameraTest, PanStaysInsideTheWorld) {
    // The second move alone would take the position to (-1600, -1200).
    stroke(1, {400, 300}, {{420, 300}, {3000, 2000}});
    expect_near(camera.position(), {0, 0});
}

TEST_F(MapCameraTest, MouseLeftButtonIsPointer1000) {
    send(mouse(PointerKind::PRESS, {300, 300}));
    EXPECT_EQ(camera.pointers_down(), 1u);
    send(mouse(PointerKind::MOVE, {330, 300}));
    send(mouse(PointerKind::MOVE, {360, 300}));
    send(mouse(PointerKind::RELEASE, {360, 300}));
    EXPECT_TRUE(taps.empty());
    expect_near(camera.position(), {940, 500});
    EXPECT_EQ(camera.pointers_down(), 0u);

    // The drag before it leaves no trace: a new press starts undecided, and a release 1 px away is
    // a tap even with no move in between.
    send(mouse(PointerKind::PRESS, {300, 300}));
    send(mouse(PointerKind::RELEASE, {301, 300}));
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MapCameraTest, MouseOtherButtonsHoverAndIndirectMouseAreIgnored) {
    send(mouse(PointerKind::PRESS, {300, 300}, PointerButton::RIGHT));
    send(mouse(PointerKind::RELEASE, {300, 300}, PointerButton::RIGHT));
    send(mouse(PointerKind::MOVE, {500, 500}, PointerButton::NONE));
    EXPECT_EQ(camera.pointers_down(), 0u);

    // A left-held move whose press we never saw.
    send(mouse(PointerKind::MOVE, {600, 500}));
    expect_near(camera.position(), {1000, 500});

    // Switches off only the mouse's presses, moves and releases.
    camera.handle_mouse_as_pointer = false;
    send(mouse(PointerKind::PRESS, {300, 300}));
    send(mouse(PointerKind::RELEASE, {300, 300}));
    EXPECT_EQ(camera.pointers_down(), 0u);
    EXPECT_TRUE(taps.empty());
    // The wheel still zooms.
    PointerEvent wheel = of_kind(PointerKind::WHEEL, {400, 300});
    wheel.wheel_steps = 1;
    send(wheel);
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.1);
}

TEST_F(MapCameraTest, MoveOfAPointerNeverPressedIsIgnored) {
    send(touch(PointerKind::MOVE, 7, {100, 100}));
    send(touch(PointerKind::MOVE, 7, {300, 300}));
    EXPECT_EQ(camera.pointers_down(), 0u);
    expect_near(camera.position(), {1000, 500});
    // ...and does not turn a later one-finger tap into a pinch.
    stroke(1, {200, 200}, {{205, 200}});
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MapCameraTest, ReleaseOfAPointerNeverPressedIsIgnored) {
    send(touch(PointerKind::RELEASE, 4, {100, 100}));
    EXPECT_TRUE(taps.empty());
    send(touch(PointerKind::PRESS, 1, {100, 100}));
    // The release of an unknown pointer neither lifts finger 1 nor spoils its tap, which still
    // comes with its own release.
    send(touch(PointerKind::RELEASE, 2, {100, 100}));
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(camera.pointers_down(), 1u);
    send(touch(PointerKind::RELEASE, 1, {102, 100}));
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MapCameraTest, RepeatedPressOfTheSamePointerCountsOnce) {
    send(mouse(PointerKind::PRESS, {100, 100}));
    send(mouse(PointerKind::PRESS, {120, 100}));  // the release went to another window
    EXPECT_EQ(camera.pointers_down(), 1u);
    // The second press replaces the first as the starting point: the release is 1 px from it but
    // 21 px from the first, which would have been too far for a tap.
    send(mouse(PointerKind::RELEASE, {121, 100}));
    EXPECT_EQ(camera.pointers_down(), 0u);
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(MapCameraTest, CancelAndFocusLossForgetEveryPress) {
    for (PointerKind kind : {PointerKind::CANCEL, PointerKind::FOCUS_LOST}) {
        taps.clear();
        send(touch(PointerKind::PRESS, 1, {100, 100}));
        send(mouse(PointerKind::PRESS, {300, 100}));
        // The event names no pointer, and both the finger and the mouse press are forgotten.
        send(of_kind(kind));
        EXPECT_EQ(camera.pointers_down(), 0u);
        // Late moves and releases of the lost presses change nothing.
        send(touch(PointerKind::MOVE, 1, {400, 400}));
        send(mouse(PointerKind::MOVE, {500, 400}));
        send(touch(PointerKind::RELEASE, 1, {400, 400}));
        send(mouse(PointerKind::RELEASE, {500, 400}));
        expect_near(camera.position(), {1000, 500});
        EXPECT_TRUE(taps.empty());
        // A fresh press works as usual: a one-finger tap, not a pinch with a ghost.
        stroke(2, {100, 100}, {{104, 100}});
        EXPECT_EQ(taps.size(), 1u);
    }
}

TEST_F(MapCameraTest, CancelDuringAnItemDragLetsTheItemGoWithoutADrop) {
    camera.item_drag_filter = [](Vec2) { return true; };
    send(touch(PointerKind::PRESS, 1, {100, 100}));
    send(touch(PointerKind::MOVE, 1, {200, 100}));
    send(of_kind(PointerKind::CANCEL));
    // Listeners still hear that the drag is over, and the infinite point tells them that the item
    // was put down nowhere. The late release must not report a second end.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].x, INF);
    EXPECT_EQ(drops[0].y, INF);
    EXPECT_FALSE(camera.is_item_dragging());
    send(touch(PointerKind::RELEASE, 1, {200, 100}));
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_TRUE(taps.empty());
}

TEST_F(MapCameraTest, ItemDragThatMovedDropsAtTheReleaseAndDoesNotPan) {
    // Stays empty if the filter is not asked, which a plain Vec2 could not show.
    std::optional<Vec2> asked;
    camera.item_drag_filter = [&](Vec2 p) {
        asked = p;
        return true;
    };
    stroke(1, {100, 100}, {{150, 100}, {250, 180}});
    ASSERT_TRUE(asked.has_value());
    // The filter is asked about the press point, (700, 300) on the map, and not about where the
    // finger has got to since.
    expect_near(*asked, camera.screen_to_world({100, 100}));
    ASSERT_EQ(drops.size(), 1u);
    expect_near(drops[0], camera.screen_to_world({250, 180}));
    EXPECT_TRUE(taps.empty());
    expect_near(camera.position(), {1000, 500});
}

TEST_F(MapCameraTest, ItemDragThatStayedGivesNoDropThenATap) {
    camera.item_drag_filter = [](Vec2) { return true; };
    std::vector<int> order;
    auto a = camera.item_drag_ended.connect([&](Vec2) { order.push_back(0); });
    auto b = camera.tapped.connect([&](Vec2) { order.push_back(1); });
    // 11.2 px is within the tap distance, so the drag ends with the infinite point first and the
    // tap follows. A listener can thus let go of the item before it handles the tap.
    stroke(1, {100, 100}, {{110, 105}});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].x, INF);
    EXPECT_EQ(drops[0].y, INF);
    ASSERT_EQ(taps.size(), 1u);
    expect_near(taps[0], camera.screen_to_world({110, 105}));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST_F(MapCameraTest, ItemDragOnlyWhenTheFilterSaysYes) {
    camera.item_drag_filter = [](Vec2 p) { return p.x < 1000; };  // the left half of the world
    // With the filter's no, the 100 px count as a pan from the first move on.
    stroke(1, {600, 300}, {{700, 300}});  // starts at map x 1200: an ordinary pan
    EXPECT_TRUE(drops.empty());
    expect_near(camera.position(), {900, 500});
}

TEST_F(MapCameraTest, SecondPointerEndsAnItemDragSilentlyAndPinches) {
    camera.item_drag_filter = [](Vec2) { return true; };
    send(touch(PointerKind::PRESS, 1, {300, 300}));
    // The drag begins with the press itself, before any move.
    EXPECT_TRUE(camera.is_item_dragging());
    send(touch(PointerKind::PRESS, 2, {500, 300}));
    EXPECT_FALSE(camera.is_item_dragging());
    send(touch(PointerKind::MOVE, 2, {700, 300}));  // the fingers spread from 200 to 400 px
    EXPECT_DOUBLE_EQ(camera.zoom(), 2.0);
    send(touch(PointerKind::RELEASE, 2, {700, 300}));
    send(touch(PointerKind::RELEASE, 1, {300, 300}));
    // Unlike a cancel, a second finger ends the drag without any item_drag_ended, not even one
    // with the infinite point. Code that holds an item cannot rely on that signal alone to learn
    // that the drag is over.
    EXPECT_TRUE(drops.empty());
    EXPECT_TRUE(taps.empty());
}

TEST_F(MapCameraTest, ItemDragReportsMovesOnlyOnceItLeftTheTapDistance) {
    camera.item_drag_filter = [](Vec2) { return true; };
    std::vector<Vec2> moves;
    auto c = camera.item_dragged.connect([&](Vec2 p) { moves.push_back(p); });
    send(touch(PointerKind::PRESS, 1, {100, 100}));
    send(touch(PointerKind::MOVE, 1, {108, 100}));  // still a possible tap
    EXPECT_TRUE(moves.empty());
    send(touch(PointerKind::MOVE, 1, {130, 100}));
    send(touch(PointerKind::MOVE, 1, {110, 100}));  // back inside: the drag goes on
    ASSERT_EQ(moves.size(), 2u);
    expect_near(moves[0], camera.screen_to_world({130, 100}));
    expect_near(moves[1], camera.screen_to_world({110, 100}));
    expect_near(camera.position(), {1000, 500});
    // Only 10 px from the press, yet a drop and not a tap: once a drag has left the tap distance,
    // coming back does not undo it.
    send(touch(PointerKind::RELEASE, 1, {110, 100}));
    ASSERT_EQ(drops.size(), 1u);
    expect_near(drops[0], camera.screen_to_world({110, 100}));
}

TEST_F(MapCameraTest, PanningReportsNoItemMoves) {
    int moves = 0;
    auto c = camera.item_dragged.connect([&](Vec2) { ++moves; });
    // No filter is set, so the press cannot pick up an item.
    stroke(1, {100, 100}, {{200, 100}});
    EXPECT_EQ(moves, 0);
    expect_near(camera.position(), {900, 500});
}

// However an item drag ends, its moving picture goes with it, and a picture
// handed in after the end is not taken.
TEST_F(MapCameraTest, TheDragPreviewLastsOnlyAsLongAsTheDrag) {
    camera.item_drag_filter = [](Vec2) { return true; };
    const DragPreview shape{{{0, 0}, {50, 50}, {100, 0}}, {50, 50}, true, 0x123456};
    const std::vector<std::pair<const char*, std::vector<PointerEvent>>> endings{
        {"release", {touch(PointerKind::RELEASE, 1, {200, 100})}},
        {"cancel", {of_kind(PointerKind::CANCEL)}},
        {"second finger", {touch(PointerKind::PRESS, 2, {300, 300})}},
        {"focus lost", {of_kind(PointerKind::FOCUS_LOST)}},
    };
    for (const auto& [name, events] : endings) {
        SCOPED_TRACE(name);
        send(touch(PointerKind::PRESS, 1, {100, 100}));
        send(touch(PointerKind::MOVE, 1, {200, 100}));
        camera.set_item_drag_preview(shape);
        ASSERT_EQ(camera.item_drag_preview().stroke.size(), 3u);
        EXPECT_EQ(camera.item_drag_preview().color, 0x123456u);
        for (const PointerEvent& e : events) send(e);
        EXPECT_TRUE(camera.item_drag_preview().empty());
        camera.set_item_drag_preview(shape);
        EXPECT_TRUE(camera.item_drag_preview().empty());
        // The second finger's ending leaves two pointers down; without this the next round's press
        // would join them and start no drag.
        send(of_kind(PointerKind::CANCEL));
    }
}

TEST_F(MapCameraTest, PinchPansByTheMidpointAndZoomsByTheSpread) {
    camera.setup(WORLD, {1000, 500}, 1.0);
    send(touch(PointerKind::PRESS, 5, {300, 300}));
    send(touch(PointerKind::PRESS, 9, {400, 300}));
    // Finger 9 goes from 100 px to 150 px away: the midpoint moves 25 px right.
    send(touch(PointerKind::MOVE, 9, {450, 300}));
    const Vec2 panned{1000 - 25, 500};
    // The point checked is (950, 500), which lay under the old midpoint (350, 300) before the
    // move. Panning by the midpoint and then zooming about the new one keeps it between the
    // fingers.
    const Vec2 mid{375, 300};
    // After the pan, zoom 1.5 about the new midpoint keeps its map point fixed.
    const Vec2 under = panned + (mid - Vec2{400, 300});
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.5);
    expect_near(camera.screen_to_world(mid), under);
}

TEST_F(MapCameraTest, PinchWithFingersUnderOnePixelApartPansOnly) {
    send(touch(PointerKind::PRESS, 1, {300, 300}));
    send(touch(PointerKind::PRESS, 2, {300.5, 300}));
    // The spread goes from 0.5 to 40.5 px, a factor of 81 if it were used. The midpoint still
    // moves 20 px, which gives the pan.
    send(touch(PointerKind::MOVE, 2, {340.5, 300}));
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.0);
    expect_near(camera.position(), {980, 500});
}

TEST_F(MapCameraTest, PinchUsesTheFirstTwoFingersInPressOrder) {
    // Numbers deliberately out of order: 8 went down before 2.
    send(touch(PointerKind::PRESS, 8, {300, 300}));
    send(touch(PointerKind::PRESS, 2, {400, 300}));
    send(touch(PointerKind::PRESS, 5, {600, 300}));
    send(touch(PointerKind::MOVE, 5, {900, 300}));  // the third finger does nothing
    EXPECT_DOUBLE_EQ(camera.zoom(), 1.0);
    expect_near(camera.position(), {1000, 500});
    // Fingers 8 and 2 go from 100 to 200 px apart. Had the pair been chosen by number, 2 and 5,
    // the move of finger 5 above would already have zoomed.
    send(touch(PointerKind::MOVE, 2, {500, 300}));
    EXPECT_DOUBLE_EQ(camera.zoom(), 2.0);
}

TEST_F(MapCameraTest, AfterAPinchTheRemainingFingerPans) {
    send(touch(PointerKind::PRESS, 1, {300, 300}));
    send(touch(PointerKind::PRESS, 2, {400, 300}));
    send(touch(PointerKind::RELEASE, 2, {400, 300}));
    send(touch(PointerKind::MOVE, 1, {305, 300}));  // well under the tap threshold, yet a pan
    expect_near(camera.position(), {995, 500});
    // The finger is 5 px from its press, but having taken part in a pinch it can no longer give a
    // tap.
    send(touch(PointerKind::RELEASE, 1, {305, 300}));
    EXPECT_TRUE(taps.empty());
}

}  // namespace
