#include "map/city_map_data.h"

// A node comes before the nodes it encloses, siblings in tree order, and the
// walk goes on below a node that matched.
template <class T>
static void collect(const MapNode& node, MapNodeKind kind, std::vector<const T*>& out) {
    for (const auto& child : node.children()) {
        if (child->kind() == kind) out.push_back(static_cast<const T*>(child.get()));
        collect(*child, kind, out);
    }
}

CityMapData::CityMapData(std::string node_name) : MapNode(MapNodeKind::CITY_MAP, true) {
    name = std::move(node_name);
}

std::vector<const RoadPath*> CityMapData::roads() const {
    std::vector<const RoadPath*> out;
    collect(*this, MapNodeKind::ROAD, out);
    return out;
}

std::vector<const ZoneArea*> CityMapData::zones() const {
    std::vector<const ZoneArea*> out;
    collect(*this, MapNodeKind::ZONE, out);
    return out;
}

std::vector<const WaterArea*> CityMapData::waters() const {
    std::vector<const WaterArea*> out;
    collect(*this, MapNodeKind::WATER, out);
    return out;
}
