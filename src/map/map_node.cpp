/*
 * Links nodes into an owning tree and answers questions by climbing it. A parent owns its
 * children, while the link back up is a plain pointer that adopt sets together with the ownership.
 * to_map and path both follow that link: the first may stop early, the second always reaches the
 * root.
 */
#include "map/map_node.h"

#include <algorithm>

MapNode::MapNode(MapNodeKind kind, bool has_transform) : _kind(kind) {
    if (has_transform) transform = Transform2D{};
}

void MapNode::adopt(std::unique_ptr<MapNode> child) {
    if (!child) return;
    child->_parent = this;
    _children.push_back(std::move(child));
}

Vec2 MapNode::to_map(Vec2 local) const {
    Vec2 p = local;
    for (const MapNode* n = this; n != nullptr; n = n->_parent) {
        // The node's own transform applies first, then those further out. With positions only, (1,
        // 0) in a road at (10, 0) inside a group at (100, 0) becomes (11, 0), then (111, 0); a
        // folder between them leaves it at (11, 0).
        if (n->_kind == MapNodeKind::CITY_MAP || !n->transform) break;
        p = n->transform->apply(p);
    }
    return p;
}

std::vector<Vec2> MapNode::to_map(const std::vector<Vec2>& local) const {
    std::vector<Vec2> out;
    out.reserve(local.size());
    for (Vec2 p : local) out.push_back(to_map(p));
    return out;
}

const char* MapNode::kind_name(MapNodeKind kind) {
    switch (kind) {
        case MapNodeKind::CITY_MAP:
            return "CityMapData";
        case MapNodeKind::GROUP:
            return "Group";
        case MapNodeKind::FOLDER:
            return "Folder";
        case MapNodeKind::ROAD:
            return "RoadPath";
        case MapNodeKind::ZONE:
            return "ZoneArea";
        case MapNodeKind::WATER:
            return "WaterArea";
    }
    return "?";
}

std::string MapNode::own_label() const {
    if (!name.empty()) return name;
    std::string label = kind_name(_kind);
    // A node without a parent has no position to show, so an unnamed root is just its kind.
    if (_parent) {
        const auto& siblings = _parent->_children;
        const auto it =
            std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<MapNode>& c) { return c.get() == this; });
        label += "[" + std::to_string(it - siblings.begin()) + "]";
    }
    return label;
}

std::string MapNode::path() const {
    std::string result = own_label();
    for (const MapNode* n = _parent; n != nullptr; n = n->_parent)
        result = n->own_label() + "/" + result;
    return result;
}
