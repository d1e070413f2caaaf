#pragma once

// A traffic body: a private car, or the body of a bus, trolley-bus or tram
// that its transit vehicle owns and lends to the traffic simulation while it
// runs. The simulation moves it along its route of lane pieces.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "roads/route_piece.h"
#include "traffic/zone_key.h"

class Lane;
class TrafficSim;
class VehicleOwner;

// A route of lane pieces. A transit body shares its line's list; a line that
// changes its route makes a new list, so a list never changes once shared.
using PieceList = std::vector<RoutePiece>;
using SharedPieces = std::shared_ptr<const PieceList>;

class Vehicle {
public:
    // The last three follow the order of the transit vehicle types.
    enum Kind : int { CAR = 0, BUS = 1, TROLLEY = 2, TRAM = 3 };
    static Kind kind_of_type(int vehicle_type) { return static_cast<Kind>(vehicle_type + 1); }

    Kind kind = CAR;
    SharedPieces pieces;
    int piece_index = 0;
    bool loop = false;      // after the last piece the route goes on with piece 0
    double distance = 0.0;  // the front's position on the current piece's lane
    double speed = 0.0;     // map pixels per simulation second
    double max_speed = 110.0;
    double length = 15.0;
    double width = 7.0;
    int segments = 1;                // articulated sections, for drawing
    std::uint32_t color = 0xffffff;  // a car's paint, 0xRRGGBB
    int hold_piece = -1;             // -1 when there is no hold point
    double hold_distance = 0.0;
    bool held = false;      // standing at the hold point
    bool broken = false;    // set and cleared by the transit network
    bool finished = false;  // a non-looping route is done, or a car is stuck
    Vec2 world_position;
    Vec2 heading{1.0, 0.0};
    VehicleOwner* owner = nullptr;   // not owned; none for cars
    double next_speed = 0.0;         // chosen in the first pass of a step
    double stopped_time = 0.0;       // simulation seconds below speed 1
    double reverse_until = -1.0;     // game minute a tram's reversal wait ends; -1 when not waiting
    int reverse_ready_piece = -1;    // the reversal piece a tram has finished waiting for
    std::vector<ZoneKey> zone_keys;  // single-track zones this tram has claimed

    // Rises with every body made; of two bodies equally near a merge, the
    // older one goes first.
    const std::uint64_t serial;

    Vehicle();
    // A body that dies while still in a simulation takes itself out first.
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    // Gives the body a route of its own.
    void set_pieces(PieceList list);

    int piece_count() const { return pieces ? static_cast<int>(pieces->size()) : 0; }
    bool has_piece(int index) const { return index >= 0 && index < piece_count(); }
    // An empty piece without a lane when the index lies outside the route.
    const RoutePiece& piece(int index) const {
        return has_piece(index) ? (*pieces)[static_cast<std::size_t>(index)] : _no_piece;
    }
    const RoutePiece& current_piece() const { return piece(piece_index); }
    // The current piece's lane; none outside the route.
    Lane* lane() const { return current_piece().lane; }

    // Puts world_position and heading on the lane at the front.
    void update_pose();
    // The route point `offset` behind the front, following the route back over
    // up to 8 pieces; a non-looping route ends at the start of its first piece.
    Vec2 point_behind(double offset) const;

    // The step brakes for the point, stops the body exactly on it and then sets held.
    void hold_at(int piece, double at_distance);
    // Clears held and the hold point.
    void release();

    bool in_simulation() const { return _simulation != nullptr; }

private:
    friend class TrafficSim;

    // Where the simulation has registered the body, so that taking it out
    // never depends on the route still being the one it was put in with.
    static const RoutePiece _no_piece;

    TrafficSim* _simulation = nullptr;
    Lane* _on_lane = nullptr;
    Lane* _incoming_of = nullptr;
};
