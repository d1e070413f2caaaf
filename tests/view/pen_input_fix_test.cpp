/*
 * Checks the pen fix on plain PenEvent values, with no Qt event or window involved. Small builders
 * make buttonless presses, releases and motions; the fixture feeds them in order to one fix
 * object, turns what it injects into a word such as PDDR and keeps the pass-or-swallow verdicts in
 * a parallel list. The fix remembers between calls whether the pen is down, so the order of events
 * within a test decides the outcome.
 */
#include "view/pen_input_fix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t LEFT = PenEvent::LEFT_MASK;

// NONE as the button is what makes the fix step in; the same event with LEFT passes through
// unchanged.
PenEvent pen_button(bool pressed, Vec2 at) {
    return PenEvent::button_event(PenButton::NONE, pressed, at);
}
// A motion with no button held counts as touching by its pressure alone, so this and hovering()
// differ only in 0.6 against 0.0.
PenEvent touching(Vec2 at, double pressure = 0.6) { return PenEvent::motion(at, 0, pressure); }
PenEvent hovering(Vec2 at) { return PenEvent::motion(at, 0, 0.0); }

// One letter per injected event, so a whole stroke reads as a word:
// P press, R release, D drag, ? anything else.
std::string shape(const std::vector<PenEvent>& events) {
    std::string out;
    for (const PenEvent& e : events) {
        // The button mask of a motion must equal LEFT exactly, so a drag with a second button held
        // would show up as ? and fail the comparison.
        if (e.kind == PenEventKind::BUTTON && e.button == PenButton::LEFT)
            out += e.pressed ? 'P' : 'R';
        else if (e.kind == PenEventKind::MOTION && e.buttons == LEFT)
            out += 'D';
        else
            out += '?';
    }
    return out;
}

// googletest builds a new fixture for each test, so no stroke or verdict leaks from one test into
// the next.
class PenInputFixTest : public ::testing::Test {
protected:
    // Feeds the events in turn, as the input stream would, and gathers what
    // the fix injects and which events it lets through.
    std::string run(const std::vector<PenEvent>& events) {
        // Only injected events are gathered here. The list of verdicts is not cleared, so a second
        // run in the same test would append to it.
        std::vector<PenEvent> all;
        for (const PenEvent& e : events) {
            const PenFixResult r = fix.handle(e);
            all.insert(all.end(), r.inject.begin(), r.inject.end());
            // There is one verdict per input event, while the same event may inject none, one or
            // two: the first touching motion of a stroke gives both P and D.
            passed.push_back(!r.swallow);
        }
        return shape(all);
    }

    PenInputFix fix;
    std::vector<bool> passed;
};

TEST_F(PenInputFixTest, ButtonlessPressMotionsAndReleaseGiveOnePressADragEachAndOneRelease) {
    // The press already puts the pen down, so the first motion adds only its D and five events
    // give five letters.
    const std::string injected =
        run({pen_button(true, {10, 20}), touching({11, 21}), touching({12, 22}), touching({13, 23}),
             pen_button(false, {13, 23})});
    EXPECT_EQ(injected, "PDDDR");
    EXPECT_EQ(passed, std::vector<bool>(5, false));
    EXPECT_FALSE(fix.pen_down());
}

TEST_F(PenInputFixTest, InjectedButtonsAreLeftAtTheEventsWindowPosition) {
    PenEvent down = pen_button(true, {10, 20});
    // The builder sets only the window position. A screen position 100 and 200 away shows whether
    // the two get mixed up.
    down.screen_position = {110, 220};
    const PenFixResult press = fix.handle(down);
    ASSERT_EQ(press.inject.size(), 1u);
    const PenEvent& p = press.inject[0];
    EXPECT_EQ(p.kind, PenEventKind::BUTTON);
    EXPECT_EQ(p.button, PenButton::LEFT);
    EXPECT_TRUE(p.pressed);
    EXPECT_EQ(p.buttons, LEFT);
    EXPECT_EQ(p.position, (Vec2{10, 20}));
    EXPECT_EQ(p.screen_position, (Vec2{110, 220}));
    EXPECT_TRUE(fix.pen_down());

    const PenFixResult release = fix.handle(pen_button(false, {30, 40}));
    ASSERT_EQ(release.inject.size(), 1u);
    EXPECT_FALSE(release.inject[0].pressed);
    EXPECT_EQ(release.inject[0].buttons, 0u);
    EXPECT_EQ(release.inject[0].position, (Vec2{30, 40}));
    EXPECT_FALSE(fix.pen_down());
}

TEST_F(PenInputFixTest, RepeatedButtonlessEventsOfTheSameStateAreSwallowedWithoutNews) {
    // The second press finds the pen down and the second release finds it up, so neither injects
    // anything, yet both are still swallowed.
    EXPECT_EQ(run({pen_button(true, {1, 1}), pen_button(true, {2, 2}), pen_button(false, {3, 3}),
                   pen_button(false, {4, 4})}),
              "PR");
    EXPECT_EQ(passed, std::vector<bool>(4, false));
}

TEST_F(PenInputFixTest, MotionsOnlyGiveAPressBeforeTheFirstDragAndAReleaseAtTheFirstZeroPressure) {
    const std::string injected =
        run({touching({1, 1}), touching({2, 2}), hovering({3, 3}), hovering({4, 4})});
    // The first touch gives P and D, the second D, the first hover R, and the last hover nothing
    // because the pen is already up.
    EXPECT_EQ(injected, "PDDR");
    // The lifting motion and the hover after it reach the controls as they are.
    EXPECT_EQ(passed, (std::vector<bool>{false, false, true, true}));
    EXPECT_FALSE(fix.pen_down());
}

TEST_F(PenInputFixTest, TheReleaseOfALiftedPenIsAtTheLiftingMotionsPosition) {
    fix.handle(touching({1, 1}));
    const PenFixResult lift = fix.handle(hovering({7, 8}));
    ASSERT_EQ(shape(lift.inject), "R");
    EXPECT_EQ(lift.inject[0].position, (Vec2{7, 8}));
}

TEST_F(PenInputFixTest, TheDragCarriesTheScreenMovementAndThePensReadings) {
    PenEvent move = touching({40, 50}, 0.75);
    move.screen_position = {140, 150};
    // The window and screen values differ on purpose: the drag is expected to carry the screen
    // ones, {2, 3} and {20, 30}, in its window fields too.
    move.relative = {1, 1};
    move.screen_relative = {2, 3};
    move.velocity = {9, 9};
    move.screen_velocity = {20, 30};
    move.tilt = {15, -5};
    move.inverted = true;

    const PenFixResult r = fix.handle(move);
    ASSERT_EQ(shape(r.inject), "PD");
    const PenEvent& drag = r.inject[1];
    EXPECT_EQ(drag.position, (Vec2{40, 50}));
    EXPECT_EQ(drag.screen_position, (Vec2{140, 150}));
    EXPECT_EQ(drag.relative, (Vec2{2, 3}));
    EXPECT_EQ(drag.screen_relative, (Vec2{2, 3}));
    EXPECT_EQ(drag.velocity, (Vec2{20, 30}));
    EXPECT_EQ(drag.screen_velocity, (Vec2{20, 30}));
    EXPECT_DOUBLE_EQ(drag.pressure, 0.75);
    EXPECT_EQ(drag.tilt, (Vec2{15, -5}));
    EXPECT_TRUE(drag.inverted);
    EXPECT_EQ(r.inject[0].position, (Vec2{40, 50}));
}

TEST_F(PenInputFixTest, AHoveringPenProducesNothing) {
    EXPECT_EQ(run({hovering({1, 1}), hovering({2, 2}), hovering({3, 3})}), "");
    EXPECT_EQ(passed, std::vector<bool>(3, true));
    EXPECT_FALSE(fix.pen_down());
}

TEST_F(PenInputFixTest, RealButtonsHeldButtonsAndTouchPassUnchanged) {
    const std::vector<PenEvent> cases = {
        PenEvent::button_event(PenButton::LEFT, true, {1, 1}),
        PenEvent::button_event(PenButton::LEFT, false, {1, 1}),
        PenEvent::button_event(PenButton::OTHER, true, {1, 1}),
        PenEvent::motion({2, 2}, LEFT, 0.5),
        PenEvent::motion({2, 2}, PenEvent::OTHER_MASK, 0.5),
        PenEvent::motion({2, 2}, LEFT, 0.0),
        PenEvent::touch({3, 3}),
    };
    // Each case runs with the pen up and with it down, since an event that passes must not change
    // that state either. Even a real left release, or a held button at zero pressure, leaves a pen
    // that was down as down.
    for (bool pen_down : {false, true}) {
        PenInputFix f;
        if (pen_down) f.handle(touching({0, 0}));
        for (const PenEvent& e : cases) {
            const PenFixResult r = f.handle(e);
            EXPECT_FALSE(r.swallow);
            EXPECT_TRUE(r.inject.empty());
            EXPECT_EQ(f.pen_down(), pen_down);
        }
    }
}

TEST_F(PenInputFixTest, ItsOwnEventsComingBackPass) {
    std::vector<PenEvent> injected;
    for (const PenEvent& e :
         {pen_button(true, {1, 1}), touching({2, 2}), pen_button(false, {2, 2})}) {
        const PenFixResult r = fix.handle(e);
        injected.insert(injected.end(), r.inject.begin(), r.inject.end());
    }
    ASSERT_EQ(shape(injected), "PDR");
    // Taken by value, because the mark is cleared below for the second round. The pen is up by
    // now, and the returning press must not put it down again.
    for (PenEvent e : injected) {
        PenFixResult r = fix.handle(e);
        EXPECT_FALSE(r.swallow);
        EXPECT_TRUE(r.inject.empty());
        // They pass even without the mark, since they carry the left button.
        e.injected = false;
        r = fix.handle(e);
        EXPECT_FALSE(r.swallow);
        EXPECT_TRUE(r.inject.empty());
    }
    EXPECT_FALSE(fix.pen_down());
}

// A stroke may begin by pressure and end by a release event. The hover after it finds the pen up,
// so it passes without a second R.
TEST_F(PenInputFixTest, AButtonlessReleaseEndsAStrokeStartedByMotions) {
    EXPECT_EQ(
        run({touching({1, 1}), touching({2, 2}), pen_button(false, {2, 2}), hovering({3, 3})}),
        "PDDR");
    EXPECT_EQ(passed, (std::vector<bool>{false, false, false, true}));
}

}  // namespace
