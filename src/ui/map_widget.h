#pragma once

// The map view of the game scene: runs the headless world once a frame and
// paints it through the camera, layer by layer: the cached static city, the
// highlighted district, congestion, vehicles and signals, then the tint of
// the hour over the world only. Pointer input of every kind (mouse, wheel,
// touch, pen, native zoom gestures) moves the camera.

#include <memory>

#include "world/world.h"
#include "view/congestion_layer.h"
#include "view/infrastructure_painter.h"
#include "view/map_camera.h"
#include "view/network_painter.h"
#include "view/qt_pointer_adapter.h"
#include "view/static_city_cache.h"
#include "view/vehicle_bubbles.h"
#include "view/vehicle_layer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class GameState;

class MapWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double START_ZOOM = 0.9;
    static constexpr int FRAME_MILLISECONDS = 16;
    // A wheel or pinch zoom counts as running until this long after its last step.
    static constexpr int ZOOM_SETTLE_MILLISECONDS = 150;

    // The game state outlives the widget. The world is set up at once; when
    // the map cannot be read the widget shows nothing and `load_error` says why.
    MapWidget(GameState& state, const std::filesystem::path& asset_root, QWidget* parent = nullptr);
    ~MapWidget() override;

    World& world() { return _world; }
    // The bubbles over the shown line's vehicles; none until the world is set up.
    VehicleBubbles* bubbles() { return _bubbles.get(); }
    MapCamera& camera() { return _camera; }
    const std::string& load_error() const { return _load_error; }

    // One frame of the simulation and the layers that follow it, as the
    // frame clock would run it; tests call it to step without a timer.
    void advance_frame(double real_seconds);
    // Starts or stops the frame clock.
    void set_running(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void _on_frame();
    bool _zoom_running() const;
    bool _handle_pointer(const QEvent& event);

    World _world;
    std::string _load_error;
    MapCamera _camera;
    QtPointerAdapter _adapter;
    std::unique_ptr<StaticCityCache> _city_cache;
    VehicleLayer _vehicles;
    CongestionLayer _congestion;
    InfrastructurePainter _infrastructure;
    NetworkPainter _network;
    std::unique_ptr<VehicleBubbles> _bubbles;
    QTimer _frame_timer;
    QTimer _zoom_settle;
    QElapsedTimer _frame_clock;
};
