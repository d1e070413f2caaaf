#pragma once

// Raising stops and depots to their next level: the offer for a depot's next
// level with the lots it must annex, the works that close a stop until they
// end (or the player pays to finish them), and the construction marks on the
// map that move on as the works progress.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/signal.h"

class Depot;
class DepotSites;
class Lot;
class NetworkContext;
class Ridership;
class Stop;
class StopSites;

// The offer for a depot's next level.
struct DepotUpgradeInfo {
    bool ok = false;
    std::string reason;
    std::int64_t level = 0;     // the level to be built
    std::int64_t capacity = 0;  // places at that level
    double minutes = 0.0;
    std::int64_t cost = 0;
    std::int64_t land = 0;
    std::int64_t demolition = 0;
    std::int64_t compensation = 0;
    std::int64_t total = 0;
    std::vector<Lot*> lots;  // lots to annex, in the order chosen
};

class SiteUpgrades {
public:
    SiteUpgrades(NetworkContext& context, const StopSites& stops, const DepotSites& depots,
                 Ridership& riders, Signal<Stop*>& stop_upgraded, Signal<Depot*>& depot_upgraded)
        : _context(context),
          _stops(stops),
          _depots(depots),
          _riders(riders),
          _stop_upgraded(stop_upgraded),
          _depot_upgraded(depot_upgraded) {}
    SiteUpgrades(const SiteUpgrades&) = delete;
    SiteUpgrades& operator=(const SiteUpgrades&) = delete;

    DepotUpgradeInfo depot_upgrade_info(const Depot& depot) const;
    // Pays, annexes the lots and starts the works; false when the offer does not hold.
    bool upgrade_depot(Depot& depot);
    bool start_stop_upgrade(Stop& stop);
    bool speed_up_stop_upgrade(Stop& stop, bool with_diamonds);

    // Ends the works that are due and announces them.
    void update();
    // Every new half game hour redraws the stops and depots that show works.
    void update_construction_marks();

private:
    NetworkContext& _context;
    const StopSites& _stops;
    const DepotSites& _depots;
    Ridership& _riders;
    Signal<Stop*>& _stop_upgraded;
    Signal<Depot*>& _depot_upgraded;
    std::int64_t _last_mark_period = -1;

    std::vector<Lot*> _expansion_lots(const Depot& depot, std::int64_t count) const;
    // Opens the stop at its new level and announces it.
    void _finish_stop_upgrade(Stop& stop);
};
