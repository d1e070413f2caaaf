#pragma once

// Everything the map's tiles show over the static city, as it stood at one
// frame: the highlighted district, track and wire, the congestion bands, and
// the depots, lines and stops. A scene is made on the GUI thread from the
// looks the layers keep (each layer copies out of the model only what it
// draws, and only when it changed) and never changes afterwards, so the
// workers compose tiles from it while the game goes on; a look that did not
// change is shared between one frame's scene and the next.
//
// A worker draws with a kit of its own (OverlayKit): the stop painter keeps
// pictures it made, and the congestion bands are Qt paths, whose caches Qt
// fills while painting them.

#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "view/congestion_layer.h"
#include "view/depot_painter.h"
#include "view/infrastructure_painter.h"
#include "view/line_painter.h"
#include "view/stop_painter.h"

class QPainter;

struct OverlayScene {
    template <class Look>
    struct Item {
        std::shared_ptr<const Look> look;
        Rect2 bounds;
    };

    std::shared_ptr<const std::vector<Vec2>> highlight;  // the district's outline, or none
    std::shared_ptr<const InfraLook> infra;
    std::shared_ptr<const CongestionLook> congestion;
    std::vector<Item<DepotLook>> depots;
    std::vector<Item<LineLook>> lines;  // the selected one last: it lies on top
    std::vector<Item<StopLook>> stops;
};

// What one thread draws scenes with.
class OverlayKit {
public:
    // Draws what of the scene reaches into `area`, layer by layer from the
    // city up; the painter's transform takes map points to its device.
    void draw(QPainter& painter, const OverlayScene& scene, const Rect2& area);

private:
    StopPainter _stops;
    CongestionOutlines _bands;
};
