#pragma once

#include "map/map_node.h"

// Groups roads or areas and moves them together.
class MapGroup : public MapNode {
public:
    explicit MapGroup(std::string node_name = {});
};
