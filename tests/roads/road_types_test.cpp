/*
 * Pins the figures and rules that belong to a road type: lane counts, widths, speeds, signals, and
 * where a lane lies across the road. The widths and offsets depend on one another, so changing a
 * lane or median width moves several of the expected values at once.
 */
#include "roads/road_types.h"

#include <gtest/gtest.h>

TEST(RoadTypes, FiguresPerType) {
    struct Case {
        RoadTypes::Type type;
        int forward, backward;
        double median, carriageway, total, speed;
        bool signals, tram_median;
    };
    // The widths add up: an avenue has 4 lanes of 11 plus a median of 32, which is 76, and the
    // total adds 12 more to give 88. A one-way road has 11 + 12 = 23.
    const Case cases[] = {
        {RoadTypes::STREET, 1, 1, 0, 22, 34, 115, true, false},
        {RoadTypes::AVENUE, 2, 2, 32, 76, 88, 140, true, true},
        {RoadTypes::ONE_WAY, 1, 0, 0, 11, 23, 100, true, false},
        {RoadTypes::ROUNDABOUT, 1, 0, 0, 11, 23, 85, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(RoadTypes::lanes(c.type), std::make_pair(c.forward, c.backward));
        EXPECT_DOUBLE_EQ(RoadTypes::median_width(c.type), c.median);
        EXPECT_DOUBLE_EQ(RoadTypes::carriageway_width(c.type), c.carriageway);
        EXPECT_DOUBLE_EQ(RoadTypes::total_width(c.type), c.total);
        EXPECT_DOUBLE_EQ(RoadTypes::speed_limit(c.type), c.speed);
        EXPECT_EQ(RoadTypes::has_signals(c.type), c.signals);
        EXPECT_EQ(RoadTypes::has_tram_median(c.type), c.tram_median);
    }
}

TEST(RoadTypes, MapNumbersKeepTheirOrder) {
    EXPECT_EQ(RoadTypes::from_number(0), RoadTypes::STREET);
    EXPECT_EQ(RoadTypes::from_number(1), RoadTypes::AVENUE);
    EXPECT_EQ(RoadTypes::from_number(2), RoadTypes::ONE_WAY);
    EXPECT_EQ(RoadTypes::from_number(3), RoadTypes::ROUNDABOUT);
}

TEST(RoadTypes, UnknownNumbersBecomeStreets) {
    // Covers a number below the range, the first one above it and one far above.
    for (const std::int64_t n : {-1LL, 4LL, 99LL}) {
        EXPECT_FALSE(RoadTypes::is_valid(n));
        EXPECT_EQ(RoadTypes::from_number(n), RoadTypes::STREET) << n;
    }
}

TEST(RoadTypes, LaneOffsets) {
    struct Case {
        RoadTypes::Type type;
        int index, this_way, other_way;
        double offset;
    };
    // For an avenue, half the median plus half a lane gives 16 + 5.5 = 21.5.
    const Case cases[] = {
        {RoadTypes::ONE_WAY, 0, 1, 0, 0.0},
        {RoadTypes::ROUNDABOUT, 0, 1, 0, 0.0},
        {RoadTypes::STREET, 0, 1, 1, 5.5},
        {RoadTypes::AVENUE, 0, 2, 2, 21.5},
        {RoadTypes::AVENUE, 1, 2, 2, 32.5},
        // Two lanes of a single direction straddle the centre line.
        {RoadTypes::ONE_WAY, 0, 2, 0, -5.5},
        {RoadTypes::ONE_WAY, 1, 2, 0, 5.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoadTypes::lane_offset(c.type, c.index, c.this_way, c.other_way), c.offset)
            << c.type << " lane " << c.index;
    }
}

// Both offsets are smaller than 16, half the avenue's median, so tracks and platform middles lie
// within it.
TEST(RoadTypes, MedianBands) {
    EXPECT_DOUBLE_EQ(RoadTypes::tram_lane_offset(), 5.0);
    EXPECT_DOUBLE_EQ(RoadTypes::platform_offset(), 13.0);
}
