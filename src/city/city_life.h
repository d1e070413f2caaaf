#pragma once

// What the city does by itself. Once a game day it measures every district's
// transit access, derives its trips and the share of them that go by car, and
// lets its health follow: good service heals a district, poor service and
// jammed roads wear it down until its buildings lose levels, while a thriving
// district rebuilds. Every frame it turns the districts' car trips into cars
// in the shared traffic, in the rush it samples how congested each district's
// roads are, and when a month begins it applies the map's growth steps.
//
// It changes only district figures and lot levels; everything else it reads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/balance.h"
#include "platform/rng.h"
#include "platform/signal.h"

class CityModel;
class District;
class GameState;
class Lot;
class RoadEdge;
class TrafficSim;
class TransitAccessSource;

class CityLife {
public:
    // A congestion sample is taken only in hours whose mean trip factor reaches this.
    static constexpr double RUSH_SAMPLE_FACTOR = 1.5;
    // Weight of one sample in a district's peak congestion.
    static constexpr double PEAK_SAMPLE_WEIGHT = 0.3;
    // A road counts for a district when it reaches this far into the district's box.
    static constexpr double DISTRICT_EDGE_MARGIN = 40.0;

    Signal<> city_changed;
    Signal<std::string> growth_happened;  // the step's message key, also when empty
    Signal<int> decay_happened;           // districts that fell below the decay threshold that day

    // Days from the start of the game during which districts cannot decline.
    std::int64_t grace_days = Balance::DISTRICT_GRACE_DAYS;

    CityLife() = default;
    CityLife(const CityLife&) = delete;
    CityLife& operator=(const CityLife&) = delete;
    ~CityLife() { clear(); }

    // Stores the collaborators, seeds the generator at random, finds each
    // district's roads, listens to the month turn and runs the daily update at
    // once. The day and hour markers stay unset, so the first advance of a new
    // game runs the daily update again. All four must outlive this city life
    // or its clear().
    void setup(GameState& state, CityModel& city, const TransitAccessSource& transit,
               TrafficSim& traffic);
    // Leaves the scene: stops listening and forgets roads, car progress and collaborators.
    void clear();
    bool is_set_up() const { return _city != nullptr; }

    // One frame of dt simulation seconds (frame time times the game speed):
    // the daily update at a new game day, the congestion sample at a new game
    // hour, then the cars that fall due. Nothing for a dt that is not above zero.
    void advance(double dt);
    // After a save is applied: the day and hour count as done, access and
    // trips follow the loaded city, health stays as loaded.
    void sync_after_load();
    // Applies the growth steps dated in that month; called when a month begins.
    void apply_growth(int year, int month);

    // The mean of the home and work trip factors at that time.
    static double traffic_factor(double game_minutes);

    // The generator behind every draw of city life; not saved.
    Rng& rng() { return _rng; }
    std::int64_t last_day() const { return _last_day; }
    std::int64_t last_hour() const { return _last_hour; }
    // The fraction of the district's next car; none before its first car trip.
    std::optional<double> car_progress(int district_id) const;
    // The roads whose congestion counts for the district, in id order.
    const std::vector<const RoadEdge*>& district_edges(int district_id) const;

private:
    GameState* _state = nullptr;
    CityModel* _city = nullptr;
    const TransitAccessSource* _transit = nullptr;
    TrafficSim* _traffic = nullptr;
    Rng _rng;
    Connection _month_turn;
    std::int64_t _last_day = -1;
    std::int64_t _last_hour = -1;
    std::vector<std::optional<double>> _car_progress;           // by district id
    std::vector<std::vector<const RoadEdge*>> _district_edges;  // by district id

    // Scratch kept between calls so the daily update and car trips allocate
    // nothing once warmed up.
    std::vector<double> _coverage;  // by lot id
    std::vector<double> _weights;

    void _build_district_edges();
    void _daily_update();
    void _update_access();
    void _update_trips();
    void _update_health();
    bool _update_district_health(District& district, bool in_grace, bool& newly_decaying);
    bool _lower_one_building(District& district);
    bool _raise_one_building(District& district);
    void _sample_congestion();
    void _spawn_cars(double dt);
    Lot* _pick_origin(const District& district);
    Lot* _pick_destination(const Lot& origin, bool from_home);
};
