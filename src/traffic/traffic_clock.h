#pragma once

// The two clock readings the traffic step needs: simulation seconds drive the
// junction signals, game minutes the tram reversal waits and the broken track
// and wire times.

struct TrafficClock {
    double sim_seconds = 0.0;
    double game_minutes = 0.0;
};
