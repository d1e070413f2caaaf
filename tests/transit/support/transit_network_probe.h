#pragma once

// The tests' one door into the network's parts: fixtures that lay out a
// network by hand (objects straight onto the lists) and tests of one part's
// rule (a breakdown, a day of wear, the accrued wages) go through here
// rather than through the network's public face.

#include "transit/transit_network.h"

class TransitNetworkProbe {
public:
    explicit TransitNetworkProbe(TransitNetwork& network) : _network(network) {}

    NetworkContext& context() { return _network._context; }
    StopSites& stops() { return _network._stops; }
    LineBook& lines() { return _network._lines; }
    DepotSites& depots() { return _network._depots; }
    StaffOffice& staff() { return _network._staff; }
    Fleet& fleet() { return _network._fleet; }
    FleetDispatch& dispatch() { return _network._dispatch; }
    Upkeep& upkeep() { return _network._upkeep; }
    Ridership& riders() { return _network._riders; }
    SiteUpgrades& upgrades() { return _network._upgrades; }
    RunningCosts& costs() { return _network._costs; }

    Rng& rng() { return _network._context.rng; }
    Rng& fleet_rng() { return _network._context.fleet_rng; }
    void redraw(NetworkLayer layer) { _network._context.redraw(layer); }
    // The staff's and the fleet's share of a frame of that many game days.
    void fleet_frame(double game_days) { _network._fleet_frame(game_days); }
    // The day number the network last did its daily work for.
    std::int64_t last_day() const { return _network._last_day; }
    void set_last_day(std::int64_t day) { _network._last_day = day; }

private:
    TransitNetwork& _network;
};
