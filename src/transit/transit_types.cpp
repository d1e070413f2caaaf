/*
 * Answers, without any state, what each vehicle type may do and which table row, stop, depot or
 * colour belongs to it. Raw numbers are checked and give nothing when out of range, while odd
 * enumeration values fall back to the first row, so table lookups stay within bounds. For the
 * route search it hands out callbacks: the filter leads to can_use, and the turn rule leads to
 * road_can_turn or to tram_can_turn, which asks can_reverse about turning back.
 */
#include "transit/transit_types.h"

#include "roads/road_edge.h"
#include "roads/road_network.h"
#include "roads/road_node.h"

// The range is checked on the wide number before the cast, so a large value cannot be cut down to
// a valid one. 2 is the highest number accepted.
std::optional<VehicleType> TransitTypes::type_from_number(std::int64_t number) {
    if (number < 0 || number >= static_cast<std::int64_t>(TYPE_COUNT)) return std::nullopt;
    return static_cast<VehicleType>(number);
}

std::optional<StopKind> TransitTypes::stop_kind_from_number(std::int64_t number) {
    if (number < 0 || number >= static_cast<std::int64_t>(KIND_COUNT)) return std::nullopt;
    return static_cast<StopKind>(number);
}

std::optional<DepotKind> TransitTypes::depot_kind_from_number(std::int64_t number) {
    if (number < 0 || number >= static_cast<std::int64_t>(KIND_COUNT)) return std::nullopt;
    return static_cast<DepotKind>(number);
}

std::size_t TransitTypes::index_of(VehicleType type) {
    const int n = static_cast<int>(type);
    return n >= 0 && n < static_cast<int>(TYPE_COUNT) ? static_cast<std::size_t>(n) : 0;
}

namespace {

// Any number other than 1 gets the first row, the bus stop or garage.
std::size_t kind_index(int n) { return n == 1 ? 1 : 0; }

}  // namespace

// The rows must stand in the order of the enumeration, since its number is used directly as the
// index.
const Balance::VehicleTypeRow& TransitTypes::info(VehicleType type) {
    return Balance::VEHICLE_TYPES[index_of(type)];
}

const Balance::DepotTypeRow& TransitTypes::depot_info(DepotKind kind) {
    return Balance::DEPOT_TYPES[kind_index(static_cast<int>(kind))];
}

StopKind TransitTypes::stop_kind(VehicleType type) {
    return type == VehicleType::TRAM ? StopKind::TRAM : StopKind::BUS;
}

DepotKind TransitTypes::depot_kind(VehicleType type) {
    return type == VehicleType::TRAM ? DepotKind::TRAM_DEPOT : DepotKind::GARAGE;
}

std::string_view TransitTypes::energy_of(VehicleType type) {
    return type == VehicleType::TROLLEY || type == VehicleType::TRAM ? "electricity" : "diesel";
}

std::uint32_t TransitTypes::body_color(VehicleType type) { return BODY_COLORS[index_of(type)]; }

std::uint32_t TransitTypes::roof_color(VehicleType type) { return ROOF_COLORS[index_of(type)]; }

std::uint32_t TransitTypes::stop_color(StopKind kind) {
    return STOP_COLORS[kind_index(static_cast<int>(kind))];
}

std::uint32_t TransitTypes::depot_color(DepotKind kind) {
    return STOP_COLORS[kind_index(static_cast<int>(kind))];
}

bool TransitTypes::can_use(VehicleType type, const RoadEdge& edge, bool forward) {
    // Only the finished flags count: wire or track still being built is off, while a failed or worn
    // stretch stays open and merely slows vehicles down.
    switch (type) {
        case VehicleType::TROLLEY:
            // Wire alone is not enough: without a curb lane in the asked direction the edge stays
            // closed that way.
            return edge.has_wire && edge.curb_lane(forward) != nullptr;
        case VehicleType::TRAM:
            return edge.has_track && edge.tram_lane(forward) != nullptr;
        case VehicleType::BUS:
        // A value outside the enumeration drives as a bus, in line with index_of.
        default:
            return edge.curb_lane(forward) != nullptr;
    }
}

RouteAllowed TransitTypes::route_filter(VehicleType type) {
    // The type is captured by value, so the filter stays valid after this call has returned.
    return [type](const RoadEdge& edge, bool forward) { return can_use(type, edge, forward); };
}

RouteTurnRule TransitTypes::turn_rule(VehicleType type) {
    if (type == VehicleType::TRAM) return &TransitTypes::tram_can_turn;
    return &TransitTypes::road_can_turn;
}

LanePicker TransitTypes::lane_picker(VehicleType type) {
    if (type == VehicleType::TRAM) return &RoadNetwork::tram_lane_picker;
    return &RoadNetwork::curb_lane_picker;
}

bool TransitTypes::road_can_turn(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                                 const RoadEdge& out_edge, bool out_forward) {
    // Edges are told apart by address. Leaving on the same edge in the same direction, as on a
    // loop that ends where it began, is not turning back.
    const bool u_turn = &in_edge == &out_edge && in_forward != out_forward;
    if (!u_turn) return true;
    // At a plain bend there is no side road to swing through, so turning back would block both
    // ways.
    return node.degree() == 1 || node.degree() >= 3;
}

bool TransitTypes::tram_can_turn(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                                 const RoadEdge& out_edge, bool out_forward) {
    // Keeping the direction on the same edge is plain driving on; only a change of direction needs
    // a place to reverse.
    if (&in_edge == &out_edge) return in_forward == out_forward || can_reverse(node, in_edge);
    const RoadEdge::Track a = in_edge.track_mode;
    const RoadEdge::Track b = out_edge.track_mode;
    // Checked both ways round, as the switch is needed for splitting as well as for joining.
    // Double to double or shared to shared passes without one.
    const bool double_meets_shared = (a == RoadEdge::BOTH && b == RoadEdge::DOUBLE) ||
                                     (a == RoadEdge::DOUBLE && b == RoadEdge::BOTH);
    // Two tracks fold into one shared track only through a merge switch.
    if (double_meets_shared) return node.tram_switch == SWITCH_MERGE;
    return true;
}

bool TransitTypes::can_reverse(const RoadNode& node, const RoadEdge& edge) {
    // On double track only the crossover decides, and the other edges at the node are not looked
    // at.
    if (edge.track_mode == RoadEdge::DOUBLE) return node.tram_switch == SWITCH_CROSSOVER;
    // A single track turns trams back only at its stub end: where it meets other track, a tram
    // standing to reverse would block the way on.
    for (const RoadEdge* other : node.edges) {
        // Only finished track counts, so a road without rails at the node does not stop a tram
        // from reversing.
        if (other != &edge && other->has_track) return false;
    }
    // Track in any mode other than the shared one cannot be left backwards, even at its end.
    return edge.track_mode == RoadEdge::BOTH;
}

double TransitTypes::u_turn_cost(VehicleType type) {
    // Game minutes divided by game minutes per second give the seconds the route search counts in:
    // 4 minutes at 2 per second would cost 2.
    if (type == VehicleType::TRAM)
        return Balance::TRAM_REVERSE_MINUTES / Balance::GAME_MINUTES_PER_SECOND;
    return RoadNetwork::U_TURN_COST;
}

double TransitTypes::reverse_run(VehicleType type) {
    return type == VehicleType::TRAM ? Balance::TRAM_REVERSE_RUN : 0.0;
}
