#include "core/daily_rhythm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "core/balance.h"

namespace {

constexpr std::size_t HOURS = 24;
constexpr double MINUTES_PER_DAY = 24.0 * 60.0;
// The car normalisers average over the day at this step.
constexpr int CAR_SAMPLE_STEP_MINUTES = 10;

using HourProfile = std::array<float, HOURS>;

// Each weight divided by the mean weight, so a profile averages 1 over the day.
template <class Weights>
HourProfile normalised(const Weights& weights) {
    double sum = 0.0;
    for (std::size_t h = 0; h < HOURS; ++h) sum += static_cast<double>(weights[h]);
    const double mean = sum / static_cast<double>(HOURS);
    HourProfile result{};
    for (std::size_t h = 0; h < HOURS; ++h)
        result[h] = static_cast<float>(static_cast<double>(weights[h]) / mean);
    return result;
}

const HourProfile& home_profile() {
    static const HourProfile profile = normalised(Balance::HOME_TRIP_PROFILE);
    return profile;
}

const HourProfile& work_profile() {
    static const HourProfile profile = normalised(Balance::WORK_TRIP_PROFILE);
    return profile;
}

// Linear between whole hours; after 23:00 it runs towards the value of 00:00.
double sample(const HourProfile& profile, double game_minutes) {
    double hour = std::fmod(game_minutes / 60.0, static_cast<double>(HOURS));
    if (hour < 0.0) hour += static_cast<double>(HOURS);
    if (!(hour >= 0.0 && hour < static_cast<double>(HOURS)))
        hour = 0.0;  // NaN, or -tiny rounding up to 24
    const auto i = static_cast<std::size_t>(hour);
    const double a = profile[i];
    const double b = profile[(i + 1) % HOURS];
    return a + (b - a) * (hour - static_cast<double>(i));
}

struct CarNormalisers {
    double home = 0.0;
    double work = 0.0;
};

// Mean of factor^sharpness over one day, so the car factor keeps a daily mean of 1.
const CarNormalisers& car_normalisers() {
    static const CarNormalisers normalisers = [] {
        CarNormalisers n;
        int samples = 0;
        for (int m = 0; m < static_cast<int>(MINUTES_PER_DAY); m += CAR_SAMPLE_STEP_MINUTES) {
            n.home += std::pow(DailyRhythm::home_factor(m), Balance::CAR_RUSH_SHARPNESS);
            n.work += std::pow(DailyRhythm::work_factor(m), Balance::CAR_RUSH_SHARPNESS);
            ++samples;
        }
        n.home /= samples;
        n.work /= samples;
        return n;
    }();
    return normalisers;
}

}  // namespace

double DailyRhythm::home_factor(double game_minutes) {
    return sample(home_profile(), game_minutes);
}

double DailyRhythm::work_factor(double game_minutes) {
    return sample(work_profile(), game_minutes);
}

double DailyRhythm::car_factor(double factor, bool from_home) {
    const CarNormalisers& n = car_normalisers();
    return std::pow(factor, Balance::CAR_RUSH_SHARPNESS) / (from_home ? n.home : n.work);
}

bool DailyRhythm::is_rush_hour(double game_minutes) {
    return std::max(home_factor(game_minutes), work_factor(game_minutes)) >=
           Balance::RUSH_HOUR_THRESHOLD;
}
