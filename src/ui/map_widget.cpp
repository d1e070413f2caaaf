#include "ui/map_widget.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

#include "core/game_state.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/district_highlight.h"

namespace {

// The ground around the map, where the camera can show beyond its edge.
const QColor OUTSIDE_COLOR(0x23, 0x27, 0x2e);

// The camera's input, and losing focus, which clears its pointer state.
bool is_pointer_event(const QEvent& event) {
    return QtPointerAdapter::is_pointer_event(event) || event.type() == QEvent::FocusOut ||
           event.type() == QEvent::WindowDeactivate;
}

}  // namespace

MapWidget::MapWidget(GameState& state, const std::filesystem::path& asset_root, QWidget* parent)
    : QWidget(parent), _world(state, asset_root) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);

    const CityLoadResult loaded = _world.setup();
    if (!loaded.ok) {
        _load_error = loaded.error;
        return;
    }
    CityModel& city = _world.city();
    _camera.setup(city.get_world_rect(), city.camera_start(), START_ZOOM);
    _city_cache = std::make_unique<StaticCityCache>(city);
    _vehicles.setup(_world.traffic(), city.network());
    _congestion.setup(city.network());
    _infrastructure.setup(_world.infrastructure());
    _bubbles = std::make_unique<VehicleBubbles>(_world.network());

    connect(&_frame_timer, &QTimer::timeout, this, &MapWidget::_on_frame);
    _zoom_settle.setSingleShot(true);
    connect(&_zoom_settle, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    _frame_timer.setTimerType(Qt::PreciseTimer);
    set_running(true);
}

MapWidget::~MapWidget() = default;

void MapWidget::set_running(bool running) {
    if (!_city_cache) return;
    if (running) {
        _frame_clock.start();
        _frame_timer.start(FRAME_MILLISECONDS);
    } else {
        _frame_timer.stop();
    }
}

void MapWidget::_on_frame() {
    const double seconds = static_cast<double>(_frame_clock.restart()) / 1000.0;
    advance_frame(seconds);
}

void MapWidget::advance_frame(double real_seconds) {
    if (!_city_cache) return;
    _world.advance(real_seconds);
    _congestion.advance(real_seconds);
    update();
}

void MapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), OUTSIDE_COLOR);
    if (!_city_cache) return;

    const CityViewport view = CityViewport::of(_camera, devicePixelRatioF());
    // Redrawing the whole city for every step of a zoom gesture would stall
    // it; the old picture is stretched until the gesture settles.
    const GameState& state = _world.state();
    const bool zooming = _zoom_running();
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
    _bubbles->camera_zoom = _camera.zoom();
    _bubbles->paint(painter, view);
}

void MapWidget::resizeEvent(QResizeEvent* event) {
    _camera.set_view_size(Vec2{static_cast<double>(event->size().width()),
                               static_cast<double>(event->size().height())});
    QWidget::resizeEvent(event);
}

bool MapWidget::event(QEvent* event) {
    if (is_pointer_event(*event) && _handle_pointer(*event)) return true;
    return QWidget::event(event);
}

bool MapWidget::_zoom_running() const {
    return _zoom_settle.isActive() || _camera.pointers_down() >= 2;
}

bool MapWidget::_handle_pointer(const QEvent& event) {
    const std::vector<PointerEvent> pointer_events = _adapter.translate(event);
    const double zoom_before = _camera.zoom();
    for (const PointerEvent& pointer : pointer_events) _camera.handle_map_input(pointer);
    if (_camera.zoom() != zoom_before) _zoom_settle.start(ZOOM_SETTLE_MILLISECONDS);
    if (!pointer_events.empty()) update();
    // Focus changes must still reach the widget itself.
    return !pointer_events.empty() && event.type() != QEvent::FocusOut &&
           event.type() != QEvent::WindowDeactivate;
}
