#pragma once

// The map view of the game scene: paints the world it is handed through the
// camera it is handed. The still layers lie in tiles (MapTiles) drawn off the
// GUI thread: the static city with the highlighted district, track and wire,
// congestion, depots, lines and stops over it, from looks the layers copy out
// of the world each frame where something changed. Each frame copies the
// tiles and draws over them the preview of the build tools, vehicles and
// signals, all in the tint of the hour (baked into the tiles and their
// colours, so nothing over the world, the HUD, is tinted), then a dragged
// item's picture, then the bubbles.
// It owns no world and moves no camera: the game controller runs the world,
// and the pointer input that lands here is taken by the HUD's map input
// area, which watches this view, and goes to the controller from there.

#include <QTimer>
#include <QWidget>
#include <memory>

#include "view/band_painter.h"
#include "view/congestion_layer.h"
#include "view/infrastructure_painter.h"
#include "view/map_camera.h"
#include "view/map_tiles.h"
#include "view/network_painter.h"
#include "view/vehicle_bubbles.h"
#include "view/vehicle_layer.h"
#include "world/world.h"

class District;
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
    const MapTiles& tiles() const { return _tiles; }

    // The drawing's own time (congestion fades) after a frame of the game;
    // asks for a repaint.
    void advance_frame(double real_seconds);
    // Draws every tile the current view needs at this pixel ratio and waits
    // for them, so that the next paint shows the finished picture (tests and
    // screenshots; a played frame never waits).
    void finish_drawing(double device_pixel_ratio);
    // Paints the still layers drawn afresh at once instead of from the tiles:
    // the picture the tiles must match, to check them against.
    void set_whole_redraw(bool on) { _whole_redraw = on; }
    // The drawing scale of stop markers and depot badges the controller
    // works out from the zoom.
    void set_marker_scale(double scale) { _network.set_marker_scale(scale); }
    double marker_scale() const { return _network.marker_scale(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool _zoom_running() const;
    void _follow_zoom();
    // Hands what changed in the overlays since the last frame to the tiles.
    void _collect_changes(double now_minutes);

    World& _world;
    MapCamera& _camera;
    VehicleBubbles& _bubbles;
    VehicleLayer _vehicles;
    CongestionLayer _congestion;
    InfrastructurePainter _infrastructure;
    NetworkPainter _network;
    const District* _highlighted = nullptr;
    std::shared_ptr<const std::vector<Vec2>> _highlight_outline;
    QTimer _zoom_settle;
    double _last_zoom = 0.0;
    bool _whole_redraw = false;
    // Plays the tiles and the vehicles on bands of the screen at once.
    BandPainter _bands;
    // Last: its workers stop first (they hold only what they were handed).
    MapTiles _tiles;
};
