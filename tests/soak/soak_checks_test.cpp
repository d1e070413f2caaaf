// The long soak's checks fail when their rule is broken: money that moves
// past the ledger, riders who vanish, a number that is not one, a record that
// comes back changed.
#include "soak/support/soak_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/support/game_state_fixture.h"
#include "transit/bus.h"

namespace {

using soak::first_difference;
using soak::first_non_finite;
using soak::LedgerWatch;
using soak::riders_accounted;

class LedgerWatchTest : public GameStateFixture {
protected:
    void to_next_month() { advance_to_minute(GameState::minutes_at_date(2027, 2) + 1.0); }
};

TEST_F(LedgerWatchTest, MoneyBookedInTheLedgerOrBorrowedBalances) {
    LedgerWatch watch;
    watch.look(*state);
    state->charge(12000, "operations");
    state->earn(3000, "tickets");
    const LoanOffer offer = state->banking.offers.front();
    ASSERT_TRUE(state->banking.take(offer.id, 100000, offer.min_months).has_value());
    to_next_month();
    state->charge(500, "wages", "drivers");
    EXPECT_TRUE(watch.month_turned(*state));
    EXPECT_EQ(watch.borrowed, 100000);
}

TEST_F(LedgerWatchTest, MoneyMovedPastTheLedgerIsCaught) {
    LedgerWatch watch;
    watch.look(*state);
    state->money -= 700;
    to_next_month();
    EXPECT_FALSE(watch.month_turned(*state));
}

TEST(RidersAccounted, EveryRiderOnBoardMustHaveBoarded) {
    Bus bus;
    Stop hop;
    EXPECT_TRUE(riders_accounted(bus));
    bus.add_riders(hop.id(), hop.id(), 3);  // on board, never counted as boarded
    bus.in_traffic = true;
    EXPECT_FALSE(riders_accounted(bus));
    bus.rider_tally.boarded = 3;
    EXPECT_TRUE(riders_accounted(bus));
    bus.in_traffic = false;  // riders left in a vehicle out of traffic
    EXPECT_FALSE(riders_accounted(bus));
}

TEST(SavedRecords, NonNumbersAndChangesAreFoundWithTheirPlace) {
    Json record = {{"a", {{"b", Json::array({1.0, 2.0})}}}, {"c", "x"}};
    EXPECT_FALSE(first_non_finite(record));
    EXPECT_FALSE(first_difference(record, record));
    Json changed = record;
    changed["a"]["b"][1] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(first_non_finite(changed).value_or(""), "/a/b/1");
    EXPECT_EQ(first_difference(record, changed).value_or("").rfind("/a/b/1", 0), 0u);
    changed = record;
    changed.erase("c");
    EXPECT_EQ(first_difference(record, changed).value_or(""), "/c only in the first");
}

}  // namespace
