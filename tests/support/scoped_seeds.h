#pragma once

// Every generator seeded "at random" while the guard lives takes the next
// number of a fixed sequence, so a test sees the same game on every run; the
// seed source the guard found comes back when it goes.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/rng.h"

namespace test_support {

class ScopedSeeds {
public:
    explicit ScopedSeeds(std::uint64_t first) : _next(first) {
        _previous = Rng::set_seed_source([this] { return _next++; });
    }
    ~ScopedSeeds() { Rng::set_seed_source(std::move(_previous)); }
    ScopedSeeds(const ScopedSeeds&) = delete;
    ScopedSeeds& operator=(const ScopedSeeds&) = delete;

private:
    std::uint64_t _next;
    std::function<std::uint64_t()> _previous;
};

}  // namespace test_support
