// Every rider a vehicle takes on is accounted for: set down at the end of the
// trip, queued where it changes lines, handed back to a stop when the vehicle
// leaves service, lost in one of the ways the running rules allow, or still
// on board. The long soak checks the sum every month; these cases pin down
// which count each way off the vehicle goes to.
#include <gtest/gtest.h>

#include "transit/support/bus_fixtures.h"

namespace {

class RiderTallyTest : public BusLineFixture {
protected:
    // The rule the soak checks for every vehicle.
    static void expect_balanced(const Bus& bus) {
        const RiderTally& t = bus.rider_tally;
        EXPECT_EQ(t.boarded, t.off_board() + bus.passenger_count())
            << t.boarded << " boarded, " << t.delivered << " delivered, " << t.changed
            << " changed, " << t.handed_back << " handed back, " << t.lost_total() << " lost";
    }
    std::int64_t lost(const Bus& bus, RiderTally::Loss why) const {
        return bus.rider_tally.lost[static_cast<std::size_t>(why)];
    }
};

TEST_F(RiderTallyTest, RidersArriveChangeOrAreLostWhereTheChangeStopIsFull) {
    make_line({{"North", 0.2}, {"North", 0.7}}, {{"South", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& d = stop(2);
    a.set_destinations({b.link(), d.link()}, {{d.id(), b.id()}});  // d is reached by changing at b
    serve(b, {&a, &d});
    for (int i = 0; i < 5; ++i) a.add_passenger(b.id());
    for (int i = 0; i < 12; ++i) a.add_passenger(d.id());
    // Of b's 40 places 37 are taken by riders for d, whom this line does not carry.
    for (int i = 0; i < 37; ++i) b.add_passenger(d.id());

    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    EXPECT_EQ(bus.rider_tally.boarded, 17);
    expect_balanced(bus);
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::AT_STOP && bus.stop_index() == 1; }));
    EXPECT_EQ(bus.rider_tally.delivered, 5);
    EXPECT_EQ(bus.rider_tally.changed, 3);
    EXPECT_EQ(lost(bus, RiderTally::NO_ROOM_TO_CHANGE), 9);
    EXPECT_EQ(bus.rider_tally.delivered, state->passengers_delivered);
    expect_balanced(bus);
}

TEST_F(RiderTallyTest, LeavingServiceHandsBackWhatTheStopServesAndLosesTheRest) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& a = stop(0);
    Stop& b = stop(1);
    Stop& c = stop(2);
    a.set_destinations({b.link(), c.link()});
    serve(b, {&a});  // b does not serve c
    for (int i = 0; i < 4; ++i) a.add_passenger(b.id());
    for (int i = 0; i < 6; ++i) a.add_passenger(c.id());
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    ASSERT_EQ(bus.state(), Bus::AT_STOP);
    ASSERT_EQ(bus.rider_tally.boarded, 10);
    // Sent off while standing at a, which serves both: all ten wait there again.
    bus.leave_traffic(sim);
    EXPECT_EQ(bus.rider_tally.handed_back, 10);
    EXPECT_EQ(bus.rider_tally.lost_total(), 0);
    expect_balanced(bus);

    // Out again with the same ten; at b four arrive, and sent off there the
    // six for c are lost, since b does not serve c.
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::AT_STOP && bus.stop_index() == 1; }));
    EXPECT_EQ(bus.rider_tally.delivered, 4);
    bus.leave_traffic(sim);
    EXPECT_EQ(lost(bus, RiderTally::NOT_SERVED_ON_RETURN), 6);
    expect_balanced(bus);

    // Three more out of a, taken off between the stops.
    for (int i = 0; i < 3; ++i) a.add_passenger(b.id());
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::DRIVING; }, 5.0));
    bus.leave_traffic(sim);
    EXPECT_EQ(bus.rider_tally.boarded, 23);
    EXPECT_EQ(lost(bus, RiderTally::LEFT_BETWEEN_STOPS), 3);
    expect_balanced(bus);
}

TEST_F(RiderTallyTest, RidersForAStopThatLeavesTheLineOrTheGameAreCountedLost) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& p = stop(0);
    Stop& q = stop(1);
    Stop& r = stop(2);
    p.set_destinations({q.link(), r.link()});
    for (int i = 0; i < 3; ++i) p.add_passenger(q.id());
    for (int i = 0; i < 2; ++i) p.add_passenger(r.id());
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    ASSERT_EQ(bus.rider_tally.boarded, 5);

    line.stops.pop_back();  // r leaves the line
    ASSERT_TRUE(line.rebuild(roads));
    ASSERT_TRUE(bus.reroute(sim));
    EXPECT_EQ(lost(bus, RiderTally::HOP_LEFT_LINE), 2);
    bus.forget_destination(q.id());
    EXPECT_EQ(lost(bus, RiderTally::STOP_REMOVED), 3);
    EXPECT_EQ(bus.passenger_count(), 0);
    expect_balanced(bus);
}

TEST_F(RiderTallyTest, RidersForAClosedStopGetOffAsDelivered) {
    make_line({{"North", 0.2}, {"North", 0.7}, {"South", 0.5}});
    Stop& p = stop(0);
    Stop& r = stop(2);
    p.set_destinations({stop(1).link(), r.link()});
    for (int i = 0; i < 4; ++i) p.add_passenger(r.id());
    Bus& bus = add_bus();
    ASSERT_TRUE(bus.start(line, sim, 0));
    frame();
    r.upgrade_level = 2;  // closed for an upgrade while they ride
    ASSERT_TRUE(run_until([&] { return bus.state() == Bus::AT_STOP && bus.stop_index() == 1; }));
    EXPECT_EQ(bus.rider_tally.delivered, 4);
    EXPECT_EQ(state->passengers_delivered, 4);
    expect_balanced(bus);
}

}  // namespace
