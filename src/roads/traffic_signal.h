#pragma once

// A fixed-cycle signal with two approach groups that take turns. Every phase
// is a pure function of the simulation clock, which is saved, so signals
// resume exactly where they were after a load.

class TrafficSignal {
public:
    static constexpr double GREEN_SECONDS = 3.5;      // includes the yellow
    static constexpr double CLEARANCE_SECONDS = 0.6;  // all red between groups
    static constexpr double YELLOW_SECONDS = 0.5;     // last part of a green

    double offset = 0.0;

    explicit TrafficSignal(double start_offset = 0.0) : offset(start_offset) {}

    static double cycle_length();
    // Position in the cycle, in [0, cycle_length()).
    double phase(double sim_seconds) const;
    // Yellow counts as green: traffic may still go.
    bool is_green(int group, double sim_seconds) const;
    bool is_yellow(int group, double sim_seconds) const;

private:
    static double _green_start(int group);
};
