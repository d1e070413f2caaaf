/*
 * Stores each overlay's depth as a dynamic property on the widget itself, so the class keeps no
 * state of its own, and restacks by raising the layers from lowest to highest.
 */
#include "ui/kit/layer_host.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
constexpr const char* DEPTH_PROPERTY = "kit_layer_depth";
}

void LayerHost::set_depth(QWidget* layer, int depth) {
    if (layer != nullptr) layer->setProperty(DEPTH_PROPERTY, depth);
}

int LayerHost::depth(const QWidget* layer) {
    const QVariant v = layer ? layer->property(DEPTH_PROPERTY) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void LayerHost::restack(QWidget* screen) {
    if (screen == nullptr) return;
    // The layers are gathered first because raise() reorders the parent's child list, which must
    // not happen while that list is being walked.
    std::vector<QWidget*> layers;
    for (QObject* child : screen->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && depth(w) >= 0) layers.push_back(w);
    }
    // Stable: layers of one depth keep the order they had.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const QWidget* a, const QWidget* b) { return depth(a) < depth(b); });
    for (QWidget* w : layers) w->raise();
}
