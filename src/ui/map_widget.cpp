#include "ui/map_widget.h"

#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <cmath>

#include "core/game_state.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/district_highlight.h"
#include "view/drag_preview_painter.h"
#include "view/qt_pointer_adapter.h"

namespace {

// The ground around the map, where the camera can show beyond its edge.
const QColor OUTSIDE_COLOR(0x23, 0x27, 0x2e);

}  // namespace

MapWidget::MapWidget(World& world, MapCamera& camera, VehicleBubbles& bubbles, QWidget* parent)
    : QWidget(parent), _world(world), _camera(camera), _bubbles(bubbles) {
    setObjectName("MapView");
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    CityModel& city = _world.city();
    _city_cache = std::make_unique<StaticCityCache>(city);
    _vehicles.setup(_world.traffic(), city.network());
    _congestion.setup(city.network());
    _infrastructure.setup(_world.infrastructure());
    _last_zoom = _camera.zoom();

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
    // A zoom step restarts the settle time, during which the cached pictures
    // are stretched instead of redrawn.
    if (std::abs(_camera.zoom() - _last_zoom) <= 1e-9) return;
    _last_zoom = _camera.zoom();
    _zoom_settle.start(ZOOM_SETTLE_MILLISECONDS);
}

void MapWidget::paintEvent(QPaintEvent*) {
    _follow_zoom();
    QPainter painter(this);
    const CityViewport view = CityViewport::of(_camera, devicePixelRatioF());
    // Redrawing the whole city for every step of a zoom gesture would stall
    // it; the old picture is stretched until the gesture settles.
    const GameState& state = _world.state();
    const bool zooming = _zoom_running();
    _paint_outside(painter, zooming);
    if (zooming) {
        _city_cache->paint_stretched(painter, view);
    } else {
        _city_cache->paint(painter, view);
    }
    DistrictHighlight::paint(painter, _world.city(), view);
    _infrastructure.paint(painter, view, state.game_minutes);
    _congestion.paint(painter, _camera);
    if (zooming) {
        _network.paint_stretched(painter, view, _world.network(), state.game_minutes);
    } else {
        _network.paint(painter, view, _world.network(), state.game_minutes);
    }
    _vehicles.paint(painter, _camera, state.sim_seconds);

    const Vec2 top_left = _camera.world_to_screen(Vec2{});
    const Vec2 bottom_right = _camera.world_to_screen(_world.city().map_size());
    const double ratio = devicePixelRatioF();
    const QRectF world_on_screen(QPointF(top_left.x, top_left.y) * ratio,
                                 QPointF(bottom_right.x, bottom_right.y) * ratio);
    paint_tint(painter, world_on_screen, DayNight::color_at(state.game_minutes));
    // Over the tint: the player must see where the drag goes at night too.
    DragPreviewPainter::paint(painter, view, _camera.item_drag_preview());
    _bubbles.paint(painter, view);
}

void MapWidget::_paint_outside(QPainter& painter, bool zooming) {
    // The city picture covers the map itself, so only the ground beyond its
    // edge needs the fill: a full-screen fill costs about half a millisecond.
    // A stretched picture may not reach every edge, so it gets the whole fill.
    const Vec2 top_left = _camera.world_to_screen(Vec2{});
    const Vec2 bottom_right = _camera.world_to_screen(_world.city().map_size());
    const QRectF map(QPointF(top_left.x, top_left.y), QPointF(bottom_right.x, bottom_right.y));
    if (zooming || !map.intersects(QRectF(rect()))) {
        painter.fillRect(rect(), OUTSIDE_COLOR);
        return;
    }
    QRegion outside(rect());
    outside -= QRegion(map.toAlignedRect().adjusted(1, 1, -1, -1));
    for (const QRect& part : outside) painter.fillRect(part, OUTSIDE_COLOR);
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
