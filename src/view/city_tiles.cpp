/*
 * Draws the static city as tiles on worker threads and holds the finished pictures for the view.
 * sync() takes a new CityLook when the model's revision moves and marks the tiles it alters;
 * want() turns the view's wish into jobs. A job draws with its worker's own kit and leaves a
 * Result in the shared inbox, from which take_finished() fills the tiles and the overview. Look
 * serials, one higher with each new look, tell whether a picture is current. Only the inbox is
 * locked, so the remaining state belongs to the thread that calls these methods.
 */
#include "view/city_tiles.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "city/city_model.h"
#include "view/city_palette.h"

namespace {

// Anti-aliased rims reach this many device pixels past a shape's box.
constexpr double RIM_PIXELS = 2.0;
// The overview's tag among the tile tags (no tile's column is that large).
constexpr std::uint64_t OVERVIEW_TAG = std::uint64_t{1} << 62;

// Column in the upper half, row in the lower: column 2, row 3 gives 0x0000000200000003. The step
// through uint32_t keeps a negative row from spreading its sign bits over the column.
std::uint64_t tag_of(TileKey key) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.col)) << 32) |
           static_cast<std::uint32_t>(key.row);
}

TileKey key_of(std::uint64_t tag) {
    return {static_cast<int>(tag >> 32), static_cast<int>(tag & 0xffffffffu)};
}

}  // namespace

// `pixels` is a rectangle of the scaled world, so a map point lands at point * scale minus its
// corner: at scale 0.5 with left = 512, map x = 1100 falls on image column 38.
QImage CityTiles::draw(CityTilesKit& kit, const CityLook& look, double scale, const QRect& pixels) {
    QImage image(pixels.size(), QImage::Format_RGB32);
    if (image.isNull()) return image;  // out of memory: the picture stays missing
    image.fill(to_qcolor(CityPalette::GROUND));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(QTransform(scale, 0.0, 0.0, scale, -pixels.left(), -pixels.top()));
    // Fixed in device pixels, the rim grows in map units as the view zooms out: 4 at scale 0.5.
    // The size takes it twice because the corner has moved back by one rim.
    const double rim = RIM_PIXELS / scale;
    const Rect2 area{
        Vec2{double(pixels.left()), double(pixels.top())} / scale - Vec2{rim, rim},
        Vec2{double(pixels.width()), double(pixels.height())} / scale + Vec2{2.0 * rim, 2.0 * rim}};
    kit.painter.paint(painter, look, kit.geometry, area);
    return image;
}

CityTiles::CityTiles(const CityModel& city, TileWorkers& workers, std::function<void()> ready)
    : _city(city), _inbox(std::make_shared<Inbox>()), _workers(workers) {
    _inbox->ready = std::move(ready);
    _look = std::make_shared<const CityLook>(CityLook::of(city));
    _look_serial = 1;
    _build_kits();
}

CityTiles::~CityTiles() = default;

// Old kits are replaced, not altered: a job still running keeps its set alive through its own
// shared pointer.
void CityTiles::_build_kits() {
    // Every worker gets outlines built afresh rather than copied: a copy of a
    // Qt path shares the caches that painting fills.
    auto kits = std::make_shared<Kits>();
    for (int i = 0; i < _workers.count(); ++i) {
        auto kit = std::make_unique<CityTilesKit>();
        kit->geometry.build(_city);
        kits->per_worker.push_back(std::move(kit));
    }
    _geometry_fingerprint = CityGeometry::fingerprint(_city);
    _kits = std::move(kits);
}

void CityTiles::sync() {
    if (_city.revision() == _look->revision) return;
    auto next = std::make_shared<const CityLook>(CityLook::of(_city));
    std::vector<Rect2> areas;
    // The kits stay usable only if both tests agree. If either fails, `areas` may be half filled
    // and goes unused.
    const bool same_layout = next->changed_areas(*_look, areas) &&
                             CityGeometry::fingerprint(_city) == _geometry_fingerprint;
    _look = std::move(next);
    ++_look_serial;
    if (!same_layout) {
        // Another map: nothing drawn so far shows it.
        _build_kits();
        // One number outdates every tile position, with no entry per key, including tiles still
        // being drawn.
        _required_all = _look_serial;
        for (auto& [key, tile] : _tiles) tile.stale = true;
    } else {
        for (const Rect2& area : areas)
            for (const TileKey key : _grid.keys_in(_grid.pixels_of(area))) {
                // Recorded even for a tile not held: a picture of the old look may be on its way
                // and must count as stale when it arrives.
                _required[key] = _look_serial;
                if (auto it = _tiles.find(key); it != _tiles.end()) it->second.stale = true;
            }
    }
    if (!same_layout || !areas.empty()) _overview_look_wanted = _look_serial;
    _last_wish.clear();  // ask again, for the new look
}

// Tiles fit one grid only, so none is kept; the overview has a scale of its own and stays.
void CityTiles::set_grid(const TileGrid& grid) {
    if (grid == _grid) return;
    _grid = grid;
    for (auto& [key, tile] : _tiles) _spend(std::move(tile.image));
    _tiles.clear();
    _required.clear();
    for (const std::uint64_t tag : _workers.take_queued(OTHER_JOBS, 0))
        if (tag != OVERVIEW_TAG) _pending.erase(key_of(tag));
    _pending.clear();  // whatever still runs comes back for another scale and is dropped
    _last_wish.clear();
    _release_spent();
}

std::uint64_t CityTiles::_required_look(TileKey key) const {
    const auto it = _required.find(key);
    return std::max(_required_all, it != _required.end() ? it->second : 0);
}

// A job on its way counts only if its look is new enough: pending 4 with 5 required means the tile
// is asked for again.
bool CityTiles::_needs(TileKey key) const {
    const auto it = _tiles.find(key);
    const bool fresh = it != _tiles.end() && !it->second.stale;
    if (fresh) return false;
    const auto pending = _pending.find(key);
    return pending == _pending.end() || pending->second < _required_look(key);
}

// `keys` is in order of urgency. A held tile outside `keep` is dropped, even when `keys` names it.
void CityTiles::want(std::span<const TileKey> keys, std::span<const TileKey> keep) {
    if (!_grid.is_valid()) return;
    const std::unordered_set<TileKey, TileKeyHash> kept(keep.begin(), keep.end());
    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (kept.contains(it->first)) {
            ++it;
            continue;
        }
        _spend(std::move(it->second.image));
        it = _tiles.erase(it);
    }
    _release_spent();
    const std::vector<TileKey> wish(keys.begin(), keys.end());
    if (wish == _last_wish && !_overview_due()) return;
    _last_wish = wish;
    // Start over in the new order; what already runs finishes.
    for (const std::uint64_t tag : _workers.take_queued(OTHER_JOBS, 0)) {
        if (tag == OVERVIEW_TAG) {
            _overview_pending = false;
        } else {
            // Without this _needs() would take the withdrawn job as still on its way and not
            // submit the tile again.
            _pending.erase(key_of(tag));
        }
    }
    double priority = 0.0;
    for (const TileKey key : wish) {
        if (!_grid.contains(key) || !_needs(key)) continue;
        _submit_tile(key, priority);
        // Tiles get 0, 1, 2 and so on. An overview added after the fourth gets 4.5, between the
        // fifth tile (4.0) and the sixth (5.0).
        priority += 1.0;
        // The overview stands in for every missing tile: it comes right
        // after the first few tiles of the view.
        if (priority == 4.0 && _overview_due()) _submit_overview(priority + 0.5);
    }
    // Serves a wish that needed fewer than four tiles, or none.
    if (_overview_due()) _submit_overview(priority + 0.5);
    _workers.submit_all(std::move(_outbox));
    _outbox.clear();
}

bool CityTiles::_overview_due() const {
    return !_overview_pending && (_overview.isNull() || _overview_look < _overview_look_wanted);
}

// The job works from these local copies, so sync() or set_grid() may replace the look, kits or
// grid while it runs.
void CityTiles::_submit_tile(TileKey key, double priority) {
    const std::shared_ptr<const CityLook> look = _look;
    const std::shared_ptr<Kits> kits = _kits;
    const std::shared_ptr<Inbox> inbox = _inbox;
    const double scale = _grid.scale();
    const QRect pixels = _grid.pixels(key);
    const std::uint64_t serial = _look_serial;
    _pending[key] = serial;
    ++_requested;
    _outbox.push_back({priority, tag_of(key), [=](int worker) {
                           QImage image = draw(*kits->per_worker[static_cast<std::size_t>(worker)],
                                               *look, scale, pixels);
                           inbox->deliver(Result{scale, key, false, serial, std::move(image)});
                       }});
}

void CityTiles::_submit_overview(double priority) {
    const std::shared_ptr<const CityLook> look = _look;
    const std::shared_ptr<Kits> kits = _kits;
    const std::shared_ptr<Inbox> inbox = _inbox;
    const Vec2 world = look->map_size;
    const double longer = std::max(world.x, world.y);
    if (!(longer > 0.0)) return;
    // Shrinks the longer side to OVERVIEW_PIXELS but never enlarges: a world twice that long gets
    // 0.5, a smaller one 1.0.
    const double scale = std::min(1.0, OVERVIEW_PIXELS / longer);
    const TileGrid whole(scale, world);
    if (!whole.is_valid()) return;
    const QRect pixels(QPoint(0, 0), whole.world_pixels());
    const std::uint64_t serial = _look_serial;
    _overview_pending = true;
    _outbox.push_back({priority, OVERVIEW_TAG, [=](int worker) {
                           QImage image = draw(*kits->per_worker[static_cast<std::size_t>(worker)],
                                               *look, scale, pixels);
                           inbox->deliver(Result{scale, {}, true, serial, std::move(image)});
                       }});
}

void CityTiles::Inbox::deliver(Result result) {
    std::function<void()> call;
    {
        const std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        call = ready;
    }
    // Called after the lock is released, so the callback does not run with the inbox mutex held.
    if (call) call();
}

std::vector<TileKey> CityTiles::take_finished() {
    std::vector<Result> results;
    {
        // A worker that is descheduled while it hands a picture in must not
        // hold up the frame: what it brings is taken at the next one.
        const std::unique_lock lock(_inbox->mutex, std::try_to_lock);
        if (lock.owns_lock()) results.swap(_inbox->results);
    }
    std::vector<TileKey> changed;
    for (Result& r : results) {
        if (r.overview) {
            _overview_pending = false;
            if (r.look >= _overview_look && !r.image.isNull()) {
                _spend(std::move(_overview));
                _overview = std::move(r.image);
                _overview_scale = r.scale;
                _overview_look = r.look;
                ++_overview_serial;
            }
            continue;
        }
        if (r.scale != _grid.scale()) continue;  // drawn for a zoom since left
        // An older job must not clear the entry of a newer one for the same tile: with 5 pending,
        // a picture of look 4 leaves it in place.
        if (const auto it = _pending.find(r.key); it != _pending.end() && it->second <= r.look)
            _pending.erase(it);
        if (r.image.isNull()) continue;
        auto it = _tiles.find(r.key);
        // Jobs can finish out of order; a newer picture already held wins.
        if (it != _tiles.end() && it->second.look > r.look) continue;
        Tile& tile = _tiles[r.key];
        _spend(std::move(tile.image));
        tile.image = std::move(r.image);
        tile.look = r.look;
        // An outdated picture is still taken, as it is no older than the one it replaces, but it
        // stays marked for redrawing.
        tile.stale = r.look < _required_look(r.key);
        if (tile.stale) _last_wish.clear();  // to be asked for again
        changed.push_back(r.key);
    }
    // Pictures taken above were moved out and are null here, which _spend() skips.
    for (Result& r : results) _spend(std::move(r.image));  // those not taken
    _release_spent();
    return changed;
}

void CityTiles::_spend(QImage image) {
    if (!image.isNull()) _spent.push_back(std::move(image));
}

void CityTiles::_release_spent() {
    if (_spent.empty()) return;
    // The job does nothing but own the images, which are let go when it is destroyed.
    _workers.dispose([spent = std::move(_spent)](int) {});
    _spent.clear();
}

// May return a stale tile; null means no picture is held. Do not keep the pointer across want() or
// set_grid(), which can erase the tile.
const CityTiles::Tile* CityTiles::tile(TileKey key) const {
    const auto it = _tiles.find(key);
    return it == _tiles.end() ? nullptr : &it->second;
}
