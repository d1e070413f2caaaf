/*
 * Tests the random generator for repeatable sequences, correct ranges and plausible distributions.
 * Its whole memory is one 64-bit state, so saving that state as a number or as text and restoring
 * it continues the sequence at the same draw. The statistical tests use fixed seeds, so they give
 * the same result on each run. randomize() takes its seed from a source shared by all generators,
 * so tests that replace the source must put it back.
 */
#include "platform/rng.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "support/scoped_seeds.h"

namespace {

// Takes the generator by reference and moves it on by n draws, so two calls in a row give
// consecutive parts of the sequence.
std::vector<std::uint32_t> draws(Rng& rng, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(rng.randi());
    return out;
}

// Restores the default seed source even when a test fails half-way.
struct SeedSourceGuard {
    ~SeedSourceGuard() { Rng::set_seed_source(nullptr); }
};

}  // namespace

TEST(Rng, SameSeedGivesSameSequenceAndDifferentSeedsDiffer) {
    Rng a(42), b(42), c(43);
    const auto seq = draws(a, 20);
    EXPECT_EQ(seq, draws(b, 20));
    EXPECT_NE(seq, draws(c, 20));
}

TEST(Rng, RestoredStateContinuesTheSameSequence) {
    Rng rng(12345);
    draws(rng, 7);
    const std::int64_t saved = rng.get_state();
    // Drawn after the state was saved; in the other order the restored generator would start 50
    // draws behind.
    const auto expected = draws(rng, 50);
    // Seeded differently on purpose, so a match can come only from the restored state.
    Rng other(999);
    other.set_state(saved);
    EXPECT_EQ(draws(other, 50), expected);
}

TEST(Rng, StateTextRoundTripsNegativeStates) {
    Rng rng(0);
    rng.set_state(std::numeric_limits<std::int64_t>::min() + 5);
    draws(rng, 3);
    const std::string text = rng.state_text();
    EXPECT_EQ(text, std::to_string(rng.get_state()));
    // This draw follows the saving of the text, so the restored generator has to repeat exactly
    // this value.
    const double expected = rng.randf();

    Rng restored(7);
    ASSERT_TRUE(restored.set_state_text(text));
    EXPECT_EQ(restored.randf(), expected);

    Rng negative(0);
    ASSERT_TRUE(negative.set_state_text("-1"));
    EXPECT_EQ(negative.get_state(), -1);
}

TEST(Rng, BadStateTextIsRejectedAndKeepsTheState) {
    // The whole text must be a plain decimal int64: no spaces, plus sign, fraction or trailing
    // letters. The row of twenty nines is well formed but too large.
    for (const char* bad :
         {"", "abc", "12x", " 12", "12 ", "+5", "1.5", "99999999999999999999", "--1"}) {
        Rng rng(77);
        const std::int64_t before = rng.get_state();
        EXPECT_FALSE(rng.set_state_text(bad)) << '"' << bad << '"';
        EXPECT_EQ(rng.get_state(), before) << '"' << bad << '"';
    }
}

TEST(Rng, RandfStaysInUnitIntervalAndRangeIsHalfOpen) {
    Rng rng(5);
    for (int i = 0; i < 10000; ++i) {
        const double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const double r = rng.randf_range(-3.0, 2.0);
        ASSERT_GE(r, -3.0);
        ASSERT_LT(r, 2.0);
    }
}

TEST(Rng, RandiRangeHitsBothEndsAndNothingOutside) {
    Rng rng(8);
    std::set<std::int64_t> seen;
    // Six values are possible, so in 2000 draws a missing one points to a fault in the range and
    // not to bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t v = rng.randi_range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<std::int64_t>{-2, -1, 0, 1, 2, 3}));
}

TEST(Rng, RandiRangeSwapsReversedEndsAndHandlesExtremes) {
    Rng rng(9);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t v = rng.randi_range(10, 4);
        ASSERT_GE(v, 4);
        ASSERT_LE(v, 10);
    }
    EXPECT_EQ(rng.randi_range(6, 6), 6);
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    // The range holds 2^64 values, a count that wraps to 0 in 64 bits and would then be used as a
    // divisor.
    rng.randi_range(lo, hi);  // the whole range must not divide by zero
    const std::int64_t top = rng.randi_range(hi - 1, hi);
    // Only the lower end is checked, because no int64 lies above hi.
    EXPECT_GE(top, hi - 1);
}

TEST(Rng, RandfnHasTheRequestedMeanAndDeviation) {
    Rng rng(2024);
    constexpr int N = 200000;
    double sum = 0, sum_sq = 0;
    for (int i = 0; i < N; ++i) {
        const double v = rng.randfn(5.0, 2.0);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sum_sq += v * v;
    }
    const double mean = sum / N;
    // The variance is the mean of the squares less the square of the mean. With 200000 draws the
    // mean's typical error is 2 / sqrt(200000), about 0.0045, well within the 0.03 allowed.
    const double deviation = std::sqrt(sum_sq / N - mean * mean);
    EXPECT_NEAR(mean, 5.0, 0.03);
    EXPECT_NEAR(deviation, 2.0, 0.03);
}

TEST(Rng, RandfnUsesTwoDrawsAndKeepsNoSpare) {
    // With no cached spare, the state alone decides the next normal draw.
    Rng a(31);
    a.randfn();
    const std::int64_t state = a.get_state();
    const double next = a.randfn();
    Rng b(31);
    // Two plain draws must leave the same state as one normal draw. Changing the number of draws
    // would shift the sequences that follow a restored state.
    b.randf();
    b.randf();
    EXPECT_EQ(b.get_state(), state);
    Rng c(0);
    c.set_state(state);
    EXPECT_EQ(c.randfn(), next);
}

TEST(Rng, WeightedPickNeverChoosesZeroOrNegativeWeights) {
    Rng rng(3);
    const std::array<double, 5> weights{0.0, 1.0, -4.0, 3.0, std::nan("")};
    std::array<int, 5> counts{};
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t k = rng.rand_weighted(weights);
        ASSERT_TRUE(k == 1 || k == 3) << k;
        ++counts[static_cast<std::size_t>(k)];
    }
    // Only the weights 1 and 3 count, so index 3 should come up 3 / (1 + 3) = 0.75 of the time.
    // The negative weight must not lower the total, nor the NaN spoil it.
    EXPECT_NEAR(counts[3] / 20000.0, 0.75, 0.02);
}

TEST(Rng, WeightedPickWithoutPositiveWeightGivesMinusOne) {
    Rng rng(4);
    EXPECT_EQ(rng.rand_weighted({}), -1);
    const std::array<double, 3> none{0.0, -1.0, 0.0};
    EXPECT_EQ(rng.rand_weighted(none), -1);
    // 1e308 + 1e308 is beyond the largest double and becomes infinity, yet the pick must still
    // land on one of the two positive weights.
    const std::array<double, 3> huge{1e308, 1e308, 0.0};  // a sum that overflows
    for (int i = 0; i < 100; ++i) {
        const std::int64_t k = rng.rand_weighted(huge);
        ASSERT_TRUE(k == 0 || k == 1);
    }
}

TEST(Rng, RandomizeUsesTheInjectedSeedSource) {
    SeedSourceGuard guard;
    Rng::set_seed_source([] { return std::uint64_t{555}; });
    Rng a(1), b(2);
    a.randomize();
    b.randomize();
    // randomize() uses the source's number directly as the state.
    EXPECT_EQ(a.get_state(), 555);
    EXPECT_EQ(draws(a, 5), draws(b, 5));
    Rng::set_seed_source(nullptr);
    Rng c(0), d(0);
    c.randomize();
    d.randomize();
    EXPECT_NE(c.get_state(), d.get_state());  // default entropy differs per call
}

TEST(Rng, SeedGuardsNestAndPutBackTheSourceTheyFound) {
    // Each call makes a new generator and takes one number from the current source, so the results
    // show how far that source has counted.
    const auto seeded = [] {
        Rng rng;
        rng.randomize();
        return rng.get_state();
    };
    const test_support::ScopedSeeds outer(100);
    EXPECT_EQ(seeded(), 100);
    {
        const test_support::ScopedSeeds inner(7);
        EXPECT_EQ(seeded(), 7);
        EXPECT_EQ(seeded(), 8);
    }
    // The outer source goes on at 101 and does not restart at 100, so the inner guard put back the
    // source itself, with its count intact.
    EXPECT_EQ(seeded(), 101);
}
