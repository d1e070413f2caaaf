/*
 * Turns the clock into a place in an 8.2 second cycle and tests it against each group's window.
 * Group 0 is green from 0 to 3.5, any other group from 4.1 to 7.6, yellow from 7.1.
 */
#include "roads/traffic_signal.h"

#include <cmath>

double TrafficSignal::cycle_length() { return 2.0 * (GREEN_SECONDS + CLEARANCE_SECONDS); }

double TrafficSignal::phase(double sim_seconds) const {
    const double cycle = cycle_length();
    double p = std::fmod(sim_seconds + offset, cycle);
    // An infinite or NaN time leaves no usable remainder and counts as the cycle's start.
    if (!std::isfinite(p)) return 0.0;
    if (p < 0.0) p += cycle;
    if (p >= cycle) p = 0.0;  // a tiny negative remainder can round up to the cycle
    return p;
}

double TrafficSignal::_green_start(int group) {
    return group == 0 ? 0.0 : GREEN_SECONDS + CLEARANCE_SECONDS;
}

bool TrafficSignal::is_green(int group, double sim_seconds) const {
    const double p = phase(sim_seconds);
    const double start = _green_start(group);
    return p >= start && p < start + GREEN_SECONDS;
}

bool TrafficSignal::is_yellow(int group, double sim_seconds) const {
    const double p = phase(sim_seconds);
    const double start = _green_start(group);
    return p >= start + (GREEN_SECONDS - YELLOW_SECONDS) && p < start + GREEN_SECONDS;
}
