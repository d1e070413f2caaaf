// The stepping button: its timing on the frame clock, and that it stops for
// good whenever the press is lost.
#include "ui/kit/repeat_button.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <functional>
#include <vector>

#include "support/kit_test_support.h"

namespace {

// Drives a stepping button through simulated time and records what it emits. The fixture stores
// each step's multiplier next to the simulated time in `elapsed`, which moves only in `frames`, so
// no test waits on a real clock. Tests press, run frames, then compare the count or times of the
// steps. The press itself gives the first step, before any frame has run.
class Held : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(56, 46);
        button.show();
        QObject::connect(&button, &RepeatButton::step, [this](int multiplier) {
            multipliers.push_back(multiplier);
            times.push_back(elapsed);
        });
    }
    void press() { kit_test::press(&button); }
    void release() { kit_test::release(&button); }
    void frames(double seconds, double dt = 1.0 / 60.0) {
        // Adding 0.5 rounds to the nearest whole frame, so 1.0 s at 1/60 gives 60 frames even if
        // the division lands just below.
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) {
            // Time advances before the tick, so a step carries the time at the end of its frame.
            elapsed += dt;
            FrameClock::shared().tick(dt);
        }
    }

    RepeatButton button{QIcon(), 10};
    std::vector<int> multipliers;
    std::vector<double> times;
    double elapsed = 0.0;
};

TEST_F(Held, ATapStepsOnce) {
    press();
    // 0.3 s ends before the first repeat at 0.45 s, so only the press has stepped.
    frames(0.3);
    release();
    frames(2.0);
    EXPECT_EQ(multipliers, std::vector<int>{1});
}

TEST_F(Held, HoldingOneSecondStepsFiveTimes) {
    press();
    frames(1.0);
    ASSERT_EQ(times.size(), 5u);
    const double expected[] = {0.0, 0.45, 0.59, 0.73, 0.87};
    // A step shows up at the first frame end at or after its due time, hence up to one frame late.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(times[i], expected[i], 1.0 / 60.0 + 1e-9) << i;
    // `fast` has no effect: every step counts one.
    for (int m : multipliers) EXPECT_EQ(m, 1);
}

TEST_F(Held, ALongFrameEmitsEveryStepDueInIt) {
    press();
    // One single frame of a whole second: the steps due at 0.45, 0.59, 0.73 and 0.87 must all come
    // out of one tick.
    frames(1.0, 1.0);
    EXPECT_EQ(multipliers.size(), 5u);
}

TEST_F(Held, StepsComeTwiceAsFastAfterTwoSeconds) {
    press();
    // Frames of 10 ms fall exactly on every due time.
    frames(2.4, 0.01);
    ASSERT_GE(times.size(), 15u);
    const auto near_step = [&](double t) {
        for (double s : times) {
            // The tolerance is below one 10 ms frame, so a step that comes a frame early or late
            // does not match.
            if (std::abs(s - t) < 0.006) return true;
        }
        return false;
    };
    EXPECT_TRUE(near_step(2.13));
    EXPECT_TRUE(near_step(2.27));
    EXPECT_TRUE(near_step(2.34));
    // 0, 0.45 and every 0.14 s to 2.27, then every 0.07 s: 2.34 is the 16th step.
    EXPECT_EQ(times.size(), 16u);
}

TEST_F(Held, LostPressStopsForGood) {
    const struct {
        const char* name;
        std::function<void(RepeatButton&)> lose;
        std::function<void(RepeatButton&)> restore;
    } cases[] = {
        {"disabled", [](RepeatButton& b) { b.setEnabled(false); },
         [](RepeatButton& b) { b.setEnabled(true); }},
        {"hidden", [](RepeatButton& b) { b.hide(); }, [](RepeatButton& b) { b.show(); }},
        {"no longer down", [](RepeatButton& b) { b.setDown(false); },
         [](RepeatButton& b) { b.setDown(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        multipliers.clear();
        press();
        frames(0.5);
        // The press and the repeat at 0.45 s.
        ASSERT_EQ(multipliers.size(), 2u);
        c.lose(button);
        frames(0.5);
        // Undoing the loss must not resume the stepping; only a new press may start it.
        c.restore(button);
        frames(1.0);
        EXPECT_EQ(multipliers.size(), 2u);
        EXPECT_FALSE(button.holding());
        release();
        // The last case leaves the button down, and each case must start from a raised, visible
        // button.
        button.setDown(false);
        button.show();
    }
}

}  // namespace
