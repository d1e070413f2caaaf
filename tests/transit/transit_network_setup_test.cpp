/*
 * Checks what a network hooks up when it is built and lets go of when it is destroyed: callbacks
 * in the infrastructure and banking objects, which outlive it, plus staff lookups, the decline
 * figure and the staff's month end. The fixture supplies network, city and state, and the tests
 * then move the clock or alter the city.
 */
#include <gtest/gtest.h>

#include "core/month_record.h"
#include "transit/support/network_fixture.h"

namespace {

class NetworkSetupTest : public NetworkFixture {};

TEST_F(NetworkSetupTest, InstallsTheCallbacksItAnswers) {
    EXPECT_TRUE(infra->in_use);
    EXPECT_TRUE(infra->switch_in_use);
    EXPECT_TRUE(infra->depot_at);
    EXPECT_TRUE(state->banking.has_asset_value());
}

TEST_F(NetworkSetupTest, ANetworkThatGoesAwayLeavesNoCallbackBehind) {
    network.reset();
    EXPECT_FALSE(infra->in_use);
    EXPECT_FALSE(infra->depot_at);
    EXPECT_FALSE(state->banking.has_asset_value());
    // A month end after the scene closed must not reach the old network.
    advance_to_minute(GameState::minutes_at_date(2027, 2, 1) + 1.0);
    // Nothing is left to compare: reaching this line after the clock step is the result.
    SUCCEED();
}

TEST_F(NetworkSetupTest, StaffLookupsAnswerEachGroup) {
    EXPECT_EQ(&network->staff_group(StaffKind::WORKERS), &network->workers());
    EXPECT_EQ(&network->staff_group(StaffKind::MECHANICS), &network->mechanics());
    EXPECT_EQ(&network->staff_group(StaffKind::DRIVERS), &network->drivers());
    const auto groups = network->staff_groups();
    EXPECT_EQ(groups[0], &network->drivers());
    EXPECT_EQ(groups[1], &network->workers());
    EXPECT_EQ(groups[2], &network->mechanics());
}

TEST_F(NetworkSetupTest, DeclineOutsideEveryDistrictIsTheStartingOne) {
    EXPECT_NEAR(probe().context().decline_at({-500.0, -500.0}),
                1.0 - Balance::DISTRICT_START_HEALTH, 1e-12);
    District* district = city->district_at({300.0, 100.0});
    ASSERT_NE(district, nullptr);
    // Decline is one minus health, so 0.25 gives 0.75. The point outside every district used the
    // starting health instead.
    district->health = 0.25;
    EXPECT_NEAR(probe().context().decline_at({300.0, 100.0}), 0.75, 1e-12);
}

TEST_F(NetworkSetupTest, MonthEndClosesEveryStaffGroup) {
    // One minute past midnight on 1 February closes January, hence month 1 in the single record.
    advance_to_minute(GameState::minutes_at_date(2027, 2, 1) + 1.0);
    for (Staff* group : network->staff_groups()) {
        ASSERT_EQ(group->history.size(), 1u) << staff_kind_id(group->kind);
        EXPECT_EQ(group->history.back().year, 2027);
        EXPECT_EQ(group->history.back().month, 1);
    }
}

}  // namespace
