#pragma once

// How strongly homes and workplaces produce trips at a given time of day.
//
// Stops and districts ask for these factors every frame, so the normalised
// hourly profiles and the car normalisers are built once, on first use, and
// every call afterwards is one table look-up and one linear interpolation.

class DailyRhythm {
public:
    DailyRhythm() = delete;

    // The home (or work) trip profile sampled at that time of day; the mean
    // over the 24 whole hours is 1. Whole days are ignored.
    static double home_factor(double game_minutes);
    static double work_factor(double game_minutes);

    // A sharper variant of a plain factor for car trips: factor^CAR_RUSH_SHARPNESS
    // divided by the mean of that power over a day, so cars keep a daily mean of 1
    // while peaking harder and thinning out more at night.
    static double car_factor(double factor, bool from_home);

    // Whether homes or workplaces are producing trips at rush-hour strength.
    static bool is_rush_hour(double game_minutes);
};
