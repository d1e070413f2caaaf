// Saves refer to nodes, edges, lanes, lots and districts by id, so the city
// built from the shipped map must never drift. When the map itself is edited
// on purpose, old saves of it no longer fit anyway: refresh the figures below
// from the failure message.

#include <gtest/gtest.h>

#include "support/city_fingerprint.h"
#include "support/shipped_city.h"

namespace {

TEST(ShippedMapGoldenTest, CityIsExactlyAsRecorded) {
    const ShippedCity& s = shipped_city();
    ASSERT_TRUE(s.result.ok) << s.result.error;
    CityFingerprint expected;
    expected.nodes = 115;
    expected.edges = 164;
    expected.lanes = 410;
    expected.lots = 721;
    expected.districts = 29;
    expected.node_sum = 875580974782u;
    expected.edge_sum = 35618627160743761u;
    expected.lane_sum = 22552931757635u;
    expected.lot_sum = 31321259486351u;
    expected.district_sum = 10055231u;
    EXPECT_EQ(fingerprint(s.city), expected);
}

TEST(ShippedMapGoldenTest, ReloadingGivesTheSameCity) {
    CityModel again;
    ASSERT_TRUE(again.load_map(shipped_map_path()).ok);
    EXPECT_EQ(fingerprint(again), fingerprint(shipped_city().city));
}

}  // namespace
