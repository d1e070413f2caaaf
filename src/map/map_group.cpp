/*
 * Builds a node that starts with an identity transform, so grouping alone moves nothing.
 */
#include "map/map_group.h"

MapGroup::MapGroup(std::string node_name) : MapNode(MapNodeKind::GROUP, true) {
    name = std::move(node_name);
}
