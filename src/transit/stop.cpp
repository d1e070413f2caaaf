/*
 * Places a stop beside its lane, queues riders by destination, and works out where a rider gets
 * off and how strongly the catchment pulls at a distance. Riders join the queue through _add, and
 * each path that takes them out corrects _waiting_total as well, so the total is never recounted.
 * Setup gives the stop its curb and sign points. The destinations must be set before add_transfers
 * accepts anyone or next_hop can name a transfer stop, because both read what set_destinations
 * stored.
 */
#include "transit/stop.h"

#include <algorithm>

#include "roads/lane.h"
#include "roads/polyline.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_types.h"
#include "transit/handle.h"
#include "transit/transit_line.h"

namespace {

// Across the last ring the weight keeps falling to this at the rim.
constexpr double RIM_WEIGHT = 0.35;

bool contains(std::span<const StopId> list, StopId stop) {
    return std::find(list.begin(), list.end(), stop) != list.end();
}

}  // namespace

// From the middle of the curb lane: half a lane to its edge, half a sidewalk to the middle of the
// walk, and one unit more.
double Stop::sidewalk_sign_offset() {
    return RoadTypes::LANE_WIDTH / 2.0 + RoadTypes::SIDEWALK_WIDTH / 2.0 + 1.0;
}

// The subtraction turns the platform's offset into a distance from the tram lane, because setup
// adds it to a point on that lane.
double Stop::platform_sign_offset() {
    return RoadTypes::platform_offset() - RoadTypes::tram_lane_offset();
}

// ---- Placement ----

bool Stop::setup(const RoadNetwork& roads, int dir, double fraction, StopKind stop_kind) {
    // Stored before the edge is looked up, so a failed placement still keeps them, and because
    // lane() and is_platform() below read the fields, not the arguments.
    dir_id = dir;
    t = fraction;
    kind = stop_kind;
    radius = kind == StopKind::TRAM ? Balance::TRAM_STOP_RADIUS : Balance::STOP_RADIUS;
    mark_redraw();

    const RoadEdge* edge = roads.edge_of_dir(dir);
    if (edge == nullptr) return false;
    const bool forward = RoadNetwork::is_forward(dir);

    // The stop's own lane, else the curb lane of the direction, else the
    // centre line in the direction of travel.
    const Lane* chosen = lane(roads);
    if (chosen == nullptr) chosen = edge->curb_lane(forward);
    // Declared outside the branch because chosen may point to it until the end of the function.
    Lane centre;
    if (chosen == nullptr) {
        // Reversed against the edge's direction so that t runs with the traffic: t = 0.25 is then
        // three quarters along edge->trimmed.
        centre.set_points(forward ? edge->trimmed : Polyline::reversed(edge->trimmed));
        chosen = &centre;
    }

    const double distance = t * chosen->length();
    curb_point = chosen->sample(distance);
    const Vec2 tangent = chosen->tangent(distance);
    // A quarter turn of the tangent: heading (1, 0) gives (0, 1), which is the right-hand side
    // where y grows downwards.
    const Vec2 right{-tangent.y, tangent.x};
    const double offset = is_platform(roads) ? platform_sign_offset() : sidewalk_sign_offset();
    sign_point = curb_point + right * offset;
    _platform_back = tangent * -1.0;
    stop_name = edge->road_name;
    return true;
}

// Has no fallback, unlike setup: a null answer is how loading learns that the stop's own lane is
// missing.
const Lane* Stop::lane(const RoadNetwork& roads) const {
    const RoadEdge* edge = roads.edge_of_dir(dir_id);
    if (edge == nullptr) return nullptr;
    const bool forward = RoadNetwork::is_forward(dir_id);
    return kind == StopKind::TRAM ? edge->tram_lane(forward) : edge->curb_lane(forward);
}

bool Stop::is_platform(const RoadNetwork& roads) const {
    const RoadEdge* edge = roads.edge_of_dir(dir_id);
    return kind == StopKind::TRAM && edge != nullptr && RoadTypes::has_tram_median(edge->road_type);
}

// ---- Waiting riders ----

Stop::Counts::iterator Stop::_find(StopId destination) {
    return std::find_if(_waiting.begin(), _waiting.end(),
                        [destination](const auto& e) { return e.first == destination; });
}

// Makes no room test, so callers that must respect the capacity check it first. A new destination
// joins at the end, which keeps the boarding order.
void Stop::_add(StopId destination, std::int64_t count) {
    if (destination == NO_STOP || destination == _id || count <= 0) return;
    const auto it = _find(destination);
    if (it == _waiting.end()) {
        _waiting.emplace_back(destination, count);
    } else {
        it->second += count;
    }
    _waiting_total += count;
    mark_redraw();
}

std::int64_t Stop::waiting_for(StopId destination) const {
    for (const auto& [stop, count] : _waiting) {
        if (stop == destination) return count;
    }
    return 0;
}

std::int64_t Stop::capacity() const { return level_info(level).capacity; }

void Stop::add_passenger(StopId destination) { _add(destination, 1); }

std::int64_t Stop::add_transfers(StopId destination, std::int64_t count) {
    // Tested here as well as in _add, which refuses silently: otherwise transfers_today would
    // count riders who were never queued.
    if (destination == _id || destination == NO_STOP || count <= 0 || !has_destination(destination))
        return 0;
    // With a capacity of 50 and 45 waiting, 8 riders become 5. Returned passengers can push the
    // queue past its capacity, so the room is held at zero or above.
    const std::int64_t accepted =
        std::min(count, std::max<std::int64_t>(capacity() - waiting_total(), 0));
    if (accepted <= 0) return 0;
    _add(destination, accepted);
    transfers_today += accepted;
    return accepted;
}

void Stop::return_passengers(StopId destination, std::int64_t count) { _add(destination, count); }

// Serves the destinations strictly in the given order until the room is gone. With 5 waiting for A
// and 4 for B, the order A, B and a room of 7 takes 5 and 2, leaving 2 for B.
Stop::Counts Stop::take_passengers(std::span<const StopId> order, std::int64_t room) {
    Counts taken;
    for (const StopId destination : order) {
        if (room <= 0) break;
        const auto it = _find(destination);
        if (it == _waiting.end()) continue;
        const std::int64_t n = std::min(it->second, room);
        room -= n;
        it->second -= n;
        _waiting_total -= n;
        // An emptied group must leave the list; the iterator is invalid from here on.
        if (it->second <= 0) _waiting.erase(it);
        const auto same = std::find_if(taken.begin(), taken.end(), [destination](const auto& e) {
            return e.first == destination;
        });
        if (same == taken.end()) {
            taken.emplace_back(destination, n);
        } else {
            same->second += n;
        }
    }
    if (!taken.empty()) mark_redraw();
    return taken;
}

std::int64_t Stop::forget_destination(StopId destination) {
    const auto it = _find(destination);
    if (it == _waiting.end()) return 0;
    const std::int64_t dropped = it->second;
    _waiting_total -= dropped;
    _waiting.erase(it);
    mark_redraw();
    return dropped;
}

std::int64_t Stop::clear_waiting() {
    const std::int64_t dropped = waiting_total();
    // Tested before the list is cleared, so an empty queue causes no redraw.
    if (!_waiting.empty()) mark_redraw();
    _waiting.clear();
    _waiting_total = 0;
    return dropped;
}

// ---- Destinations and lines ----

void Stop::set_destinations(std::vector<StopLink> list,
                            std::unordered_map<StopId, StopId> transfer_at) {
    _destinations = std::move(list);
    _destination_set.clear();
    // Walks the member because the argument has been moved from. The set makes has_destination a
    // quick lookup, while the vector keeps the order to which the ring weights are parallel.
    for (const StopLink& destination : _destinations) _destination_set.insert(destination.id);
    _via = std::move(transfer_at);
}

// A direct ride wins over a change. If _via sends riders for 9 to change at 4, a line calling at 9
// gives 9, one calling only at 4 gives 4, and one calling at neither gives NO_STOP.
StopId Stop::next_hop(StopId destination, const std::function<bool(StopId)>& line_calls_at) const {
    if (destination == NO_STOP || !line_calls_at) return NO_STOP;
    if (line_calls_at(destination)) return destination;
    const auto it = _via.find(destination);
    // A transfer stop equal to this one is refused, since the rider would get off where he already
    // stands.
    if (it == _via.end() || it->second == NO_STOP || it->second == _id) return NO_STOP;
    return line_calls_at(it->second) ? it->second : NO_STOP;
}

StopId Stop::next_hop(StopId destination, std::span<const StopId> line_stops) const {
    return next_hop(destination, [line_stops](StopId stop) { return contains(line_stops, stop); });
}

bool Stop::has_line(const TransitLine* line) const {
    return line != nullptr && std::any_of(_lines.begin(), _lines.end(),
                                          [line](const std::weak_ptr<TransitLine>& held) {
                                              return handle::names(held, *line);
                                          });
}

void Stop::add_line(const std::shared_ptr<TransitLine>& line) {
    if (!line || has_line(line.get())) return;
    _lines.push_back(line);
    mark_redraw();
}

// Null is allowed and just sweeps out the expired handles. The remaining lines keep their order.
void Stop::remove_line(const TransitLine* line) {
    const auto gone = std::remove_if(
        _lines.begin(), _lines.end(), [line](const std::weak_ptr<TransitLine>& held) {
            return held.expired() || (line != nullptr && handle::names(held, *line));
        });
    if (gone == _lines.end()) return;
    _lines.erase(gone, _lines.end());
    mark_redraw();
}

void Stop::clear_links() {
    _lines.clear();
    _destinations.clear();
    _destination_set.clear();
    _via.clear();
    _waiting.clear();
    _waiting_total = 0;
    // The weights are parallel to the destinations, so they must not outlive them.
    for (auto& ring : weights_home) ring.clear();
    for (auto& ring : weights_work) ring.clear();
}

// ---- Catchment ----

Stop::Ring Stop::ring_of(double distance, double stop_radius) {
    // Takes the first ring whose outer edge reaches the distance, so the rings must be listed from
    // the inside out.
    double inner = 0.0;
    const auto& rings = Balance::STOP_RINGS;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const double outer = rings[i].outer_share * stop_radius;
        if (distance <= outer) {
            // The weight slides from this ring's value to the next one's, so there is no jump at
            // the border. Between weights of 1.0 and 0.6, a point halfway across the ring gets
            // 0.8.
            const double next = i + 1 < rings.size() ? rings[i + 1].weight : RIM_WEIGHT;
            // The floor of 1.0 prevents a division by zero when the radius is zero.
            const double along = (distance - inner) / std::max(outer - inner, 1.0);
            return {static_cast<int>(i), rings[i].weight + (next - rings[i].weight) * along};
        }
        inner = outer;
    }
    return {};
}

// ---- Drawing state ----

void Stop::set_selected(bool on) {
    // Raises the revision even if the value is unchanged, as the two setters below do.
    _selected = on;
    mark_redraw();
}

void Stop::set_show_catchment(bool on) {
    _show_catchment = on;
    mark_redraw();
}

void Stop::set_line_highlight(std::uint32_t argb) {
    _line_highlight = argb;
    mark_redraw();
}
