#pragma once

// The three vehicle types of the network and the rules that tie them to the
// road graph: which stops and depots serve a type, its default colours, and
// the callbacks with which the route search plans its routes. Buses drive on
// any road direction, trolley-buses only under finished wire, trams only on
// finished track, and trams turn back only where the track lets them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/balance.h"
#include "core/vehicle_type.h"
#include "roads/route_search.h"

class Lane;
class RoadEdge;
class RoadNode;

// Kind of a stop, saved by number. Trolley-bus lines use bus stops.
enum class StopKind : int { BUS = 0, TRAM = 1 };
// Kind of a depot, saved by number; a garage takes buses and trolley-buses.
enum class DepotKind : int { GARAGE = 0, TRAM_DEPOT = 1 };

class TransitTypes {
public:
    static constexpr std::size_t TYPE_COUNT = 3;
    static constexpr std::size_t KIND_COUNT = 2;

    // Numbers the track-and-wire component writes into a node's tram_switch.
    static constexpr int SWITCH_NONE = 0;
    static constexpr int SWITCH_MERGE = 1;
    static constexpr int SWITCH_CROSSOVER = 2;

    // 0xRRGGBB by vehicle type: the livery of a model without colours of its own.
    static constexpr std::array<std::uint32_t, TYPE_COUNT> BODY_COLORS{0x1565c0, 0xc62828,
                                                                       0xf2b705};
    static constexpr std::array<std::uint32_t, TYPE_COUNT> ROOF_COLORS{0x1e88e5, 0xe53935,
                                                                       0xffd54f};
    // 0xRRGGBB by stop kind, and by depot kind: a garage shares the bus-stop blue.
    static constexpr std::array<std::uint32_t, KIND_COUNT> STOP_COLORS{0x1976d2, 0xe0a100};

    TransitTypes() = delete;

    // A type number from a save or the map; none when it names no type.
    static std::optional<VehicleType> type_from_number(std::int64_t number);
    static std::optional<StopKind> stop_kind_from_number(std::int64_t number);
    static std::optional<DepotKind> depot_kind_from_number(std::int64_t number);
    // Position of a type in the per-type tables; a value outside the enumeration counts as a bus.
    static std::size_t index_of(VehicleType type);

    static const Balance::VehicleTypeRow& info(VehicleType type);
    static const Balance::DepotTypeRow& depot_info(DepotKind kind);
    static StopKind stop_kind(VehicleType type);
    static DepotKind depot_kind(VehicleType type);
    // The energy a model of the type uses when its catalogue row names none.
    static std::string_view energy_of(VehicleType type);

    static std::uint32_t body_color(VehicleType type);
    static std::uint32_t roof_color(VehicleType type);
    static std::uint32_t stop_color(StopKind kind);
    static std::uint32_t depot_color(DepotKind kind);

    // May a vehicle of the type run along the edge in that direction?
    static bool can_use(VehicleType type, const RoadEdge& edge, bool forward);
    // The allowed-lane test, turn rule and lane picker the route search takes for a type.
    static RouteAllowed route_filter(VehicleType type);
    static RouteTurnRule turn_rule(VehicleType type);
    static LanePicker lane_picker(VehicleType type);
    // Buses and trolley-buses turn back at dead ends and at junctions of three or more roads.
    static bool road_can_turn(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                              const RoadEdge& out_edge, bool out_forward);
    static bool tram_can_turn(const RoadNode& node, const RoadEdge& in_edge, bool in_forward,
                              const RoadEdge& out_edge, bool out_forward);
    // May a tram arriving at the node on the edge turn back onto the same edge?
    static bool can_reverse(const RoadNode& node, const RoadEdge& edge);
    // Route-search cost (simulation seconds of driving) of turning back onto the same edge.
    static double u_turn_cost(VehicleType type);
    // Run of the reversing arc in map pixels; 0 where a plain junction connector serves.
    static double reverse_run(VehicleType type);
};
