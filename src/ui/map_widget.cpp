#include "ui/map_widget.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/district_highlight.h"
#include "view/drag_preview_painter.h"
#include "view/qt_pointer_adapter.h"
#include "view/tile_workers.h"

MapWidget::MapWidget(World& world, MapCamera& camera, VehicleBubbles& bubbles, QWidget* parent)
    : QWidget(parent),
      _world(world),
      _camera(camera),
      _bubbles(bubbles),
      _tiles(world.city(), TileWorkers::default_count(), [this] {
          // From a worker thread: a finished city picture asks for a repaint.
          QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
      }) {
    setObjectName("MapView");
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    CityModel& city = _world.city();
    _vehicles.setup(_world.traffic(), city.network());
    _congestion.setup(city.network());
    _infrastructure.setup(_world.infrastructure());
    _last_zoom = _camera.zoom();
    // A wheel's first notch finds the grid of its step filled already.
    _tiles.set_rest_steps({MapCamera::WHEEL_ZOOM_STEP, 1.0 / MapCamera::WHEEL_ZOOM_STEP});

    _zoom_settle.setSingleShot(true);
    connect(&_zoom_settle, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

MapWidget::~MapWidget() = default;

void MapWidget::advance_frame(double real_seconds) {
    _congestion.advance(real_seconds);
    _follow_zoom();
    update();
}

void MapWidget::_follow_zoom() {
    // A zoom step restarts the settle time, during which the tiles are
    // stretched instead of drawn again at every step.
    if (std::abs(_camera.zoom() - _last_zoom) <= 1e-9) return;
    _last_zoom = _camera.zoom();
    _zoom_settle.start(ZOOM_SETTLE_MILLISECONDS);
}

void MapWidget::_collect_changes(double now_minutes) {
    std::vector<Rect2> areas;
    const District* highlighted = _world.city().highlighted();
    if (highlighted != _highlighted) {
        areas.push_back(DistrictHighlight::bounds_of(_highlighted));
        areas.push_back(DistrictHighlight::bounds_of(highlighted));
        _highlighted = highlighted;
        _highlight_outline =
            highlighted ? std::make_shared<const std::vector<Vec2>>(highlighted->polygon) : nullptr;
    }
    _infrastructure.collect_changes(now_minutes, areas);
    _congestion.collect_changes(areas);
    _network.collect_changes(_world.network(), now_minutes, areas);
    if (areas.empty()) return;
    // A scene of what the tiles show from now on; looks that did not change
    // are shared with the scene before.
    auto scene = std::make_shared<OverlayScene>();
    scene->highlight = _highlight_outline;
    scene->infra = _infrastructure.look();
    scene->congestion = _congestion.look();
    _network.fill_scene(*scene);
    _tiles.set_scene(std::move(scene));
    for (const Rect2& area : areas) _tiles.invalidate(area);
}

void MapWidget::paintEvent(QPaintEvent*) {
    _follow_zoom();
    QPainter painter(this);
    // Rendered into a picture, the widget paints at the picture's ratio, not its screen's.
    const double ratio = device_pixel_ratio_of(painter);
    const CityViewport view = CityViewport::of(_camera, ratio).on_device_pixels();
    const GameState& state = _world.state();
    _collect_changes(state.game_minutes);
    // The tint is baked into the tiles and the vehicles' colours: a multiply
    // over the whole screen would cost as much as the rest of the frame.
    _tiles.set_tint(DayNight::color_at(state.game_minutes));
    _vehicles.set_tint(_tiles.tint());
    _tiles.update(view, _zoom_running());
    if (_whole_redraw) {
        _tiles.paint_whole(painter, view);
    } else {
        _tiles.paint(painter, view, &_bands);
    }
    _network.paint_preview(painter, view, _world.network(), state.game_minutes, _tiles.tint());
    _vehicles.paint(painter, view.zoom, view.offset, state.sim_seconds, &_bands);
    // Over the tint: the player must see where the drag goes at night too.
    DragPreviewPainter::paint(painter, view, _camera.item_drag_preview());
    _bubbles.paint(painter, view);
}

void MapWidget::finish_drawing(double device_pixel_ratio) {
    // The view's size may not have reached the camera yet (a widget not shown).
    _camera.set_view_size(Vec2{static_cast<double>(width()), static_cast<double>(height())});
    const CityViewport view = CityViewport::of(_camera, device_pixel_ratio).on_device_pixels();
    _follow_zoom();
    _zoom_settle.stop();
    _collect_changes(_world.state().game_minutes);
    _tiles.set_tint(DayNight::color_at(_world.state().game_minutes));
    _tiles.finish(view);
}

void MapWidget::resizeEvent(QResizeEvent* event) {
    _camera.set_view_size(Vec2{static_cast<double>(event->size().width()),
                               static_cast<double>(event->size().height())});
    QWidget::resizeEvent(event);
}

bool MapWidget::event(QEvent* event) {
    // Pointer input is the map input area's (it watches this view); taken
    // here so that a touch sequence keeps coming to the view.
    if (QtPointerAdapter::is_pointer_event(*event)) {
        event->accept();
        update();
        return true;
    }
    return QWidget::event(event);
}

bool MapWidget::_zoom_running() const {
    return _zoom_settle.isActive() || _camera.pointers_down() >= 2;
}
