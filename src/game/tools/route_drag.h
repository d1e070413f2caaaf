#pragma once

// One drag of an edited line's route: where it was grabbed, and between which
// two points of the route the new bend will sit, so the picture under the
// pointer shows the bend the drop will make. The network appends a new bend
// after the bends already on the grabbed leg, so the picture starts from the
// last of them.

#include <optional>

#include "platform/geometry.h"
#include "view/drag_preview.h"

class RoadNetwork;
class TransitLine;

class RouteDrag {
public:
    // A drag of `line` grabbed at `grab`; none when the line has no route to bend.
    static std::optional<RouteDrag> grab(const TransitLine& line, Vec2 grab);

    Vec2 grab_point() const { return _grab; }
    // The picture for the pointer at `pointer`: the bend snaps to the road
    // the drop would take; away from every road it follows the pointer and
    // shows that the drop would be refused. Only the road is tested here; the
    // route through the bend is searched on the drop, as it costs a search
    // per leg of the line.
    DragPreview preview(Vec2 pointer, const RoadNetwork* roads, double pick) const;

private:
    RouteDrag(Vec2 grab, Vec2 from, Vec2 to, std::uint32_t color)
        : _grab(grab), _from(from), _to(to), _color(color) {}

    Vec2 _grab;
    Vec2 _from;
    Vec2 _to;
    std::uint32_t _color;
};
