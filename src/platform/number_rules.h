#pragma once

// The game's rounding and integer rules, in one place so every rule of the
// game rounds the same way.

#include <cstdint>

std::int64_t round_half_away(double x);          // halves away from zero; saturates; NaN -> 0
double nearest_multiple(double x, double step);  // floor(x / step + 0.5) * step
std::int64_t nearest_multiple_int(double x, std::int64_t step);
std::int64_t truncate_to_int(double x);  // toward zero; saturates; NaN -> 0
std::int64_t floor_div(std::int64_t a, std::int64_t b);
std::int64_t pos_mod(std::int64_t a, std::int64_t b);  // result in [0, |b|)
double smooth_toward(double x, double target, double dt,
                     double tau);  // x + (t - x)(1 - e^(-dt/tau))
