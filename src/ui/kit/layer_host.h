#pragma once

// Modal layers by depth. Qt has no z-index, so each layer is an overlay child
// of the screen widget with a depth, and the host raises the overlays in depth
// order whenever one is shown: a higher depth always covers a lower one,
// whatever the order in which they were made or shown.

class QWidget;

class LayerHost {
public:
    LayerHost() = delete;

    static void set_depth(QWidget* layer, int depth);
    static int depth(const QWidget* layer);  // -1 for a widget that is no layer
    // Restacks the layers among the screen's children.
    static void restack(QWidget* screen);
};
