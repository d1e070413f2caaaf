#pragma once

// A fingerprint of a built city: counts and checksums of the positions of
// everything saves refer to by id. Any change in how the map is read, how the
// road graph is cut or how lots are laid changes it.

#include <cstdint>
#include <ostream>

#include "city/city_model.h"
#include "platform/number_rules.h"

struct CityFingerprint {
    std::uint64_t nodes = 0, edges = 0, lanes = 0, lots = 0, districts = 0;
    std::uint64_t node_sum = 0, edge_sum = 0, lane_sum = 0, lot_sum = 0, district_sum = 0;

    bool operator==(const CityFingerprint&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CityFingerprint& f) {
    return os << "{nodes " << f.nodes << ", edges " << f.edges << ", lanes " << f.lanes << ", lots "
              << f.lots << ", districts " << f.districts << ", node_sum " << f.node_sum
              << "u, edge_sum " << f.edge_sum << "u, lane_sum " << f.lane_sum << "u, lot_sum "
              << f.lot_sum << "u, district_sum " << f.district_sum << "u}";
}

// (index + 1) x (rounded x x 100003 + rounded y), wrapping in 64 bits.
inline std::uint64_t point_term(std::uint64_t index, Vec2 p) {
    const auto x = static_cast<std::uint64_t>(round_half_away(p.x));
    const auto y = static_cast<std::uint64_t>(round_half_away(p.y));
    return (index + 1) * (x * 100003u + y);
}

inline CityFingerprint fingerprint(const CityModel& city) {
    CityFingerprint f;
    const RoadNetwork& net = city.network();
    f.nodes = net.nodes().size();
    f.edges = net.edges().size();
    f.lanes = net.lanes().size();
    f.lots = city.lots().size();
    f.districts = city.districts().size();
    for (const auto& n : net.nodes())
        f.node_sum += point_term(n->id, n->position) + n->id * round_half_away(n->radius * 100);
    for (const auto& e : net.edges()) {
        std::uint64_t k = 0;
        for (const Vec2& p : e->trimmed) f.edge_sum += point_term(e->id * 1000u + k++, p);
        f.edge_sum += static_cast<std::uint64_t>(e->from_node->id) * 7u +
                      static_cast<std::uint64_t>(e->to_node->id) * 13u;
    }
    for (const auto& l : net.lanes()) {
        if (!l->points().empty())
            f.lane_sum +=
                point_term(l->id, l->points().front()) + point_term(l->id, l->points().back());
    }
    for (const auto& lot : city.lots()) {
        f.lot_sum +=
            point_term(lot->id, lot->center) +
            (lot->id + 1) * static_cast<std::uint64_t>(round_half_away(lot->rotation * 1000.0)) +
            static_cast<std::uint64_t>(lot->district->id) * 31u;
    }
    for (const auto& d : city.districts())
        f.district_sum += (d->id + 1) * (d->lots.size() * 1009u + zone_code(d->zone)[0]);
    return f;
}
