/*
 * Keeps the list of transit lines and edits their stops, bends and routes on the road network. New
 * stops and bends are first routed on throwaway lines; the shortest result is then written to the
 * real line and routed again through rebuild. Stop and bend removals change the real line
 * directly, and remove_stop and remove_waypoint_at put the old lists back if routing fails. Lines
 * and stops refer to each other, so a change of stops has to update both sides. Bends name stops
 * by position, so inserting or removing a stop renumbers them too.
 */
#include "transit/line_book.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_set>
#include <utility>

#include "core/balance.h"
#include "roads/lane.h"
#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"
#include "traffic/traffic_sim.h"
#include "transit/bus.h"
#include "transit/network_context.h"
#include "transit/stop.h"
#include "transit/stop_sites.h"
#include "transit/transit_types.h"

namespace {

// Null entries all count as NO_STOP, so a single null passes here and a second one is reported as
// a duplicate.
bool has_duplicates(const std::vector<Stop*>& list) {
    std::unordered_set<StopId> seen;
    for (const Stop* s : list) {
        if (!seen.insert(s != nullptr ? s->id() : NO_STOP).second) return true;
    }
    return false;
}

// What the line tool may turn into a line: two or more distinct stops of the
// type's kind. Calling twice at one stop in a loop would halt vehicles twice
// and double its share of riders.
bool usable_stops(const std::vector<Stop*>& list, VehicleType type) {
    // The size test is needed because stops_fit accepts an empty list. stops_fit also turns away
    // null entries, which lets callers dereference every stop once this has returned true.
    return list.size() >= 2 && LineBook::stops_fit(list, type) && !has_duplicates(list);
}

// Routes a line that nobody sees, so that trying a change never touches the
// route the vehicles of the real line are driving.
struct TrialLine {
    TransitLine line;
    bool routed = false;

    TrialLine(RoadNetwork& roads, VehicleType type, std::vector<LineStop> stops,
              std::vector<Waypoint> waypoints)
        : line(type) {
        line.stops = std::move(stops);
        line.waypoints = std::move(waypoints);
        routed = line.rebuild(roads);
    }
};

// Keeps the shortest routed trial; a later one must be strictly shorter.
struct ShortestTrial {
    // Candidates must be zero or higher, since -1 means that no trial has been routed yet. With
    // lengths 500, 480 and 480 the second candidate is kept.
    int choice = -1;
    double length = std::numeric_limits<double>::infinity();

    void offer(int candidate, const TrialLine& trial) {
        if (!trial.routed) return;
        const double l = trial.line.route_length();
        if (l < length) {
            length = l;
            choice = candidate;
        }
    }
    bool found() const { return choice >= 0; }
};

}  // namespace

// ---- The list ----

std::shared_ptr<TransitLine> LineBook::shared(const TransitLine* line) const {
    const int i = index_of(line);
    return i >= 0 ? _lines[static_cast<std::size_t>(i)] : nullptr;
}

// Compares addresses only and never looks inside the line passed in. Positions after a removed
// line move down by one, so an index holds only until the list changes.
int LineBook::index_of(const TransitLine* line) const {
    if (line == nullptr) return -1;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (_lines[i].get() == line) return static_cast<int>(i);
    }
    return -1;
}

void LineBook::adopt(std::shared_ptr<TransitLine> line) {
    // A line already listed is ignored, so its stops are not told of it a second time.
    if (!line || index_of(line.get()) >= 0) return;
    for (const LineStop& entry : line->stops) {
        if (const auto stop = entry.stop.lock()) {
            stop->add_line(line);
            stop->mark_redraw();
        }
    }
    _lines.push_back(std::move(line));
    _context.redraw(NetworkLayer::LINES);
}

std::shared_ptr<TransitLine> LineBook::take(const TransitLine* line) {
    const int index = index_of(line);
    if (index < 0) return nullptr;
    // The hold is moved out before the emptied slot is erased, so the line stays alive while its
    // stops are told to forget it by address.
    std::shared_ptr<TransitLine> owned = std::move(_lines[static_cast<std::size_t>(index)]);
    _lines.erase(_lines.begin() + index);
    for (Stop* stop : stops_of(*owned)) {
        stop->remove_line(owned.get());
        stop->mark_redraw();
    }
    _context.redraw(NetworkLayer::LINES);
    _context.redraw(NetworkLayer::STOPS);
    return owned;
}

void LineBook::clear_links() {
    for (const auto& line : _lines) {
        line->buses.clear();
        line->stops.clear();
    }
    _pending_stops.clear();
}

// ---- What the line averages and the stops read ----

std::vector<TransitLine::VehicleFigures> LineBook::vehicle_figures(const TransitLine& line) {
    std::vector<TransitLine::VehicleFigures> out;
    out.reserve(line.buses.size());
    for (const auto& weak : line.buses) {
        // Vehicles are held weakly, so those already gone are skipped and the result can be
        // shorter than the line's own list.
        if (const auto bus = weak.lock()) out.push_back({bus->condition, bus->model_id});
    }
    return out;
}

std::vector<Bus*> LineBook::vehicles_of(const TransitLine& line) {
    std::vector<Bus*> out;
    out.reserve(line.buses.size());
    for (const auto& weak : line.buses) {
        // The lock ends with each pass, so the raw pointers handed out stay valid only as long as
        // someone else holds the vehicles.
        if (const auto bus = weak.lock()) out.push_back(bus.get());
    }
    return out;
}

// Order is kept but expired stops are left out, so a position in this result need not match the
// position in line.stops that the editing methods work with.
std::vector<Stop*> LineBook::stops_of(const TransitLine& line) {
    std::vector<Stop*> out;
    out.reserve(line.stops.size());
    for (const LineStop& entry : line.stops) {
        if (const auto stop = entry.stop.lock()) out.push_back(stop.get());
    }
    return out;
}

// ---- Creation and preview ----

bool LineBook::stops_fit(const std::vector<Stop*>& line_stops, VehicleType type) {
    const StopKind kind = TransitTypes::stop_kind(type);
    return std::all_of(line_stops.begin(), line_stops.end(),
                       [kind](const Stop* s) { return s != nullptr && s->kind == kind; });
}

TransitLine* LineBook::create(const std::vector<Stop*>& line_stops, VehicleType type) {
    RoadNetwork* road_graph = _context.roads();
    if (road_graph == nullptr || !usable_stops(line_stops, type)) return nullptr;
    // The number is picked before the line is listed, so the search compares it with the other
    // lines only.
    auto line = std::make_shared<TransitLine>(type, next_number(type));
    line->color = next_color();
    for (Stop* stop : line_stops) {
        const auto shared = _stops.shared(stop);
        if (!shared) return nullptr;  // a stop the network no longer has
        line->add_stop(shared);
    }
    if (!line->rebuild(*road_graph)) return nullptr;

    // The plain pointer is taken first because adopt receives the only shared hold; afterwards the
    // list keeps the line alive for the caller.
    TransitLine* created = line.get();
    adopt(std::move(line));
    _context.redraw(NetworkLayer::STOPS);
    return created;
}

std::vector<Vec2> LineBook::route_preview(const std::vector<Stop*>& line_stops,
                                          VehicleType type) const {
    RoadNetwork* road_graph = _context.roads();
    if (road_graph == nullptr || !usable_stops(line_stops, type)) return {};
    std::vector<LineStop> entries;
    entries.reserve(line_stops.size());
    for (Stop* stop : line_stops) entries.push_back({_stops.shared(stop), stop->dir_id, stop->t});
    const TrialLine trial(*road_graph, type, std::move(entries), {});
    // An empty path stands for every failure: no roads, unusable stops or no route. With fewer
    // than two stops tapped there is therefore nothing to draw.
    return trial.routed ? trial.line.path() : std::vector<Vec2>{};
}

void LineBook::set_pending(const std::vector<Stop*>& pending, VehicleType type) {
    _pending_stops.clear();
    for (Stop* stop : pending) {
        if (stop != nullptr) _pending_stops.push_back(stop->link());
    }
    _pending_type = type;
    // The route is worked out from the links just stored, so null entries in the argument have
    // already been filtered out. The type is remembered so that drop_pending can route the
    // remaining stops again.
    _pending_path = route_preview(pending_stops(), type);
    _context.redraw(NetworkLayer::PREVIEW);
}

std::vector<Stop*> LineBook::pending_stops() const {
    std::vector<Stop*> list;
    list.reserve(_pending_stops.size());
    for (const StopLink& link : _pending_stops) {
        if (const auto stop = link.stop.lock()) list.push_back(stop.get());
    }
    return list;
}

void LineBook::drop_pending(StopId stop) {
    // Links are matched by id rather than by pointer, so one whose stop can no longer be locked is
    // still found.
    const auto is_it = [stop](const StopLink& link) { return link.id == stop; };
    // Without a match there is no new routing and no redraw of the preview.
    if (std::none_of(_pending_stops.begin(), _pending_stops.end(), is_it)) return;
    std::erase_if(_pending_stops, is_it);
    set_pending(pending_stops(), _pending_type);
}

// ---- Editing ----

bool LineBook::rebuild(TransitLine& line) {
    RoadNetwork* road_graph = _context.roads();
    // On failure the vehicles are not rerouted and no redraw is asked for. On success the line has
    // its new route before any vehicle is told to reroute.
    if (road_graph == nullptr || !line.rebuild(*road_graph)) return false;
    if (_context.traffic != nullptr) {
        for (Bus* bus : vehicles_of(line)) bus->reroute(*_context.traffic);
    }
    _context.redraw(NetworkLayer::LINES);
    return true;
}

bool LineBook::add_waypoint(TransitLine& line, Vec2 grab, Vec2 drop) {
    RoadNetwork* road_graph = _context.roads();
    if (road_graph == nullptr) return false;
    const NearestRoad hit = road_graph->nearest(drop, StopSites::PICK_NEAREST_ROAD);
    if (!hit || hit.t < 0.0) return false;

    // The grabbed point decides which segment bends, while the dropped point decides which road
    // the bend is put on.
    const int after = line.segment_at(grab);
    std::array<Waypoint, 2> options;
    ShortestTrial best;
    for (int option = 0; option < 2; ++option) {
        const bool forward = option == 0;
        if (hit.edge->lanes(forward).empty()) continue;
        // Both travel directions of the road are tried, and the position is measured along the
        // direction used: 0.25 forward is 0.75 backward. A direction without lanes is skipped, and
        // at equal length forward wins because it is offered first.
        options[option] = {after, hit.edge->dir_id(forward), forward ? hit.t : 1.0 - hit.t,
                           hit.point};
        std::vector<Waypoint> tried = line.waypoints;
        tried.push_back(options[option]);
        best.offer(option, TrialLine(*road_graph, line.vehicle_type, line.stops, std::move(tried)));
    }
    if (!best.found()) return false;

    line.waypoints.push_back(options[best.choice]);
    if (rebuild(line)) return true;
    // The new bend was appended last, so dropping the last entry restores the list exactly.
    line.waypoints.pop_back();
    return false;
}

bool LineBook::remove_waypoint_at(TransitLine& line, Vec2 point, double max_distance) {
    // Takes the first bend in list order within the distance, even where a later one lies closer.
    // The whole list is copied because the bend may come from the middle and has to return to its
    // old place.
    const auto it =
        std::find_if(line.waypoints.begin(), line.waypoints.end(),
                     [&](const Waypoint& w) { return w.point.distance_to(point) <= max_distance; });
    if (it == line.waypoints.end()) return false;
    const std::vector<Waypoint> before = line.waypoints;
    line.waypoints.erase(it);
    if (rebuild(line)) return true;
    // The bend stays where it was, so the list still describes the route in force.
    line.waypoints = before;
    return false;
}

bool LineBook::add_stop(TransitLine& line, Stop& stop) {
    RoadNetwork* road_graph = _context.roads();
    const auto shared = _stops.shared(&stop);
    if (road_graph == nullptr || !shared || line.has_stop(&stop) ||
        stop.kind != TransitTypes::stop_kind(line.vehicle_type)) {
        return false;
    }
    const LineStop entry{shared, stop.dir_id, stop.t};
    const auto with_stop_at = [&](int index) {
        std::vector<LineStop> list = line.stops;
        list.insert(list.begin() + index, entry);
        return list;
    };

    // Position 0 is never tried: the line's first stop stays its first.
    ShortestTrial best;
    // With three stops the positions tried are 1, 2 and 3, where 3 places the new stop behind the
    // last. Each trial gets bends renumbered for its own position.
    for (int i = 1; i <= static_cast<int>(line.stops.size()); ++i) {
        best.offer(i, TrialLine(*road_graph, line.vehicle_type, with_stop_at(i),
                                waypoints_after_insert(line.waypoints, i)));
    }
    if (!best.found()) return false;

    const std::vector<LineStop> old_stops = line.stops;
    const std::vector<Waypoint> old_waypoints = line.waypoints;
    line.stops = with_stop_at(best.choice);
    // The shift starts from the saved bends, the same input the winning trial had, so the real
    // line is routed from the same lists.
    line.waypoints = waypoints_after_insert(old_waypoints, best.choice);
    if (!rebuild(line)) {
        line.stops = old_stops;
        line.waypoints = old_waypoints;
        return false;
    }
    // The class name is spelled out because the local variable shared hides the method. The line
    // must be in the book, as the lookup gives null for an unlisted one.
    stop.add_line(LineBook::shared(&line));
    stop.mark_redraw();
    _context.redraw(NetworkLayer::STOPS);
    return true;
}

bool LineBook::remove_stop(TransitLine& line, Stop& stop) {
    const int index = line.stop_index(&stop);
    // A line of two stops is refused before anything changes; with three, two remain and only the
    // routing can still fail.
    if (index < 0 || line.stops.size() <= 2) return false;
    const std::vector<LineStop> old_stops = line.stops;
    const std::vector<Waypoint> old_waypoints = line.waypoints;
    if (!_take_stop_out(line, index)) {
        line.stops = old_stops;
        line.waypoints = old_waypoints;
        return false;
    }
    // The stop forgets the line only after the new route stands, so a refused removal leaves the
    // two linked.
    stop.remove_line(&line);
    stop.mark_redraw();
    for (Stop* other : stops_of(line)) other->mark_redraw();
    _context.redraw(NetworkLayer::STOPS);
    return true;
}

bool LineBook::drop_stop(TransitLine& line, Stop& stop) {
    const int at = line.stop_index(&stop);
    // Here the link is cut first and stays cut, as the stop is going away in any case. After a
    // false result the line's lists stay without the stop, and the caller has to deal with the
    // line. A stop not on the line counts as success without new routing.
    stop.remove_line(&line);
    if (at >= 0 && !_take_stop_out(line, at)) return false;
    for (Stop* other : stops_of(line)) other->mark_redraw();
    return true;
}

bool LineBook::_take_stop_out(TransitLine& line, int index) {
    line.stops.erase(line.stops.begin() + index);
    line.waypoints = waypoints_after_removal(line.waypoints, index);
    // The count is checked first, so a line with fewer than two stops is never sent to routing.
    return line.stops.size() >= 2 && rebuild(line);
}

std::vector<Waypoint> LineBook::waypoints_after_insert(const std::vector<Waypoint>& list,
                                                       int index) {
    std::vector<Waypoint> out = list;
    for (Waypoint& w : out) {
        // Bends on segments before the new stop keep their number and the rest move up: inserting
        // at 1 turns 0, 1, 2 into 0, 2, 3. No bend ends up on the new stop's own segment, so
        // waypoints_after_removal with the same index gives the old list back.
        if (w.after >= index) ++w.after;
    }
    return out;
}

std::vector<Waypoint> LineBook::waypoints_after_removal(const std::vector<Waypoint>& list,
                                                        int index) {
    std::vector<Waypoint> out;
    out.reserve(list.size());
    for (Waypoint w : list) {
        // Bends on the segment that began at the removed stop go with it, and later ones move
        // down: removing stop 1 turns 0, 1, 2 into 0, 1. The segment before it keeps its bends and
        // now leads to the following stop.
        if (w.after == index) continue;
        if (w.after > index) --w.after;
        out.push_back(w);
    }
    return out;
}

// ---- Questions ----

std::string LineBook::line_using(const RoadEdge& edge, Infrastructure::Kind kind) const {
    // Wire is matched against trolley lines and every other kind against tram lines. The first
    // match in list order gives the name, and route pieces without a lane are passed over.
    const VehicleType type =
        kind == Infrastructure::WIRE ? VehicleType::TROLLEY : VehicleType::TRAM;
    for (const auto& line : _lines) {
        if (line->vehicle_type != type) continue;
        const auto& pieces = line->pieces();
        if (std::any_of(pieces.begin(), pieces.end(), [&](const RoutePiece& p) {
                return p.lane != nullptr && p.lane->edge == &edge;
            })) {
            return line->display_name();
        }
    }
    return "";
}

std::string LineBook::line_using_switch(const RoadNode& node) const {
    const bool crossover = node.tram_switch == Infrastructure::CROSSOVER;
    for (const auto& line : _lines) {
        if (line->vehicle_type != VehicleType::TRAM) continue;
        const auto& pieces = line->pieces();
        // A crossover only matters to lines that turn back on it; any other
        // switch sets the way for every tram through the junction.
        if (std::any_of(pieces.begin(), pieces.end(), [&](const RoutePiece& p) {
                return p.lane != nullptr && p.lane->junction == &node && (p.reverse || !crossover);
            })) {
            return line->display_name();
        }
    }
    return "";
}

TransitLine* LineBook::find_at(Vec2 point, double max_distance) const {
    TransitLine* best = nullptr;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const auto& line : _lines) {
        const double d = line->distance_to_point(point);
        // The later line is drawn on top, so it wins a tie.
        if (d <= max_distance && d <= best_distance) {
            best = line.get();
            best_distance = d;
        }
    }
    return best;
}

// ---- Numbers and colours ----

void LineBook::renumber() {
    // Each type counts from 1 on its own, so a bus, a tram and another bus become 1, 1 and 2.
    std::array<std::int64_t, TransitTypes::TYPE_COUNT> counters{};
    for (const auto& line : _lines)
        line->number = ++counters[TransitTypes::index_of(line->vehicle_type)];
}

std::int64_t LineBook::next_number(VehicleType type) const {
    // Gives the lowest free number of the type: with 1, 2 and 4 in use it is 3. The search ends
    // because the list is finite.
    for (std::int64_t n = 1;; ++n) {
        const bool taken = std::any_of(_lines.begin(), _lines.end(), [&](const auto& line) {
            return line->vehicle_type == type && line->number == n;
        });
        if (!taken) return n;
    }
}

std::uint32_t LineBook::next_color() const {
    for (const std::uint32_t color : Balance::LINE_COLORS) {
        const bool taken = std::any_of(_lines.begin(), _lines.end(),
                                       [color](const auto& line) { return line->color == color; });
        if (!taken) return color;
    }
    // Once every colour is in use they repeat by line count: a palette of 8 with 10 lines listed
    // would give index 2.
    return Balance::LINE_COLORS[_lines.size() % Balance::LINE_COLORS.size()];
}
