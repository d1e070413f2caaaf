#pragma once

// A drivable polyline with the traffic bodies on it. Edge lanes are made once
// by the road network build; junction lanes (connectors and tram reversal
// arcs) are made on demand and kept by their node.

#include <algorithm>
#include <vector>

#include "platform/geometry.h"

class RoadEdge;
class RoadNode;
class Vehicle;  // a traffic body; the traffic layer defines it

class Lane {
public:
    // One counter of the network for all lanes: build lanes first, junction
    // lanes as they are made.
    int id = 0;
    double speed_limit = 115.0;      // map pixels per simulation second
    RoadEdge* edge = nullptr;        // the edge of an edge lane
    bool forward = true;             // which direction of its edge an edge lane runs
    RoadNode* junction = nullptr;    // the node of a junction lane
    int signal_group = -1;           // at the end node; -1 when that node has no signal
    RoadNode* end_node = nullptr;    // the node an edge lane arrives at
    std::vector<Vehicle*> vehicles;  // front first (decreasing distance); not owned
    // Bodies now on a junction lane whose next piece is this lane.
    std::vector<Vehicle*> incoming;

    // The polyline in the direction of travel; set_points keeps the lengths in step.
    const std::vector<Vec2>& points() const { return _points; }
    double length() const { return _length; }
    const std::vector<double>& cumulative_lengths() const { return _cumulative; }
    void set_points(std::vector<Vec2> points);

    bool is_junction_lane() const { return junction != nullptr; }

    // Distance clamped to the lane; (0, 0) for a lane without points.
    Vec2 sample(double distance) const;
    // Unit direction at a distance; (1, 0) where there is no direction.
    Vec2 tangent(double distance) const;
    // Arc length of the point's closest place on the lane; 0 for fewer than two points.
    double distance_of(Vec2 point) const;

    // A body with the same distance as others goes behind them. Any body type
    // with a `distance` field works; the traffic layer passes its Vehicle.
    template <class Body>
    void insert_vehicle(Body* body) {
        const auto it = std::find_if(vehicles.begin(), vehicles.end(), [body](Body* other) {
            return other->distance < body->distance;
        });
        vehicles.insert(it, body);
    }
    void remove_vehicle(const Vehicle* body);
    // The body just in front; none when it is first or not on this lane.
    Vehicle* vehicle_ahead_of(const Vehicle* body) const;
    Vehicle* last_vehicle() const;

private:
    std::vector<Vec2> _points;
    double _length = 0.0;
    std::vector<double> _cumulative;

    // The largest segment index whose start lies at or before the distance.
    std::size_t _segment_at(double distance) const;
};
