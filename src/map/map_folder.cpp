/*
 * Builds a node without a transform, which stops any to_map climb that reaches it.
 */
#include "map/map_folder.h"

MapFolder::MapFolder(std::string node_name) : MapNode(MapNodeKind::FOLDER, false) {
    name = std::move(node_name);
}
