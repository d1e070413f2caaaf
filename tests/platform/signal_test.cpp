/*
 * Fires small local signals and checks which slots ran, in what order and with which arguments.
 * The slots capture the test's locals by reference and write to a vector or counter that is
 * compared once emit returns. A link from connect lasts only as long as its Connection, so the
 * tests keep each one in a variable. Several cases change the signal from inside a running slot:
 * they connect, disconnect, emit again or destroy it.
 */
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(Signal, CallsSlotsInConnectionOrderWithArguments) {
    Signal<int, std::string> sig;
    std::vector<std::string> calls;
    Connection a = sig.connect(
        [&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Connection b = sig.connect(
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    sig.connect_forever(
        [&](int n, const std::string& s) { calls.push_back("c" + std::to_string(n) + s); });
    sig.emit(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
    EXPECT_EQ(sig.listener_count(), 3u);
}

TEST(Signal, ConnectionDisconnectsWhenDestroyed) {
    Signal<> sig;
    int hits = 0;
    {
        Connection c = sig.connect([&] { ++hits; });
        EXPECT_TRUE(c.connected());
        sig.emit();
    }
    sig.emit();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(sig.listener_count(), 0u);
}

TEST(Signal, MovedConnectionKeepsTheLinkAndAssignmentDropsTheOldOne) {
    Signal<> sig;
    int first = 0, second = 0;
    Connection c = sig.connect([&] { ++first; });
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());
    sig.emit();
    // The right side connects before the assignment cuts the old link. The first emit therefore
    // leaves first at 1, the second raises only second, and one listener remains.
    moved = sig.connect([&] { ++second; });  // the first link is cut
    sig.emit();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(sig.listener_count(), 1u);
}

TEST(Signal, ExplicitDisconnectIsIdempotent) {
    Signal<> sig;
    int hits = 0;
    Connection c = sig.connect([&] { ++hits; });
    c.disconnect();
    c.disconnect();
    EXPECT_FALSE(c.connected());
    sig.emit();
    EXPECT_EQ(hits, 0);
    Connection empty;
    EXPECT_FALSE(empty.connected());
    empty.disconnect();
}

TEST(Signal, SlotConnectedDuringEmitWaitsForTheNextEmit) {
    Signal<> sig;
    std::vector<std::string> calls;
    // Keeps the inner Connections alive after the outer slot returns; otherwise each would cut its
    // link at once. The second emit adds another inner slot that waits again, so "inner" appears
    // once, not twice.
    std::vector<Connection> added;
    Connection c = sig.connect([&] {
        calls.push_back("outer");
        added.push_back(sig.connect([&] { calls.push_back("inner"); }));
    });
    sig.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
    calls.clear();
    sig.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST(Signal, SlotDisconnectedDuringEmitIsNotCalledAfterwards) {
    Signal<> sig;
    std::vector<std::string> calls;
    // Declared ahead of the slot that captures it by reference, and filled in before the emit.
    Connection second;
    Connection first = sig.connect([&] {
        calls.push_back("first");
        second.disconnect();
    });
    second = sig.connect([&] { calls.push_back("second"); });
    sig.emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(sig.listener_count(), 1u);
}

TEST(Signal, SlotMayDisconnectItselfDuringEmit) {
    Signal<int> sig;
    std::vector<int> seen;
    Connection self;
    self = sig.connect([&](int n) {
        seen.push_back(n);
        self.disconnect();  // destroys nothing the running call still needs
        // Still reads the argument and a capture after the disconnect, so the callable has to
        // survive until the call returns.
        seen.push_back(-n);
    });
    Connection after = sig.connect([&](int n) { seen.push_back(n * 10); });
    sig.emit(1);
    sig.emit(2);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 10, 20}));
}

TEST(Signal, ConnectionOutlivingTheSignalIsHarmless) {
    Connection c;
    {
        Signal<int> sig;
        c = sig.connect([](int) {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.disconnect();  // must not touch the dead signal
}

TEST(Signal, SlotMayDestroyTheSignalsOwnerDuringEmit) {
    struct Owner {
        Signal<> changed;
    };
    auto owner = std::make_unique<Owner>();
    int later_calls = 0;
    // Destroys the signal while its own emit is still on the stack, so emit can't use the signal's
    // members once this slot returns.
    Connection kill = owner->changed.connect([&] { owner.reset(); });
    Connection later = owner->changed.connect([&] { ++later_calls; });
    owner->changed.emit();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(later_calls, 0);  // the signal died before its turn
    EXPECT_FALSE(later.connected());
}

TEST(Signal, NestedEmitReachesEverySlotOnce) {
    Signal<int> sig;
    std::vector<int> seen;
    Connection a = sig.connect([&](int depth) {
        seen.push_back(depth);
        if (depth == 0) sig.emit(1);
    });
    Connection b = sig.connect([&](int depth) { seen.push_back(100 + depth); });
    sig.emit(0);
    // Slot a records 0 and emits 1, which runs a and b in full (1, 101); only then does the outer
    // emit go on to b (100).
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 101, 100}));
}

TEST(Signal, CopyStartsWithoutListenersAndMoveTakesThem) {
    Signal<> original;
    int hits = 0;
    Connection c = original.connect([&] { ++hits; });
    Signal<> copy = original;
    copy.emit();
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(copy.listener_count(), 0u);
    Signal<> moved = std::move(original);
    moved.emit();
    EXPECT_EQ(hits, 1);
    // The link follows the slot into the moved signal, so the old Connection still controls it.
    EXPECT_TRUE(c.connected());
}

TEST(Signal, EmptyFunctionIsNotConnected) {
    Signal<> sig;
    Connection c = sig.connect(nullptr);
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(sig.listener_count(), 0u);
    sig.emit();
}
