#pragma once

// A node of the map tree. Points stored in a node are in its own local
// coordinates; `to_map` carries them outward through the transforms of the
// node and its enclosing nodes. The chain stops below the root (whose own
// transform never counts) and at the first enclosing node without a
// transform, which cuts off everything above it as well.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/transform_2d.h"
#include "platform/geometry.h"

enum class MapNodeKind { CITY_MAP, GROUP, FOLDER, ROAD, ZONE, WATER };

class MapNode {
public:
    virtual ~MapNode() = default;
    MapNode(const MapNode&) = delete;
    MapNode& operator=(const MapNode&) = delete;

    std::string name;
    // Placement relative to the enclosing node; none on a folder.
    std::optional<Transform2D> transform;

    MapNodeKind kind() const { return _kind; }
    MapNode* parent() const { return _parent; }
    const std::vector<std::unique_ptr<MapNode>>& children() const { return _children; }

    // Takes ownership and returns the child, typed as given.
    template <class T>
    T& add_child(std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::move(child));
        return ref;
    }

    Vec2 to_map(Vec2 local) const;
    std::vector<Vec2> to_map(const std::vector<Vec2>& local) const;
    // Names from the root down to this node, joined by "/"; an unnamed node
    // shows as its kind and position among its siblings, e.g. "RoadPath[3]".
    std::string path() const;
    // The type name the map file uses for this kind of node.
    static const char* kind_name(MapNodeKind kind);

protected:
    MapNode(MapNodeKind kind, bool has_transform);

private:
    void adopt(std::unique_ptr<MapNode> child);
    std::string own_label() const;

    MapNodeKind _kind;
    MapNode* _parent = nullptr;
    std::vector<std::unique_ptr<MapNode>> _children;
};
