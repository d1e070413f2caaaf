#pragma once

// A small seedable generator whose whole state is one 64-bit integer, so a
// saved game can store it as decimal text and continue the exact sequence.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0);

    // Where randomize() takes its seeds; answers the source it replaces.
    // Tests inject a fixed source; nullptr restores the default entropy.
    static std::function<std::uint64_t()> set_seed_source(std::function<std::uint64_t()> source);

    void randomize();  // new state from the seed source

    std::int64_t get_state() const;
    void set_state(std::int64_t s);
    std::string state_text() const;              // decimal text of get_state()
    bool set_state_text(std::string_view text);  // false (state unchanged) unless a decimal int64

    std::uint32_t randi();                     // 32-bit draw
    double randf();                            // uniform [0, 1)
    double randf_range(double lo, double hi);  // uniform [lo, hi)
    // Uniform whole number, both ends included (swaps if lo > hi).
    std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
    double randfn(double mean = 0.0,
                  double deviation = 1.0);  // normal, Box-Muller, no cached spare
    std::int64_t rand_weighted(
        std::span<const double> weights);  // index; -1 when no positive weight

private:
    std::uint64_t next_u64();

    std::uint64_t _state = 0;
};
