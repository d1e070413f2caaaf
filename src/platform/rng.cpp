#include "platform/rng.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <random>
#include <utility>

namespace {

constexpr std::uint64_t GOLDEN_GAMMA = 0x9E3779B97F4A7C15ULL;

std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t default_entropy() {
    std::random_device device;
    std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto wall =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Mix so that two generators made in the same tick still differ when the
    // device gives little entropy.
    static std::uint64_t counter = 0;
    return mix64(bits ^ mix64(ticks + GOLDEN_GAMMA * ++counter) ^ mix64(wall));
}

struct SeedSource {
    std::mutex mutex;
    std::function<std::uint64_t()> source;
};

SeedSource& seed_source() {
    static SeedSource s;
    return s;
}

std::uint64_t next_seed() {
    std::function<std::uint64_t()> source;
    {
        std::lock_guard lock(seed_source().mutex);
        source = seed_source().source;
    }
    return source ? source() : default_entropy();
}

}  // namespace

Rng::Rng(std::uint64_t seed) : _state(seed) {}

std::function<std::uint64_t()> Rng::set_seed_source(std::function<std::uint64_t()> source) {
    std::lock_guard lock(seed_source().mutex);
    std::swap(seed_source().source, source);
    return source;
}

void Rng::randomize() { _state = next_seed(); }

std::int64_t Rng::get_state() const { return static_cast<std::int64_t>(_state); }

void Rng::set_state(std::int64_t s) { _state = static_cast<std::uint64_t>(s); }

std::string Rng::state_text() const { return std::to_string(get_state()); }

bool Rng::set_state_text(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty()) return false;
    set_state(value);
    return true;
}

std::uint64_t Rng::next_u64() {
    _state += GOLDEN_GAMMA;
    return mix64(_state);
}

std::uint32_t Rng::randi() { return static_cast<std::uint32_t>(next_u64() >> 32); }

double Rng::randf() {
    // The top 53 bits fill a double's mantissa exactly.
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

double Rng::randf_range(double lo, double hi) {
    double r = lo + (hi - lo) * randf();
    // Rounding can land on hi itself; the range is half-open.
    if (lo < hi && r >= hi) r = std::nextafter(hi, lo);
    return r;
}

std::int64_t Rng::randi_range(std::int64_t lo, std::int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
    if (span == 0) return static_cast<std::int64_t>(next_u64());  // the whole int64 range
    // Reject the short tail so every value is equally likely.
    const std::uint64_t limit = (0 - span) % span;
    std::uint64_t r = next_u64();
    while (r < limit) r = next_u64();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % span);
}

double Rng::randfn(double mean, double deviation) {
    // 1 - randf() lies in (0, 1], so the logarithm is always finite.
    const double u1 = 1.0 - randf();
    const double u2 = randf();
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    return mean + deviation * z;
}

std::int64_t Rng::rand_weighted(std::span<const double> weights) {
    auto usable = [](double w) { return w > 0.0 && std::isfinite(w); };
    double largest = 0.0;
    for (double w : weights)
        if (usable(w) && w > largest) largest = w;
    if (largest <= 0.0) return -1;
    // Scaled by the largest weight so that a sum of huge weights stays finite.
    double total = 0.0;
    for (double w : weights)
        if (usable(w)) total += w / largest;
    const double r = randf() * total;
    double acc = 0.0;
    std::int64_t last_usable = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!usable(weights[i])) continue;
        acc += weights[i] / largest;
        last_usable = static_cast<std::int64_t>(i);
        if (r < acc) return last_usable;
    }
    return last_usable;  // rounding left r at the very end
}
