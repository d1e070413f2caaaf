#include "transit/transit_network.h"

DepotUpgradeInfo TransitNetwork::depot_upgrade_info(const Depot& depot) const { return {}; }
bool TransitNetwork::upgrade_depot(Depot& depot) { return false; }
bool TransitNetwork::start_stop_upgrade(Stop& stop) { return false; }
bool TransitNetwork::speed_up_stop_upgrade(Stop& stop, bool with_diamonds) { return false; }
void TransitNetwork::_update_depot_upgrades() {}
void TransitNetwork::_update_stop_upgrades() {}
void TransitNetwork::_update_construction_marks() {}
std::vector<Lot*> TransitNetwork::_expansion_lots(const Depot& depot, std::int64_t count) const { return {}; }
