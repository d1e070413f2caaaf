#pragma once

// The network's stops and where new ones may stand: the site check of the
// stop tool, the preview it shows, placing a stop, finding one under the
// pointer, and whether every stop shows its catchment.
//
// The sites own each stop through a shared pointer from placing to removal;
// a removed stop is handed back to the caller and freed with the last hold.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "transit/stop.h"
#include "transit/transit_types.h"

class NetworkContext;

// A proposed stop site. A refusal has ok false, a reason and no stop.
struct StopCandidate {
    bool ok = false;
    std::string reason;  // "" when ok, else a translation key
    int dir = -1;
    double t = 0.0;
    std::shared_ptr<Stop> stop;  // the preview stop, not yet placed
    std::int64_t cost = 0;
    std::int64_t maintenance = 0;
    std::int64_t homes = 0;
    std::int64_t workplaces = 0;
    double demand = 0.0;

    static StopCandidate refusal(std::string key);
};

class StopSites {
public:
    static constexpr double PICK_NEAREST_ROAD = 40.0;

    explicit StopSites(NetworkContext& context) : _context(context) {}
    StopSites(const StopSites&) = delete;
    StopSites& operator=(const StopSites&) = delete;

    const std::vector<std::shared_ptr<Stop>>& stops() const { return _stops; }
    std::shared_ptr<Stop> shared(const Stop* stop) const;
    // Position in the list (the save refers to stops by it); -1 for a stop not listed.
    int index_of(const Stop* stop) const;

    StopCandidate candidate(Vec2 point, StopKind kind);
    void show_preview(const StopCandidate& candidate);
    void clear_preview();
    Stop* preview() const { return _preview.get(); }
    // Pays for the candidate's stop and lists it, under construction from now;
    // none when the record was placed already, the site got crowded or the
    // money is short.
    Stop* place(const StopCandidate& candidate);
    // Lists a stop as it is (a saved one coming back), named by its place in the list.
    void adopt(std::shared_ptr<Stop> stop);
    // Takes the stop off the list; the caller's hold is the last one.
    std::shared_ptr<Stop> take(const Stop* stop);

    Stop* find_at(Vec2 point, double max_distance) const;
    void set_catchments_visible(bool visible);
    // Drops every stop's links to other stops and lines (the scene closes).
    void clear_links();

private:
    NetworkContext& _context;
    std::vector<std::shared_ptr<Stop>> _stops;
    std::shared_ptr<Stop> _preview;
};
