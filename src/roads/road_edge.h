#pragma once

// A stretch of one map road between two nodes, with its lanes and the state of
// the tram track and trolley wire built along it.

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "roads/road_types.h"

class Lane;
class RoadNode;

class RoadEdge {
public:
    // Tram track layout, saved by number.
    enum Track : int {
        DOUBLE = 0,    // a track each way
        FORWARD = 1,   // one track, used only forward
        BACKWARD = 2,  // one track, used only backward
        BOTH = 3,      // one centre track used both ways; avenues only
    };

    int id = 0;  // index in the network's edge list
    RoadTypes::Type road_type = RoadTypes::STREET;
    std::string road_name;
    RoadNode* from_node = nullptr;      // where the forward direction begins
    RoadNode* to_node = nullptr;        // may be from_node
    std::vector<Vec2> centerline;       // from from_node's position to to_node's
    std::vector<Vec2> trimmed;          // the centre line with the junction discs cut off
    std::vector<Lane*> lanes_forward;   // innermost first, curb lane last
    std::vector<Lane*> lanes_backward;  // empty on one-way roads and roundabouts
    Lane* tram_lane_forward = nullptr;  // median tram lanes (avenues only)
    Lane* tram_lane_backward = nullptr;
    Lane* tram_single_forward = nullptr;  // the single centre track (avenues only)
    Lane* tram_single_backward = nullptr;
    Track track_mode = DOUBLE;
    bool is_bridge = false;
    bool has_wire = false;
    bool has_track = false;
    double track_condition = 1.0;
    double wire_condition = 1.0;
    double track_broken_until = -1.0;  // game minute; -1 never broken
    double wire_broken_until = -1.0;
    double congestion = 0.0;  // smoothed, 0 to 1

    // id * 2, plus 1 for the backward direction.
    int dir_id(bool forward) const { return id * 2 + (forward ? 0 : 1); }
    const std::vector<Lane*>& lanes(bool forward) const {
        return forward ? lanes_forward : lanes_backward;
    }
    // Buses and trolley-buses run and stop on the outermost lane.
    Lane* curb_lane(bool forward) const;
    Lane* innermost_lane(bool forward) const;
    // The lane a tram of the given layout uses in a direction (track or not).
    Lane* tram_lane_of(bool forward, Track mode) const;
    Lane* tram_lane(bool forward) const { return tram_lane_of(forward, track_mode); }
    bool is_single_both() const { return has_track && track_mode == BOTH; }
    bool is_full_double() const;
    RoadNode* start_node(bool forward) const { return forward ? from_node : to_node; }
    RoadNode* end_node(bool forward) const { return forward ? to_node : from_node; }
    // Length of the trimmed line; the build fills it, the line never changes afterwards.
    double length() const;

private:
    mutable double _length = -1.0;
};
