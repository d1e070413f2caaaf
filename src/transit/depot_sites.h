#pragma once

// The network's depots and where new ones may stand: the lot check and price
// of the depot tool, the preview it shows, placing and removing a depot, and
// the questions the fleet asks of the depots (which one serves a line, which
// has room nearest a point).
//
// The sites own each depot through a shared pointer from placing to removal;
// a removed depot is handed back to the caller and freed with the last hold.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/vehicle_type.h"
#include "platform/geometry.h"
#include "transit/depot.h"

class LineBook;
class Lot;
class NetworkContext;
class RoadEdge;
class TransitLine;

// A proposed depot site. A refusal has ok false, a reason and no depot.
struct DepotCandidate {
    bool ok = false;
    std::string reason;
    std::shared_ptr<Depot> depot;  // the preview depot, not yet placed
    std::int64_t cost = 0;         // construction + land + demolition + compensation
    std::int64_t construction = 0;
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
    std::int64_t maintenance = 0;
    std::int64_t capacity = 0;
    std::int64_t deadhead = -1;  // -1 while no line of an accepted type exists

    static DepotCandidate refusal(std::string key);
};

// What a lot costs to take over for a depot.
struct LotPrice {
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
};

class DepotSites {
public:
    // Reach answers kept for the span of one operation, in which no track or
    // route changes, by the handles of the depot and the line.
    struct ReachKey {
        std::weak_ptr<const Depot> depot;
        std::weak_ptr<const TransitLine> line;
    };
    struct ReachOrder {
        bool operator()(const ReachKey& a, const ReachKey& b) const {
            if (a.depot.owner_before(b.depot)) return true;
            if (b.depot.owner_before(a.depot)) return false;
            return a.line.owner_before(b.line);
        }
    };
    using ReachMemo = std::map<ReachKey, bool, ReachOrder>;

    DepotSites(NetworkContext& context, const LineBook& lines) : _context(context), _lines(lines) {}
    DepotSites(const DepotSites&) = delete;
    DepotSites& operator=(const DepotSites&) = delete;

    const std::vector<std::shared_ptr<Depot>>& depots() const { return _depots; }
    std::shared_ptr<Depot> shared(const Depot* depot) const;
    // Position in the list (the save refers to depots by it); -1 for a depot not listed.
    int index_of(const Depot* depot) const;

    DepotCandidate candidate(Vec2 point, DepotKind kind);
    LotPrice lot_price(const Lot& lot) const;
    double location_factor(Vec2 point) const;
    void show_preview(const DepotCandidate& candidate);
    void clear_preview();
    Depot* preview() const { return _preview.get(); }
    // Pays for the candidate's depot, lists it and starts its construction;
    // none when the record was placed already, its lot was taken or the money is short.
    Depot* place(const DepotCandidate& candidate);
    // A depot on the lot with its gate on the nearest road, not yet listed;
    // none with a refusal key when no road is near enough or a tram depot lacks track.
    std::shared_ptr<Depot> make_on(Lot& lot, DepotKind kind, std::string& refusal) const;
    // Lists a depot standing on its lot, which becomes depot ground.
    void adopt(std::shared_ptr<Depot> depot);
    std::int64_t smallest_free_number(DepotKind kind) const;

    // Whether the other depots of its kind have room for all its vehicles.
    bool can_remove(const Depot& depot) const;
    // Takes the depot off the list and gives its lots back to the city; the
    // caller's hold is the last one. Its vehicles must have moved out first.
    std::shared_ptr<Depot> take(const Depot* depot);

    std::string tram_depot_at(const RoadEdge& edge) const;
    Depot* find_at(Vec2 point, double margin = 0.0) const;
    // The nearest depot with room that takes the line's type and reaches its first stop.
    Depot* depot_for(const TransitLine& line, const Depot* excluded = nullptr,
                     ReachMemo* memo = nullptr) const;
    bool reaches(const Depot& depot, const TransitLine& line) const;
    // The depot taking the type with a free place whose gate is nearest the point; none if full.
    Depot* nearest_with_room(VehicleType type, Vec2 point, const Depot* excluded = nullptr) const;
    // The lot under a map point as the depot tool picks it: the one containing
    // it, else the nearest centre close by.
    Lot* lot_at(Vec2 point) const;
    // Forgets every depot's vehicles (the scene closes).
    void clear_links();

private:
    NetworkContext& _context;
    const LineBook& _lines;
    std::vector<std::shared_ptr<Depot>> _depots;
    std::shared_ptr<Depot> _preview;

    // The smallest daily deadhead cost from the depot to a line it could serve; -1 without one.
    std::int64_t _smallest_deadhead(const Depot& depot) const;
};
