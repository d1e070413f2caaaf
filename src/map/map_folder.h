#pragma once

#include "map/map_node.h"

// Groups nodes for order and naming only. It has no transform, so nodes below
// it are placed as they stand, whatever encloses the folder.
class MapFolder : public MapNode {
public:
    explicit MapFolder(std::string node_name = {});
};
