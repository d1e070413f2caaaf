#include "view/overlay_scene.h"

#include <QPainter>

#include "view/district_highlight.h"

void OverlayKit::draw(QPainter& painter, const OverlayScene& scene, const Rect2& area) {
    if (scene.highlight) DistrictHighlight::draw(painter, *scene.highlight, area);
    if (scene.infra) scene.infra->paint(painter, &area);
    if (scene.congestion) CongestionLayer::paint(painter, *scene.congestion, area, _bands);
    for (const auto& depot : scene.depots)
        if (depot.bounds.intersects(area)) DepotPainter::paint_depot(painter, *depot.look);
    // A route is costly to stroke even where it is clipped away, so only its
    // stretches near the area are stroked.
    for (const auto& line : scene.lines)
        if (line.bounds.intersects(area)) LinePainter::paint_line(painter, *line.look, &area);
    for (const auto& stop : scene.stops)
        if (stop.bounds.intersects(area)) _stops.paint_stop(painter, *stop.look);
}
