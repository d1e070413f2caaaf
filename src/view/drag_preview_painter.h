#pragma once

// Draws the picture of a dragged map item over the network: a dashed stroke
// in the item's colour and a handle where it would be dropped; grey with a red
// handle where the drop would be refused. Only a few points: it costs nothing
// next to the frame, so it is drawn afresh on every move.

#include "view/city_viewport.h"
#include "view/drag_preview.h"

class QPainter;

class DragPreviewPainter {
public:
    static constexpr double STROKE_WIDTH = 5.0;    // view pixels
    static constexpr double HANDLE_RADIUS = 10.0;  // view pixels
    static constexpr std::uint32_t REFUSED_STROKE = 0x6b7280;
    static constexpr std::uint32_t REFUSED_HANDLE = 0xdc2626;

    // The painter holds no transform (view pixels).
    static void paint(QPainter& painter, const CityViewport& view, const DragPreview& preview);
};
