/*
 * Places the outline on the map and looks up the zone's code.
 */
#include "map/zone_area.h"

ZoneArea::ZoneArea(std::string node_name) : MapNode(MapNodeKind::ZONE, true) {
    name = std::move(node_name);
}

std::vector<Vec2> ZoneArea::map_polygon() const { return to_map(polygon); }

// The leading :: is needed; a bare zone_code would find this member, which takes no argument.
std::string_view ZoneArea::zone_code() const { return ::zone_code(zone); }
