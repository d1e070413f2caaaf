#include "transit/transit_network.h"

Json TransitNetwork::to_dict() const { return {}; }
void TransitNetwork::apply_dict(const Json& data) {}
