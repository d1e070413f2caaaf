#pragma once

// The network's lines: drawing a new one with the line tool (its stops so
// far and the route between them), making it, bending and extending its
// route, taking stops off it, and the questions the track tool and the map
// ask of the lines. Every change is routed on a trial copy first, so that a
// change that cannot be routed never touches the route the vehicles drive.
//
// The book owns each line through a shared pointer from its making to its
// removal; a removed line is handed back to the caller and freed with the
// last hold.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "transit/infrastructure.h"
#include "transit/stop.h"
#include "transit/transit_line.h"

class Bus;
class NetworkContext;
class RoadEdge;
class RoadNode;
class StopSites;

class LineBook {
public:
    LineBook(NetworkContext& context, const StopSites& stops) : _context(context), _stops(stops) {}
    LineBook(const LineBook&) = delete;
    LineBook& operator=(const LineBook&) = delete;

    const std::vector<std::shared_ptr<TransitLine>>& lines() const { return _lines; }
    std::shared_ptr<TransitLine> shared(const TransitLine* line) const;
    // Position in the list (the save refers to lines by it); -1 for a line not listed.
    int index_of(const TransitLine* line) const;

    // ---- Making a line ----
    // Every stop is there and of the kind the type calls at.
    static bool stops_fit(const std::vector<Stop*>& line_stops, VehicleType type);
    // A line through two or more distinct listed stops of the type's kind; none
    // when they do not make one or it cannot be routed.
    TransitLine* create(const std::vector<Stop*>& line_stops, VehicleType type);
    std::vector<Vec2> route_preview(const std::vector<Stop*>& line_stops, VehicleType type) const;
    // The stops the line tool has tapped and the route between them, as drawn.
    // The book keeps handles: a stop that left the game drops out of the list.
    void set_pending(const std::vector<Stop*>& pending, VehicleType type);
    std::vector<Stop*> pending_stops() const;
    const std::vector<Vec2>& pending_path() const { return _pending_path; }
    // The line tool must not keep a stop that leaves the game.
    void drop_pending(StopId stop);
    // Lists a line as it is (a saved one coming back) and tells its stops.
    void adopt(std::shared_ptr<TransitLine> line);

    // ---- Changing a line ----
    bool rebuild(TransitLine& line);
    bool add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop);
    bool remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance);
    bool add_stop(TransitLine& line, Stop& stop);
    bool remove_stop(TransitLine& line, Stop& stop);
    // The stop leaves the game: it comes off the line, which is routed
    // without it. False when the line cannot go on (under two stops, no route).
    bool drop_stop(TransitLine& line, Stop& stop);
    // Takes the line off the list and off its stops; the caller's hold is the
    // last one. Its vehicles must have been taken off first.
    std::shared_ptr<TransitLine> take(const TransitLine* line);
    // Numbers every line afresh per type, in list order (saves from before per-type numbers).
    void renumber();
    std::int64_t next_number(VehicleType type) const;
    std::uint32_t next_color() const;
    static std::vector<Waypoint> waypoints_after_insert(const std::vector<Waypoint>& list,
                                                        int index);
    static std::vector<Waypoint> waypoints_after_removal(const std::vector<Waypoint>& list,
                                                         int index);

    // ---- Questions ----
    // The name of a line whose route runs on the edge's track or wire; "" for none.
    std::string line_using(const RoadEdge& edge, Infrastructure::Kind kind) const;
    std::string line_using_switch(const RoadNode& node) const;
    TransitLine* find_at(Vec2 point, double max_distance) const;
    static std::vector<TransitLine::VehicleFigures> vehicle_figures(const TransitLine& line);
    static std::vector<Bus*> vehicles_of(const TransitLine& line);
    static std::vector<Stop*> stops_of(const TransitLine& line);
    // Forgets every line's stops and vehicles (the scene closes).
    void clear_links();

private:
    NetworkContext& _context;
    const StopSites& _stops;
    std::vector<std::shared_ptr<TransitLine>> _lines;
    std::vector<StopLink> _pending_stops;
    std::vector<Vec2> _pending_path;
    VehicleType _pending_type = VehicleType::BUS;  // of the line the tool is drawing

    // Takes the stop at the index off the line and reroutes it; false when
    // fewer than two stops remain or the route fails (the caller restores).
    bool _take_stop_out(TransitLine& line, int index);
};
