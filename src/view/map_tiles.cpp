#include "view/map_tiles.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "city/city_model.h"
#include "view/city_palette.h"

namespace {

// Overlays' anti-aliased rims reach this many device pixels past their boxes.
constexpr double RIM_PIXELS = 2.0;
// Compose jobs among the workers' jobs.
constexpr std::uint64_t COMPOSE_TAG = CityTiles::OTHER_JOBS;

QRect grown(const QRect& r, int by) { return r.adjusted(-by, -by, by, by); }

// The pixels a picture stretched onto `target` fills: those whose middle lies
// inside it, so neighbouring pictures leave no pixel between them.
QRect filled_by(const QRectF& target) {
    const auto edge = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    return QRect(QPoint(edge(target.left()), edge(target.top())),
                 QPoint(edge(target.right()) - 1, edge(target.bottom()) - 1));
}

}  // namespace

const QColor& MapTiles::outside_color() {
    static const QColor colour(0x23, 0x27, 0x2e);
    return colour;
}

QRect MapTiles::world_on_screen(const CityViewport& view, Vec2 map_size) {
    if (!view.is_valid()) return {};
    const TileGrid here(view.device_scale(), map_size);
    const double r = view.device_pixel_ratio;
    const QPoint origin(static_cast<int>(std::lround(view.offset.x * r)),
                        static_cast<int>(std::lround(view.offset.y * r)));
    return QRect(origin, here.world_pixels());
}

MapTiles::MapTiles(const CityModel& city, int workers, std::function<void()> ready)
    : _model(city),
      _inbox(std::make_shared<Inbox>()),
      _kits(std::make_shared<Kits>()),
      _workers(workers),
      _city(city, _workers, ready) {
    _inbox->ready = std::move(ready);
    for (int i = 0; i < _workers.count(); ++i)
        _kits->per_worker.push_back(std::make_unique<OverlayKit>());
}

MapTiles::~MapTiles() = default;

// ---- Where things lie ----

MapTiles::Placement MapTiles::_place(const CityViewport& view, const TileGrid& grid) const {
    Placement at;
    const double r = view.device_pixel_ratio;
    at.origin = QPoint(static_cast<int>(std::lround(view.offset.x * r)),
                       static_cast<int>(std::lround(view.offset.y * r)));
    at.screen = QRect(0, 0, static_cast<int>(std::ceil(view.size.x * r)),
                      static_cast<int>(std::ceil(view.size.y * r)));
    at.stretch = grid.is_valid() ? view.device_scale() / grid.scale() : 1.0;
    return at;
}

QRect MapTiles::_seen(const Placement& at) {
    // Screen pixel p shows the grid's pixel (p - origin) / stretch.
    const QRectF seen(QPointF(at.screen.topLeft() - at.origin) / at.stretch,
                      QSizeF(at.screen.size()) / at.stretch);
    return seen.toAlignedRect();
}

QRectF MapTiles::_on_screen(const Placement& at, const QRect& pixels) {
    // Both edges from the same formula, so neighbouring tiles meet exactly.
    const auto x = [&](int v) { return at.origin.x() + v * at.stretch; };
    const auto y = [&](int v) { return at.origin.y() + v * at.stretch; };
    return QRectF(QPointF(x(pixels.left()), y(pixels.top())),
                  QPointF(x(pixels.left() + pixels.width()), y(pixels.top() + pixels.height())));
}

// ---- Each frame ----

void MapTiles::_set_grid(const TileGrid& grid) {
    if (grid == _grid) return;
    // What was composed at the old scale stands in until the new tiles come.
    if (std::any_of(_bases.begin(), _bases.end(),
                    [](const auto& e) { return !e.second.shown.isNull(); })) {
        _old_grid = _grid;
        _old_bases.clear();
        for (auto& [key, base] : _bases)
            if (!base.shown.isNull()) _old_bases.emplace(key, std::move(base.shown));
        ++_old_serial;
    }
    for (auto& [key, base] : _bases)
        if (base.wanted) base.wanted->store(false);
    _bases.clear();
    _workers.take_queued(COMPOSE_TAG, COMPOSE_TAG);
    _grid = grid;
    _city.set_grid(grid);
}

void MapTiles::update(const CityViewport& view, bool zooming) {
    if (!view.is_valid()) return;
    _city.sync();
    if (!_city.look().loaded) return;
    if (!zooming) _set_grid(TileGrid(view.device_scale(), _city.look().map_size));
    for (const TileKey key : _city.take_finished())
        if (auto it = _bases.find(key); it != _bases.end()) it->second.whole = true;
    _take_results();
    if (zooming || !_grid.is_valid()) return;

    const QRect seen = _seen(_place(view, _grid));
    const std::vector<TileKey> in_view = _grid.keys_in(seen);
    const std::vector<TileKey> ahead = _grid.keys_in(grown(seen, AHEAD_TILES * TileGrid::SIZE));
    const std::vector<TileKey> keep = _grid.keys_in(grown(seen, KEEP_TILES * TileGrid::SIZE));
    // Those in view first, then the ring around them, each nearest the middle first.
    std::vector<TileKey> wanted = in_view;
    const std::unordered_set<TileKey, TileKeyHash> visible(in_view.begin(), in_view.end());
    for (const TileKey key : ahead)
        if (!visible.contains(key)) wanted.push_back(key);
    _city.want(wanted, keep);

    const std::unordered_set<TileKey, TileKeyHash> kept(keep.begin(), keep.end());
    std::erase_if(_bases, [&](const auto& entry) {
        if (kept.contains(entry.first)) return false;
        if (entry.second.wanted) entry.second.wanted->store(false);
        return true;
    });
    for (std::size_t rank = 0; rank < wanted.size(); ++rank) {
        const TileKey key = wanted[rank];
        auto it = _bases.find(key);
        if (it == _bases.end()) {
            if (_city.tile(key) == nullptr) continue;
            it = _bases.emplace(key, Base{}).first;
        }
        Base& base = it->second;
        if (base.job != 0 || (!base.whole && base.dirty.empty())) continue;
        _submit(key, base, static_cast<double>(rank));
    }
    // The old scale's tiles go once the new ones cover the view.
    if (!_old_bases.empty() && std::all_of(in_view.begin(), in_view.end(), [&](TileKey k) {
            const auto it = _bases.find(k);
            return it != _bases.end() && !it->second.shown.isNull();
        })) {
        _old_bases.clear();
        _old_grid = TileGrid();
        ++_old_serial;
    }
}

void MapTiles::invalidate(const Rect2& area) {
    if (!_grid.is_valid()) return;
    const QRect pixels = _grid.pixels_of(area);
    if (pixels.isEmpty()) return;
    for (const TileKey key : _grid.keys_in(pixels)) {
        auto it = _bases.find(key);
        if (it == _bases.end() || it->second.whole) continue;
        std::vector<QRect>& dirty = it->second.dirty;
        const QRect part = pixels.intersected(_grid.pixels(key));
        if (std::any_of(dirty.begin(), dirty.end(),
                        [&](const QRect& d) { return d.contains(part); }))
            continue;
        dirty.push_back(part);
        if (dirty.size() > MAX_PARTS) {
            QRect box;
            for (const QRect& d : dirty) box |= d;
            dirty.assign(1, box);
        }
    }
}

// ---- Composing ----

void MapTiles::_submit(TileKey key, Base& base, double priority) {
    const CityTiles::Tile* city = _city.tile(key);
    if (city == nullptr) return;
    const bool whole = base.whole || base.shown.isNull() || base.shown_look != city->look;
    std::vector<QRect> parts = whole ? std::vector<QRect>{} : std::move(base.dirty);
    base.dirty.clear();
    base.whole = false;
    base.job = _next_job++;
    if (!base.wanted) base.wanted = std::make_shared<std::atomic<bool>>(true);
    (whole ? _composed : _mended)++;

    const std::shared_ptr<const OverlayScene> scene = _scene;
    const std::shared_ptr<Kits> kits = _kits;
    const std::shared_ptr<Inbox> inbox = _inbox;
    const std::shared_ptr<std::atomic<bool>> wanted = base.wanted;
    const QImage city_image = city->image;  // shared, never painted again
    const QImage before = whole ? QImage() : base.shown;
    const double scale = _grid.scale();
    const QRect tile = _grid.pixels(key);
    const std::uint64_t job = base.job;
    const std::uint64_t look = city->look;
    _workers.submit(priority, COMPOSE_TAG | job, [=](int worker) {
        if (!wanted->load()) {
            inbox->deliver(Composed{scale, key, job, look, QImage()});
            return;
        }
        OverlayKit& kit = *kits->per_worker[static_cast<std::size_t>(worker)];
        inbox->deliver(
            Composed{scale, key, job, look,
                     _compose(kit, scene.get(), scale, tile, city_image, before, parts)});
    });
}

void MapTiles::Inbox::deliver(Composed result) {
    std::function<void()> call;
    {
        const std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        call = ready;
    }
    if (call) call();
}

void MapTiles::_take_results() {
    std::vector<Composed> results;
    {
        const std::lock_guard lock(_inbox->mutex);
        results.swap(_inbox->results);
    }
    for (Composed& r : results) {
        if (r.scale != _grid.scale()) continue;
        auto it = _bases.find(r.key);
        if (it == _bases.end() || it->second.job != r.job) continue;
        Base& base = it->second;
        base.job = 0;
        if (r.image.isNull()) {
            base.whole = true;  // dropped or out of memory: composed again when wanted
            continue;
        }
        base.shown = std::move(r.image);
        base.shown_look = r.look;
    }
}

QImage MapTiles::_compose(OverlayKit& kit, const OverlayScene* scene, double scale,
                          const QRect& tile, const QImage& city, const QImage& before,
                          const std::vector<QRect>& parts) {
    // `tile`, `parts`: the scaled map's device pixels; no parts: all of the tile.
    const bool whole = before.isNull() || parts.empty();
    QImage out = whole ? city.copy() : before.copy();
    if (out.isNull() || !scene) return out;
    QPainter painter(&out);
    const QTransform to_tile(scale, 0.0, 0.0, scale, -tile.left(), -tile.top());
    const double rim = RIM_PIXELS / scale;
    const std::vector<QRect> all{tile};
    for (const QRect& part : whole ? all : parts) {
        const QRect local = part.translated(-tile.topLeft());
        painter.resetTransform();
        if (!whole) {
            painter.setClipRect(local);
            painter.drawImage(local.topLeft(), city, local);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setTransform(to_tile);
        const Rect2 area{
            Vec2{double(part.left()), double(part.top())} / scale - Vec2{rim, rim},
            Vec2{double(part.width()), double(part.height())} / scale + Vec2{2.0 * rim, 2.0 * rim}};
        kit.draw(painter, *scene, area);
    }
    return out;
}

// ---- Painting ----

void MapTiles::paint(QPainter& painter, const CityViewport& view) const {
    if (!view.is_valid()) return;
    const double r = view.device_pixel_ratio;
    const TileGrid here =
        _city.look().loaded ? TileGrid(view.device_scale(), _city.look().map_size) : TileGrid();
    painter.save();
    painter.setWorldTransform(
        QTransform::fromScale(1.0 / r, 1.0 / r));  // device pixels from here on
    const Placement at = _place(view, here);
    const QRect world = QRect(at.origin, here.world_pixels());

    QRegion outside(at.screen);
    outside -= QRegion(world);
    for (const QRect& part : outside) painter.fillRect(part, outside_color());

    // The tiles, and the parts of the world in view that no tile covers.
    struct Shown {
        QRectF target;
        const QImage* image;
    };
    std::vector<Shown> shown;
    QRegion bare = QRegion(world.intersected(at.screen));
    if (_grid.is_valid()) {
        const Placement tiles = _place(view, _grid);
        for (const TileKey key : _grid.keys_in(_seen(tiles))) {
            const auto it = _bases.find(key);
            if (it == _bases.end() || it->second.shown.isNull()) continue;
            const QRectF target = _on_screen(tiles, _grid.pixels(key));
            shown.push_back({target, &it->second.shown});
            bare -= filled_by(target);
        }
    }
    if (!bare.isEmpty()) _paint_fallback(painter, at, bare, view);
    for (const Shown& s : shown) {
        if (s.target.size() == QSizeF(s.image->size())) {
            painter.drawImage(s.target.topLeft(), *s.image);
        } else {
            painter.drawImage(s.target, *s.image);
        }
    }
    painter.restore();
}

void MapTiles::_paint_fallback(QPainter& painter, const Placement& at, const QRegion& bare,
                               const CityViewport& view) const {
    // While the view holds still (the new tiles are being drawn) the stand-in
    // is made once into a picture of the screen and copied piece by piece;
    // stretching it afresh every frame would cost as much as the tiles.
    const FallbackKey key{at.origin, at.screen.size(), view.device_scale(), _old_serial,
                          _city.overview_serial()};
    _still_frames = key == _last_fallback ? _still_frames + 1 : 0;
    _last_fallback = key;
    if (_fallback_key == key && !_fallback.isNull() && (bare - _fallback_covers).isEmpty()) {
        for (const QRect& piece : bare) painter.drawImage(piece.topLeft(), _fallback, piece);
        return;
    }
    if (_still_frames < 2) {
        _draw_fallback(painter, at, bare, view);
        return;
    }
    // The view has come to rest: what is bare now is drawn into the picture
    // (the tiles only ever cover more of it from here on).
    if (_fallback.size() != at.screen.size())
        _fallback = QImage(at.screen.size(), QImage::Format_RGB32);
    if (_fallback.isNull()) {
        _draw_fallback(painter, at, bare, view);
        return;
    }
    {
        QPainter on(&_fallback);
        _draw_fallback(on, at, bare, view);
    }
    _fallback_key = key;
    _fallback_covers = bare;
    for (const QRect& piece : bare) painter.drawImage(piece.topLeft(), _fallback, piece);
}

void MapTiles::_draw_fallback(QPainter& painter, const Placement& at, const QRegion& bare,
                              const CityViewport& view) const {
    // The overview where no tile of the scale before reaches, then those
    // tiles, so that no pixel is stretched twice. Each picture goes whole
    // under a clip of one rectangle: Qt stretches a whole picture by a fast
    // path, a part of one given in fractions of a pixel by a slow one, and
    // a clip of many pieces slows every copy; a region of many pieces is
    // drawn as its box (what lands beyond the bare part the tiles of this
    // scale cover afterwards).
    const auto pieces = [](const QRegion& region) {
        return region.rectCount() > 8 ? std::vector<QRect>{region.boundingRect()}
                                      : std::vector<QRect>(region.begin(), region.end());
    };
    struct Old {
        QRectF target;
        const QImage* image;
    };
    std::vector<Old> old_tiles;
    QRegion left = bare;
    if (_old_grid.is_valid()) {
        const Placement old = _place(view, _old_grid);
        for (const TileKey key : _old_grid.keys_in(_seen(old))) {
            const auto it = _old_bases.find(key);
            if (it == _old_bases.end()) continue;
            const QRectF target = _on_screen(old, _old_grid.pixels(key));
            if (!bare.intersects(target.toAlignedRect())) continue;
            old_tiles.push_back({target, &it->second});
            left -= filled_by(target);
        }
    }
    const QImage& overview = _city.overview();
    const TileGrid here(view.device_scale(), _city.look().map_size);
    left &= QRegion(QRect(at.origin, here.world_pixels()));
    painter.save();
    if (overview.isNull() || !(_city.overview_scale() > 0.0)) {
        for (const QRect& piece : pieces(left))
            painter.fillRect(piece, to_qcolor(CityPalette::GROUND));
    } else {
        Placement o = at;
        o.stretch = view.device_scale() / _city.overview_scale();
        const QRectF target = _on_screen(o, QRect(QPoint(0, 0), overview.size()));
        for (const QRect& piece : pieces(left)) {
            painter.setClipRect(piece);
            painter.drawImage(target, overview);
        }
    }
    for (const QRect& piece : pieces(bare)) {
        painter.setClipRect(piece);
        for (const Old& old : old_tiles)
            if (old.target.intersects(QRectF(piece))) painter.drawImage(old.target, *old.image);
    }
    painter.restore();
}

void MapTiles::paint_whole(QPainter& painter, const CityViewport& view) {
    if (!view.is_valid() || !_city.look().loaded) return;
    if (!_whole_city) {
        _whole_city = std::make_unique<CityTilesKit>();
        _whole_city->geometry.build(_model);
    }
    const double r = view.device_pixel_ratio;
    const TileGrid here(view.device_scale(), _city.look().map_size);
    const Placement at = _place(view, here);
    const QRect world(at.origin, here.world_pixels());
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1.0 / r, 1.0 / r));
    QRegion outside(at.screen);
    outside -= QRegion(world);
    for (const QRect& part : outside) painter.fillRect(part, outside_color());
    // Cut into the same tiles: where a shape lands on a pixel depends, in its
    // last bits, on how far the picture's corner lies from the map's origin,
    // so only pictures cut alike match to the pixel.
    for (const TileKey key : here.keys_in(_seen(at))) {
        const QRect tile = here.pixels(key);
        const QImage city = CityTiles::draw(*_whole_city, _city.look(), here.scale(), tile);
        const QImage image =
            _compose(_whole_overlays, _scene.get(), here.scale(), tile, city, QImage(), {});
        painter.drawImage(tile.topLeft() + at.origin, image);
    }
    painter.restore();
}

// ---- Waiting ----

bool MapTiles::is_complete(const CityViewport& view) const {
    if (!view.is_valid() || !_city.look().loaded) return true;
    const TileGrid here(view.device_scale(), _city.look().map_size);
    if (!(here == _grid)) return false;
    for (const TileKey key : _grid.keys_in(_seen(_place(view, _grid)))) {
        const auto it = _bases.find(key);
        const CityTiles::Tile* city = _city.tile(key);
        if (it == _bases.end() || city == nullptr || city->stale) return false;
        const Base& base = it->second;
        if (base.shown.isNull() || base.whole || base.job != 0 || !base.dirty.empty() ||
            base.shown_look != city->look)
            return false;
    }
    return true;
}

void MapTiles::finish(const CityViewport& view) {
    for (int round = 0; round < 1000; ++round) {
        update(view, false);
        if (is_complete(view)) return;
        _workers.wait_idle();
    }
}
