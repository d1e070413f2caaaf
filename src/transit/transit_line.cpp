/*
 * Keeps a transit line's stops, waypoints, name and totals, and turns its stops and waypoints into
 * a drivable loop. The stop list is edited apart from the route: rebuild joins the points into
 * pieces, marks where each stop's leg begins and samples the path. After that distance_to_point
 * measures against the sampled path, while segment_at walks the pieces and marks to name a leg.
 * Saving goes through to_dict, and loading through read_record and then apply_record, with the
 * stops themselves passed as list positions.
 */
#include "transit/transit_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text_format.h"
#include "platform/translation.h"
#include "roads/lane.h"
#include "roads/road_network.h"
#include "transit/stop.h"
#include "transit/transit_types.h"
#include "transit/vehicle_models.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Case folding of ASCII letters only: names may hold any UTF-8 text, and
// bytes above 127 are left as they are.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folding is applied to the text alone, so the suffix must be given in lower case.
bool ends_with_folded(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    const std::string_view tail = s.substr(s.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return ascii_lower(a) == b; });
}

// The prefix is the first range here, which is why the folded character is the second argument.
// The prefix must be in lower case.
bool starts_with_folded(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char b, char a) { return ascii_lower(a) == b; });
}

// A typed name goes into labels and saves: line breaks, tabs and other
// control characters (ASCII and the UTF-8 encoded C1 range) become spaces.
std::string without_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes above 127 would be negative and pass for control characters
        // below 0x20, breaking UTF-8 names.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            out.push_back(' ');
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            out.push_back(' ');
            // The control character takes two bytes, so the second is skipped and the pair becomes
            // one space. Other characters that start with 0xc2 are kept whole.
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    return p.distance_to(closest_point_on_segment(p, a, b));
}

}  // namespace

// The id is copied, so it stays readable after the stop itself is gone. An empty hold gets
// NO_STOP.
LineStop::LineStop(const std::shared_ptr<Stop>& held, int dir_id, double fraction)
    : stop(held), id(held ? held->id() : NO_STOP), dir(dir_id), t(fraction) {}

// ---- Names ----

std::string_view TransitLine::prefix_of(VehicleType type) {
    return LINE_PREFIXES[TransitTypes::index_of(type)];
}

std::string TransitLine::default_short_name() const {
    return std::string(prefix_of(vehicle_type)) + int_text(number);
}

std::string TransitLine::short_name() const {
    // An empty custom name means the default, which follows the line's number and vehicle type
    // when they change.
    return custom_name.empty() ? default_short_name() : custom_name;
}

std::string TransitLine::display_name() const { return trf("LINE_NAME", short_name()); }

void TransitLine::rename(std::string_view name) {
    // Control characters become spaces first, so that a tab or line break at either end is then
    // trimmed away.
    std::string cleaned = clean_name(without_control_characters(name));
    // Typing the default name stores an empty one, so the label goes on following number and type.
    custom_name = cleaned == default_short_name() ? std::string() : std::move(cleaned);
}

std::string TransitLine::clean_name(std::string_view text) {
    std::string_view s = trimmed(text);
    // Players type the word for "line" around the name in either language; each suffix is tried
    // once.
    for (const std::string_view suffix : {std::string_view(" vonal"), std::string_view(" line")}) {
        if (ends_with_folded(s, suffix)) s = trimmed(s.substr(0, s.size() - suffix.size()));
    }
    if (starts_with_folded(s, "line ")) s = trimmed(s.substr(5));
    return std::string(s);
}

// ---- Stops ----

void TransitLine::add_stop(const std::shared_ptr<Stop>& stop, int dir, double t) {
    // Takes the direction and position as given, which may differ from the stop's own; the other
    // overload copies them from the stop.
    stops.push_back({stop, dir, t});
}

void TransitLine::add_stop(const std::shared_ptr<Stop>& stop) { insert_stop(stops.size(), stop); }

void TransitLine::insert_stop(std::size_t index, const std::shared_ptr<Stop>& stop) {
    if (!stop) return;
    // An index past the end appends, which is how add_stop uses it.
    const auto at = stops.begin() + static_cast<std::ptrdiff_t>(std::min(index, stops.size()));
    stops.insert(at, LineStop{stop, stop->dir_id, stop->t});
}

int TransitLine::stop_index(StopId stop) const {
    if (stop == NO_STOP) return -1;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // An entry keeps its id after its stop is freed, so the id alone is not enough for a
        // match. If the line calls at a stop twice, the first position is returned.
        if (stops[i].id == stop && !stops[i].stop.expired()) return static_cast<int>(i);
    }
    return -1;
}

int TransitLine::stop_index(const Stop* stop) const {
    return stop != nullptr ? stop_index(stop->id()) : -1;
}

std::shared_ptr<Stop> TransitLine::stop_with(StopId stop) const {
    const int index = stop_index(stop);
    // Locking gives the caller a hold of its own, so the stop stays alive while it is in use.
    return index >= 0 ? stops[static_cast<std::size_t>(index)].stop.lock() : nullptr;
}

// ---- Vehicle averages ----

double TransitLine::average_condition(std::span<const VehicleFigures> vehicles) {
    if (vehicles.empty()) return 1.0;
    double sum = 0.0;
    for (const VehicleFigures& v : vehicles) sum += v.condition;
    return sum / static_cast<double>(vehicles.size());
}

double TransitLine::average_comfort(std::span<const VehicleFigures> vehicles) const {
    // Without vehicles there is nothing to divide by, so the vehicle type's own figure stands in
    // for the models' comfort.
    if (vehicles.empty()) return TransitTypes::info(vehicle_type).satisfaction;
    double sum = 0.0;
    for (const VehicleFigures& v : vehicles) sum += VehicleModels::info(v.model).comfort;
    return sum / static_cast<double>(vehicles.size());
}

double TransitLine::average_attraction(std::span<const VehicleFigures> vehicles) {
    if (vehicles.empty()) return 1.0;
    double sum = 0.0;
    for (const VehicleFigures& v : vehicles) sum += VehicleModels::info(v.model).attraction;
    return sum / static_cast<double>(vehicles.size());
}

// ---- Totals ----

void TransitLine::add_boardings(std::int64_t passengers, std::int64_t fare_income) {
    // Zero and negative amounts are ignored, so these totals cannot shrink here.
    if (passengers > 0) passengers_carried += passengers;
    if (fare_income > 0) income += fare_income;
}

// ---- Route ----

std::vector<TransitLine::RoutePoint> TransitLine::_route_points() const {
    std::vector<RoutePoint> points;
    points.reserve(stops.size() + waypoints.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Waypoints follow the stop whose position they name, in their own list order, and carry
        // -1 because they are no stop. Two stops with a waypoint after position 0 give stop 0,
        // waypoint, stop 1. A waypoint naming a position that does not exist takes no part, so the
        // numbers must fit the current stop list.
        points.push_back({stops[i].dir, stops[i].t, static_cast<int>(i)});
        for (const Waypoint& w : waypoints) {
            if (w.after == static_cast<int>(i)) points.push_back({w.dir, w.t, -1});
        }
    }
    return points;
}

bool TransitLine::rebuild(RoadNetwork& roads) {
    // A line is a loop through at least two stops; with fewer there is nothing to drive.
    if (stops.size() < 2) return false;
    const std::vector<RoutePoint> points = _route_points();
    const RouteAllowed allowed = TransitTypes::route_filter(vehicle_type);
    const RouteTurnRule turns = TransitTypes::turn_rule(vehicle_type);
    const LanePicker picker = TransitTypes::lane_picker(vehicle_type);
    const double u_turn = TransitTypes::u_turn_cost(vehicle_type);
    const double reverse_run = TransitTypes::reverse_run(vehicle_type);

    // The new route is built in locals and moved in once each leg has been found. A failure on the
    // way leaves the old route, marks and path in place and sends no signal.
    std::vector<RoutePiece> pieces;
    std::vector<StopMark> marks;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const RoutePoint& a = points[i];
        // The remainder closes the loop: with three points the legs run 0 to 1, 1 to 2 and 2 to 0.
        const RoutePoint& b = points[(i + 1) % points.size()];
        const std::vector<int> dirs =
            roads.find_route(a.dir, a.t, b.dir, b.t, false, allowed, turns, u_turn);
        if (dirs.empty()) return false;
        const std::vector<RoutePiece> leg = roads.build_pieces(dirs, a.t, b.t, picker, reverse_run);
        // A leg without pieces would leave a stop mark pointing past the route.
        if (leg.empty()) return false;
        // The mark must be taken before the leg is appended, while the size is still the index of
        // the leg's first piece. If the first leg has 4 pieces, a stop starting the second is
        // marked at piece 4. Waypoints get no mark, so marks and stops share the same numbering.
        if (a.stop >= 0) marks.push_back({pieces.size(), leg.front().from});
        pieces.insert(pieces.end(), leg.begin(), leg.end());
    }

    _pieces = std::move(pieces);
    _stop_marks = std::move(marks);
    _reversal_points.clear();
    for (const RoutePiece& p : _pieces) {
        // The emptiness check guards the call to front, which needs at least one point.
        if (p.reverse && p.lane != nullptr && !p.lane->points().empty()) {
            _reversal_points.push_back(p.lane->points().front());
        }
    }
    // Sampling reads the pieces just moved in, and the signal comes last so that listeners find
    // the route and path already in step.
    _resample_path();
    changed.emit();
    return true;
}

void TransitLine::_resample_path() {
    _path.clear();
    for (const RoutePiece& p : _pieces) {
        if (p.lane == nullptr) continue;
        // Counting steps rather than adding them up keeps long pieces free of drift.
        for (int k = 0;; ++k) {
            const double d = p.from + PATH_STEP * k;
            // Written as a negation, the test also ends the loop when a distance is not a number;
            // the plain opposite comparison would run on forever.
            if (!(d < p.to)) break;
            _path.push_back(p.lane->sample(d));
        }
        // The end is sampled on its own because the steps rarely land on it. A piece from 0 to 12
        // with a step of 5 gives 0, 5, 10 and 12.
        _path.push_back(p.lane->sample(p.to));
    }
}

double TransitLine::route_length() const {
    double total = 0.0;
    for (const RoutePiece& p : _pieces) total += p.length();
    return total;
}

double TransitLine::distance_to_point(Vec2 point) const {
    // Fewer than two points make no segment. Infinity then fails a comparison with a finite pick
    // distance, so a line without a route is not picked.
    if (_path.size() < 2) return std::numeric_limits<double>::infinity();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < _path.size(); ++i) {
        // Measuring to the segments instead of the samples keeps the distance right for a point
        // between two samples.
        best = std::min(best, distance_to_segment(point, _path[i], _path[i + 1]));
    }
    return best;
}

int TransitLine::segment_at(Vec2 point) const {
    // The result is the position of the stop from which the nearest leg starts, and 0 when there
    // is no route. Stretches beyond a waypoint still belong to the stop before it.
    int best_stop = 0;
    double best = std::numeric_limits<double>::infinity();
    int leg_stop = 0;
    std::size_t next_mark = 0;
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        // Marks are in rising piece order, so one pass over both lists is enough. With marks at
        // pieces 0 and 4, pieces 0 to 3 belong to stop 0 and later ones to stop 1. This must run
        // before pieces without a lane are skipped, or a leg starting with one would be missed.
        while (next_mark < _stop_marks.size() && _stop_marks[next_mark].piece == i) {
            leg_stop = static_cast<int>(next_mark);
            ++next_mark;
        }
        const RoutePiece& p = _pieces[i];
        if (p.lane == nullptr) continue;
        const auto consider = [&](double d) {
            const double dist = p.lane->sample(d).distance_to(point);
            // On a tie the earlier leg is kept, which matters where the loop passes the same place
            // twice.
            if (dist < best) {
                best = dist;
                best_stop = leg_stop;
            }
        };
        for (int k = 0;; ++k) {
            const double d = p.from + SEGMENT_STEP * k;
            if (!(d < p.to)) break;
            consider(d);
        }
        consider(p.to);
    }
    return best_stop;
}

// ---- Display state ----

void TransitLine::set_selected(bool on) {
    _selected = on;
    // The signal goes out even when the value stays the same, so listeners must cope with repeats.
    changed.emit();
}

void TransitLine::set_editing(bool on) {
    _editing = on;
    changed.emit();
}

// ---- Save ----

std::string TransitLine::color_text(std::uint32_t color) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(6, '0');
    // Digits are filled from the right, four bits at a time, so leading zeros stay: 255 gives
    // "0000ff". Bits above the lowest 24 are dropped.
    for (int i = 5; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = DIGITS[color & 0xf];
        color >>= 4;
    }
    return out;
}

std::optional<std::uint32_t> TransitLine::parse_color(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // After the optional hash sign exactly six digits must remain, so "#ff8000" is read and a
    // three-digit short form is refused.
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int v = hex_value(c);
        if (v < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(v);
    }
    return value;
}

Json TransitLine::to_dict(std::span<const std::int64_t> stop_indices) const {
    Json rec = Json::object();
    rec["number"] = number;
    rec["type"] = static_cast<int>(vehicle_type);
    rec["name"] = custom_name;
    rec["color"] = color_text(color);
    rec["spacing"] = spacing_hold;
    Json list = Json::array();
    // The caller supplies the positions, since the line knows its stops by id and not by their
    // place in the network's list.
    for (const std::int64_t i : stop_indices) list.push_back(i);
    rec["stops"] = std::move(list);
    Json bends = Json::array();
    for (const Waypoint& w : waypoints) {
        Json entry = Json::object();
        entry["after"] = w.after;
        entry["dir"] = w.dir;
        entry["t"] = w.t;
        entry["x"] = w.point.x;
        entry["y"] = w.point.y;
        bends.push_back(std::move(entry));
    }
    rec["waypoints"] = std::move(bends);
    rec["carried"] = passengers_carried;
    rec["income"] = income;
    return rec;
}

LineRecord TransitLine::read_record(const Json& record) {
    LineRecord out;
    const std::int64_t number = read_int(record, "number", 0);
    // A number below 1 leaves the field unset, and apply_record then keeps the number the line
    // already has. Larger ones are capped.
    if (number >= 1) out.number = std::min(number, SavedRange::COUNT);
    // A type number that matches no vehicle type falls back to a bus, and an unreadable colour
    // below to white.
    out.vehicle_type =
        TransitTypes::type_from_number(read_int(record, "type", 0)).value_or(VehicleType::BUS);
    out.name = read_text(record, "name", "");
    out.color = parse_color(read_text(record, "color", "ffffff")).value_or(0xffffff);
    out.spacing_hold = read_bool(record, "spacing", false);
    if (const Json* list = read_list(record, "stops")) {
        for (const Json& entry : *list) {
            // Entries that do not read as an integer are left out and later ones move up, so
            // positions in this list can differ from those in the save.
            if (const auto index = json_to_int(entry)) out.stop_indices.push_back(*index);
        }
    }
    constexpr std::int64_t INT_LIMIT = std::numeric_limits<int>::max();
    for (const Json& entry : read_records(record, "waypoints")) {
        Waypoint w;
        // The bounds are tied to int because the value is narrowed from 64 bits.
        w.after = static_cast<int>(read_int_in(entry, "after", 0, -INT_LIMIT, INT_LIMIT));
        w.dir = static_cast<int>(read_int_in(entry, "dir", 0, 0, INT_LIMIT));
        w.t = read_real_in(entry, "t", 0.5, 0.0, 1.0);
        w.point = {read_real(entry, "x", 0.0), read_real(entry, "y", 0.0)};
        out.waypoints.push_back(w);
    }
    out.passengers_carried = read_count(record, "carried", 0);
    out.income = read_money(record, "income", 0);
    return out;
}

void TransitLine::apply_record(const LineRecord& record) {
    // Type and number must be set before the rename, which compares the name with the default
    // built from both. Stops are not restored here: the caller has to resolve the record's
    // stop_indices and rebuild the route.
    vehicle_type = record.vehicle_type;
    if (record.number) number = *record.number;
    rename(record.name);
    color = record.color;
    spacing_hold = record.spacing_hold;
    waypoints = record.waypoints;
    passengers_carried = record.passengers_carried;
    income = record.income;
}
