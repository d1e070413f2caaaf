/*
 * Rounds, divides and smooths numbers with a fixed answer for each edge case. Doubles become
 * integers only through saturating_int, and a zero step or divisor never reaches a division.
 */
#include "platform/number_rules.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t INT_MAX64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t INT_MIN64 = std::numeric_limits<std::int64_t>::min();
constexpr double TWO_POW_63 = 9223372036854775808.0;

// Converting a double outside the int64 range is undefined, so clamp first.
std::int64_t saturating_int(double whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= TWO_POW_63) return INT_MAX64;
    if (whole <= -TWO_POW_63) return INT_MIN64;
    return static_cast<std::int64_t>(whole);
}

}  // namespace

std::int64_t round_half_away(double x) { return saturating_int(std::round(x)); }

double nearest_multiple(double x, double step) {
    if (step == 0.0) return x;
    // Halves go up, not away from zero: with step 5, 2.5 gives 5 but -2.5 gives 0.
    return std::floor(x / step + 0.5) * step;
}

std::int64_t nearest_multiple_int(double x, std::int64_t step) {
    if (step == 0) return round_half_away(x);
    const std::int64_t count = saturating_int(std::floor(x / static_cast<double>(step) + 0.5));
    std::int64_t result = 0;
    // On overflow, equal signs mean a positive product, hence the maximum.
    if (__builtin_mul_overflow(count, step, &result))
        return ((count < 0) == (step < 0)) ? INT_MAX64 : INT_MIN64;
    return result;
}

std::int64_t truncate_to_int(double x) { return saturating_int(std::trunc(x)); }

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    if (b == 0) return 0;
    // The true quotient, 2^63, does not fit.
    if (a == INT_MIN64 && b == -1) return INT_MAX64;
    std::int64_t q = a / b;
    // -7 / 2 truncates to -3 with a remainder, so it drops to -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t pos_mod(std::int64_t a, std::int64_t b) {
    // -1 is answered here because INT_MIN64 % -1 overflows.
    if (b == 0 || b == 1 || b == -1) return 0;
    std::int64_t r = a % b;
    if (r < 0) r = (b > 0) ? r + b : r - b;
    return r;
}

double smooth_toward(double x, double target, double dt, double tau) {
    if (tau <= 0.0) return target;
    if (dt <= 0.0) return x;
    // expm1 stays precise when dt is tiny against tau.
    return x + (target - x) * -std::expm1(-dt / tau);
}
