#pragma once

// One vehicle of the fleet: a bus, a trolley-bus or a tram. It is a record
// with behaviour, not a drawable item: on the map it exists through the
// traffic body it owns for its whole life and lends to the traffic simulation
// while it runs on a line. The body links back to it, so the vehicle drawing
// reads its colours and load through VehicleOwner.
//
// The transit network owns every vehicle from purchase to sale: it numbers
// and plates it, assigns its line and depot, sets its fleet status, wears it,
// breaks it down, repairs it and saves it. The vehicle itself runs the stop
// cycle on its line: it drives from stop mark to stop mark, sets riders down,
// hands those who change lines to the stop, picks up whoever its line can
// carry on, books their fares and dwells.
//
// Riders are counts, not people: `onboard` counts them by next hop (the stop
// where they get off), and `transfers` says, for a hop, how many of them go
// on from there towards which final destination. Both keep the order in
// which their hops joined, since handing riders back follows it. Stops are
// named by id there; a hop is reached through the line's own stop list.
//
// Two clocks meet here: the dwell runs on simulation seconds, `busy_until`
// and the stops' closures on game minutes.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/balance.h"
#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "traffic/vehicle.h"
#include "traffic/vehicle_owner.h"
#include "transit/rider_tally.h"
#include "transit/stop.h"

class Depot;
class GameState;
class TrafficSim;
class TransitLine;

// A saved vehicle as read back, before the network resolves its line and
// depot and decides from the status how it comes back.
struct BusRecord {
    std::int64_t line = -1;           // index in the saved lines; -1 for a spare
    std::optional<VehicleType> type;  // none when missing or no type: the line's type, else a bus
    std::string model;                // "" or an unknown id: the default model of the type
    std::optional<std::int64_t> number;  // none when missing: the network's running counter
    std::string plate;                   // "" gets a new plate
    std::int64_t depot = -1;             // index in the saved depots; -1 when none
    double condition = 1.0;
    std::optional<double> wear;        // none: the model's own wear
    std::int64_t status = 0;           // as saved; a number outside the statuses counts as running
    std::optional<double> busy_until;  // none: the network's default for the status
    std::int64_t breakdowns = 0;
    std::int64_t repairs = 0;
    double satisfaction = 0.8;
    bool repair_approved = true;
    std::optional<std::int64_t> bought;  // none: today
};

class Bus : public VehicleOwner, public std::enable_shared_from_this<Bus> {
public:
    // The stop cycle of a running vehicle; never saved.
    enum State : int { DRIVING = 0, AT_STOP = 1 };
    // Fleet status; saved by number and the index of the fleet counts.
    enum Status : int { RUNNING = 0, BROKEN = 1, REPAIR = 2, PARKED = 3 };
    static constexpr int STATUS_COUNT = 4;
    // How content the riders of a new vehicle are.
    static constexpr double START_SATISFACTION = 0.8;

    // The body kind of each vehicle type, in type order.
    static constexpr std::array<Vehicle::Kind, 3> VEHICLE_KINDS{Vehicle::BUS, Vehicle::TROLLEY,
                                                                Vehicle::TRAM};

    // Riders on board by next hop, in the order the hops joined; no entry of 0 or less.
    using RiderCounts = Stop::Counts;
    // For a next hop, those of its riders who change there, by final destination.
    using TransferCounts = std::vector<std::pair<StopId, Stop::Counts>>;

    // A parked vehicle of the model; an id the catalogue lacks gives the
    // default bus. The body loops over its route and links back here.
    explicit Bus(std::string_view model = "");
    ~Bus() override;
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // ---- Record ----
    // Handles of the network's line and depot: none, or a line that left the
    // game, makes it a spare; none, or a depot that is gone, leaves it homeless.
    std::weak_ptr<TransitLine> line;
    VehicleType type = VehicleType::BUS;
    std::string model_id;
    std::int64_t number = 0;
    std::string plate;
    Vehicle vehicle;  // its traffic body, owned for life
    RiderCounts onboard;
    TransferCounts transfers;
    std::weak_ptr<Depot> depot;
    Status status = PARKED;
    double condition = 1.0;
    double wear_per_day = 0.05;  // condition lost per game day of running
    double busy_until = 0.0;     // game minutes
    std::int64_t breakdowns = 0;
    std::int64_t repairs = 0;
    std::int64_t bought_day = 0;
    double satisfaction = START_SATISFACTION;
    bool in_traffic = false;
    bool service_requested = false;
    double service_threshold = Balance::SERVICE_THRESHOLD;  // written by the network every frame
    bool repair_approved = true;
    // Running when the game was saved, but the load found its stop mark taken:
    // it stands parked on its line until the dispatch finds it room, and is
    // in service all the while, so a save in the meantime still calls it
    // running and a load tries to put it on the road again.
    bool waiting_for_room = false;
    // Since purchase or loading: who boarded and how each of them got off.
    RiderTally rider_tally;

    // ---- Model, names and colours ----
    const Balance::VehicleModelRow& model() const;
    // Where that row stands in the catalogue, for tables kept by model.
    std::size_t model_index() const;
    // The plate, or the model's name and the fleet number.
    std::string display_name() const;
    std::string full_name() const;
    std::int64_t age_days(std::int64_t today) const;
    bool is_spare() const { return line.expired(); }
    bool serves(const TransitLine& l) const;
    bool is_based_at(const Depot& d) const;
    // A spare at the depot, not on its way anywhere: it may be assigned or sold.
    bool is_available(double now_minutes) const;
    bool needs_driver() const { return !line.expired() && status != REPAIR; }
    // The status the save records (see waiting_for_room).
    Status saved_status() const {
        return status == PARKED && waiting_for_room && !line.expired() ? RUNNING : status;
    }

    std::uint32_t body_color() const override;
    std::uint32_t roof_color() const override;
    std::uint32_t line_color() const override;
    std::int64_t passenger_count() const override;
    std::int64_t capacity() const override { return _capacity; }
    // Passenger count over capacity; 0 for a vehicle without places.
    double fill_ratio() const;
    Vec2 world_position() const { return vehicle.world_position; }

    // ---- Wear, breakdowns and service ----
    void wear(double game_days);
    double breakdown_chance_per_day() const;
    // The chance of breaking down within a frame of that many game days, at most 1.
    double breakdown_probability(double game_days) const;
    // Tells the home depot, if any, that the vehicle's yard place or look changed.
    void redraw_depot() const;
    bool needs_service() const { return !depot.expired() && condition < service_threshold; }

    // ---- Satisfaction ----
    double target_satisfaction() const;
    void update_satisfaction(double dt_sim);

    // ---- Riders ----
    std::int64_t riders_for(StopId hop) const;
    // Riders for the hop who change there towards the destination.
    std::int64_t transfers_for(StopId hop, StopId destination) const;
    // Puts riders on board for a final destination, getting off at `hop`
    // (the destination itself or where they change).
    void add_riders(StopId hop, StopId destination, std::int64_t count);

    // ---- Running on a line ----
    State state() const { return _state; }
    std::int64_t stop_index() const { return _stop_index; }
    bool spacing_wait() const { return _spacing_wait; }
    double wait_left() const { return _wait_left; }

    // Puts the body into traffic standing at that stop of the line, so that
    // it serves the stop at its next advance. False, changing nothing, when
    // the line has no stops, lacks a mark for each stop, or the mark is not
    // on its route, or when room is asked for and another body stands there.
    bool start(TransitLine& line_to_serve, TrafficSim& sim, std::int64_t stop,
               bool needs_room = false);
    // Takes it out of traffic; riders go back to the stop it stands at, or
    // are lost when it is between stops.
    void leave_traffic(TrafficSim& sim);
    // One step of the stop cycle; called for running vehicles after the traffic step.
    void advance(double dt_sim, GameState& state);
    // Whether the spacing rule lets it leave its stop now.
    bool next_section_free() const;
    // After its line's route changed: drops riders for stops that left the
    // line and, when in traffic, restarts at the stop nearest to it. False
    // when it was in traffic and could not be started again (it is then out
    // of traffic).
    bool reroute(TrafficSim& sim);
    // The stop leaves the game: drops every rider heading for it.
    void forget_destination(StopId stop);

    // ---- Save ----
    Json to_dict(std::int64_t line_index, std::int64_t depot_index) const;
    static BusRecord read_record(const Json& record);
    // The model a record comes back as: its own when the catalogue has it
    // for that type, else the type's default.
    static std::string_view model_for(const BusRecord& record, VehicleType type);
    // A vehicle of the record's model with its saved figures; line, depot,
    // number, status and busy time are the network's to set.
    static std::shared_ptr<Bus> from_record(const BusRecord& record, VehicleType type,
                                            std::int64_t today);

private:
    std::int64_t _capacity = Balance::BUS_CAPACITY;
    std::size_t _model_index = 0;  // of model_id when it was bought; checked before use
    State _state = DRIVING;
    std::int64_t _stop_index = 0;
    bool _spacing_wait = false;
    double _wait_left = 0.0;
    std::vector<StopId> _scratch_order;  // boarding order, kept to spare allocations

    bool _line_ready(const TransitLine& l) const;
    std::size_t _stop_count() const;
    Stop* _stop_at(std::int64_t index) const;
    void _arrive(GameState& state);
    void _depart(double now_minutes);
    std::int64_t _unload(Stop& stop, GameState& state);
    std::int64_t _unload_for_closed_stops(double now_minutes, GameState& state);
    void _return_passengers(Stop& stop);
    // The riders the stop took back: all of them or none.
    std::int64_t _wait_again(Stop& stop, StopId destination, std::int64_t count) const;
    std::int64_t _board(Stop& stop, GameState& state);
    void _drop_hop(StopId hop);
};
