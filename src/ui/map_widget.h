#pragma once

// The map view of the game scene: paints the world it is handed through the
// camera it is handed, layer by layer: the cached static city, the
// highlighted district, track and wire, congestion, the network, vehicles and
// signals, then the tint of the hour over the world only, a dragged item's
// picture, then the bubbles.
// It owns no world and moves no camera: the game controller runs the world,
// and the pointer input that lands here is taken by the HUD's map input
// area, which watches this view, and goes to the controller from there.

#include <memory>

#include "world/world.h"
#include "view/congestion_layer.h"
#include "view/infrastructure_painter.h"
#include "view/map_camera.h"
#include "view/network_painter.h"
#include "view/static_city_cache.h"
#include "view/vehicle_bubbles.h"
#include "view/vehicle_layer.h"

#include <QTimer>
#include <QWidget>

class QPainter;


class MapWidget : public QWidget {
    Q_OBJECT
public:
    // A wheel or pinch zoom counts as running until this long after its last step.
    static constexpr int ZOOM_SETTLE_MILLISECONDS = 150;

    // The world (already set up), the camera and the bubbles outlive the widget.
    MapWidget(World& world, MapCamera& camera, VehicleBubbles& bubbles, QWidget* parent = nullptr);
    ~MapWidget() override;

    World& world() { return _world; }
    MapCamera& camera() { return _camera; }

    // The drawing's own time (congestion fades) after a frame of the game;
    // asks for a repaint.
    void advance_frame(double real_seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool _zoom_running() const;
    void _follow_zoom();
    void _paint_outside(QPainter& painter, bool zooming);

    World& _world;
    MapCamera& _camera;
    VehicleBubbles& _bubbles;
    std::unique_ptr<StaticCityCache> _city_cache;
    VehicleLayer _vehicles;
    CongestionLayer _congestion;
    InfrastructurePainter _infrastructure;
    NetworkPainter _network;
    QTimer _zoom_settle;
    double _last_zoom = 0.0;
};
