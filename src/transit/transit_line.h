#pragma once

// One line of the network: a closed loop of one vehicle type through an
// ordered list of stops, bent by waypoints the player dragged onto other
// roads. The line keeps its number, name, colour and running totals, and
// turns its stops and waypoints into lane pieces of the road graph on which
// its vehicles drive round and round.
//
// The line does not own its stops or vehicles; the transit network does. It
// keeps each stop's place on the road (a stop never moves once placed), so
// the route can be built without asking the stop again.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "platform/json_fields.h"
#include "platform/signal.h"
#include "roads/route_piece.h"
#include "transit/stop_id.h"

class Bus;
class RoadNetwork;
class Stop;

// A stop of the line and where it stands: direction id and fraction along it.
// The stop's id rides along, so that asking whether the line calls at a stop
// takes no lock of its handle.
struct LineStop {
    LineStop() = default;
    LineStop(const std::shared_ptr<Stop>& stop, int dir, double t);

    std::weak_ptr<Stop> stop;
    StopId id = NO_STOP;
    int dir = -1;
    double t = 0.0;
};

// A bend of the route, passed on the leg that leaves stop `after`.
struct Waypoint {
    int after = 0;
    int dir = 0;
    double t = 0.5;
    Vec2 point;  // where the player dropped it; drawn while editing and used to find it again
    bool operator==(const Waypoint&) const = default;
};

// Where vehicles halt for a stop: the piece where the stop's leg starts and
// the distance along that piece's lane.
struct StopMark {
    std::size_t piece = 0;
    double distance = 0.0;
    bool operator==(const StopMark&) const = default;
};

// A saved line as read back, before the network checks its stops.
struct LineRecord {
    std::optional<std::int64_t> number;  // none when missing or not a positive whole number
    VehicleType vehicle_type = VehicleType::BUS;
    std::string name;
    std::uint32_t color = 0xffffff;
    bool spacing_hold = false;
    std::vector<std::int64_t> stop_indices;  // as saved; the network skips those it has no stop for
    std::vector<Waypoint> waypoints;
    std::int64_t passengers_carried = 0;
    std::int64_t income = 0;
};

class TransitLine : public std::enable_shared_from_this<TransitLine> {
public:
    static constexpr double ROUTE_WIDTH = 4.0;
    static constexpr double ARROW_SPACING = 120.0;
    static constexpr double PATH_STEP = 10.0;  // spacing of the drawn and tapped polyline
    static constexpr double SEGMENT_STEP =
        12.0;  // spacing of the samples that find the leg under a point
    static constexpr std::array<std::string_view, 3> LINE_PREFIXES{"B", "T", "V"};

    std::int64_t number = 0;
    VehicleType vehicle_type = VehicleType::BUS;
    std::string custom_name;
    std::uint32_t color = 0xffffff;  // 0xRRGGBB
    bool spacing_hold = false;
    std::vector<LineStop> stops;  // in driving order; after the last the route returns to the first
    std::vector<Waypoint> waypoints;
    std::vector<std::weak_ptr<Bus>> buses;  // in assignment order
    std::int64_t passengers_carried = 0;
    std::int64_t income = 0;

    // Emitted when what the line shows changes: its route, selection or editing.
    Signal<> changed;

    TransitLine() = default;
    explicit TransitLine(VehicleType type, std::int64_t line_number = 0)
        : number(line_number), vehicle_type(type) {}
    TransitLine(const TransitLine&) = delete;
    TransitLine& operator=(const TransitLine&) = delete;

    // ---- Names ----
    std::string display_name() const;
    std::string short_name() const;
    std::string default_short_name() const;
    static std::string_view prefix_of(VehicleType type);
    // Stores the cleaned name, or "" when it is just the default short name.
    void rename(std::string_view name);
    static std::string clean_name(std::string_view text);

    // ---- Stops ----
    void add_stop(const std::shared_ptr<Stop>& stop, int dir, double t);
    // The same at the stop's own place on the road; a null stop is ignored.
    void add_stop(const std::shared_ptr<Stop>& stop);
    // Inserts at `index` (clamped to the end); a null stop is ignored.
    void insert_stop(std::size_t index, const std::shared_ptr<Stop>& stop);
    // Position of the stop in `stops`, or -1; a stop that left the game is
    // on no line.
    int stop_index(StopId stop) const;
    int stop_index(const Stop* stop) const;
    bool has_stop(StopId stop) const { return stop_index(stop) >= 0; }
    bool has_stop(const Stop* stop) const { return stop_index(stop) >= 0; }
    // The line's stop with that id, while it exists.
    std::shared_ptr<Stop> stop_with(StopId stop) const;

    // ---- Vehicle averages ----
    // Figures of the line's vehicles, gathered by the caller that knows them.
    struct VehicleFigures {
        double condition = 1.0;
        std::string_view model;
    };
    static double average_condition(std::span<const VehicleFigures> vehicles);
    // Without vehicles, the comfort its type offers on its own.
    double average_comfort(std::span<const VehicleFigures> vehicles) const;
    static double average_attraction(std::span<const VehicleFigures> vehicles);

    // ---- Totals ----
    // Counts boardings and their fares; the totals never go down.
    void add_boardings(std::int64_t passengers, std::int64_t fare_income);

    // ---- Route ----
    // Rebuilds pieces, stop marks, reversal points and path; false, with the
    // previous route kept, when a leg has no route or the line has fewer than two stops.
    bool rebuild(RoadNetwork& roads);
    const std::vector<RoutePiece>& pieces() const { return _pieces; }
    const std::vector<StopMark>& stop_marks() const { return _stop_marks; }
    const std::vector<Vec2>& reversal_points() const { return _reversal_points; }
    const std::vector<Vec2>& path() const { return _path; }
    double route_length() const;
    // Infinite while the path has fewer than two points.
    double distance_to_point(Vec2 point) const;
    // Index of the stop whose leg passes nearest to the point; 0 without a route.
    int segment_at(Vec2 point) const;

    // ---- Display state ----
    bool selected() const { return _selected; }
    void set_selected(bool on);
    bool editing() const { return _editing; }
    void set_editing(bool on);

    // ---- Save ----
    // `stop_indices` are the positions of this line's stops in the network's list, in line order.
    Json to_dict(std::span<const std::int64_t> stop_indices) const;
    static LineRecord read_record(const Json& record);
    // Everything of a record but its stops, which the network resolves.
    void apply_record(const LineRecord& record);
    static std::string color_text(std::uint32_t color);
    static std::optional<std::uint32_t> parse_color(std::string_view text);

private:
    std::vector<RoutePiece> _pieces;
    std::vector<StopMark> _stop_marks;
    std::vector<Vec2> _reversal_points;
    std::vector<Vec2> _path;
    bool _selected = false;
    bool _editing = false;

    struct RoutePoint {
        int dir = -1;
        double t = 0.0;
        int stop = -1;  // index in `stops`, or -1 for a waypoint
    };
    std::vector<RoutePoint> _route_points() const;
    void _resample_path();
};
