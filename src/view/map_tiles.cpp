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
// Stand-ins go first (a bare screen is the worst to see), then tinted copies,
// then the tiles themselves by their rank (and the city's tiles by theirs).
constexpr double STAND_IN_PRIORITY = -2.0e6;
constexpr double TINT_PRIORITY = -1.0e6;
// The next zoom step's stand-ins come after those on show and their tint.
constexpr double AHEAD_PRIORITY = -0.5e6;
// The resting view's zoom steps come after everything the view itself needs.
constexpr double REST_PRIORITY = 1.0e6;
// A pixel or two more around what a step can show: the camera rounds the
// offset after the step.
constexpr int STEP_ROUNDING = 2;

QRect grown(const QRect& r, int by) { return r.adjusted(-by, -by, by, by); }

// The pixels a picture stretched onto `target` fills: those whose middle lies
// inside it, so neighbouring pictures leave no pixel between them.
QRect filled_by(const QRectF& target) {
    const auto edge = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    return QRect(QPoint(edge(target.left()), edge(target.top())),
                 QPoint(edge(target.right()) - 1, edge(target.bottom()) - 1));
}

QRectF scaled(const QRect& r, double k) {
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
}

// Two grids of scales this close have the same tiles: a scale reached by
// one more step of a factor and one the camera multiplied out differ in the
// last bits only.
bool same_tiles(const TileGrid& a, const TileGrid& b) {
    return a.is_valid() && b.is_valid() && a.world_pixels() == b.world_pixels() &&
           std::abs(a.scale() / b.scale() - 1.0) < 1e-9;
}

TintColor color_of(const TintLevels& levels) {
    return {levels.r / 256.0, levels.g / 256.0, levels.b / 256.0};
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

bool MapTiles::Base::tinted_for(const TintLevels& levels, int slack) const {
    const QImage& source = picture();
    return !tinted.isNull() && !source.isNull() && tinted_from == source.cacheKey() &&
           tinted_levels.distance_to(levels) <= slack;
}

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
    // What was on show stands in until the new tiles come; a grid that holds
    // only stand-ins (one passed through during a gesture) leaves in place
    // the old tiles they were cut from, which are sharper.
    Layer left{_grid, {}};
    bool composed = false;
    for (auto& [key, base] : _bases) {
        if (base.picture().isNull()) continue;
        composed = composed || !base.shown.isNull();
        OldTile& old = left.tiles[key];
        if (base.tinted_for(_tint, TINT_SLACK)) {
            old.tinted = std::move(base.tinted);
            old.levels = base.tinted_levels;
        }
        old.plain = base.shown.isNull() ? std::move(base.stand_in) : std::move(base.shown);
    }
    if (!left.tiles.empty()) {
        _drop(_last);
        if (composed) {
            _drop(_old);
            _old = left;  // the pictures are shared, not copied
        }
        _last = std::move(left);
    }
    for (auto& [key, base] : _bases) {
        if (base.wanted) base.wanted->store(false);
        _spend(std::move(base.shown));
        _spend(std::move(base.stand_in));
        _spend(std::move(base.tinted));
    }
    _bases.clear();
    _outbox.clear();  // jobs for the old scale not yet handed over
    _workers.take_queued(COMPOSE_TAG, COMPOSE_TAG);
    _grid = grid;
    _city.set_grid(grid);
    _take_ahead(grid);
}

void MapTiles::_take_ahead(const TileGrid& grid) {
    if (same_tiles(_ahead.grid, grid)) _adopt(_ahead.tiles);
    _drop_ahead();
    for (RestStep& step : _rest) {
        if (same_tiles(step.grid, grid)) _adopt(step.tiles);
        _drop_rest(step);
    }
}

void MapTiles::_adopt(std::unordered_map<TileKey, OldTile, TileKeyHash>& tiles) {
    for (auto& [key, tile] : tiles) {
        Base& base = _bases[key];
        if (!base.picture().isNull()) continue;
        base.wanted = std::make_shared<std::atomic<bool>>(true);
        base.stand_in_asked = true;
        base.stand_in = std::move(tile.plain);
        if (!tile.tinted.isNull()) {
            base.tinted = std::move(tile.tinted);
            base.tinted_from = base.stand_in.cacheKey();
            base.tinted_levels = tile.levels;
        }
        ++_ahead_taken;
    }
    for (auto& [key, tile] : tiles) {  // those a picture was there for already
        _spend(tile);
    }
    tiles.clear();
}

void MapTiles::_drop_ahead() {
    if (!_ahead.grid.is_valid() && _ahead.tiles.empty()) return;
    if (_ahead.wanted) _ahead.wanted->store(false);
    for (auto& [key, tile] : _ahead.tiles) {
        _spend(tile);
    }
    _ahead = Ahead{};
}

void MapTiles::update(const CityViewport& view, bool zooming) {
    _update(view, zooming);
    // What the queue does not take now goes with the next update.
    _workers.try_submit_all(_outbox);
    _release_spent();
}

void MapTiles::_update(const CityViewport& view, bool zooming) {
    if (!view.is_valid()) return;
    _city.sync();
    if (!_city.look().loaded) return;
    const TileGrid here(view.device_scale(), _city.look().map_size);
    // During a gesture the tiles are stretched, within limits; past them, or
    // once the gesture holds its scale for a frame (between wheel notches,
    // while the fingers rest, and for the whole settle time), or when it
    // jumps from a scale it held (a wheel notch: the stand-ins are back by
    // the next frame), a grid of stand-ins at the gesture's scale takes over:
    // a stretched copy costs twice a plain one, and the grid is the one the
    // settled view keeps.
    const double stretch = _grid.is_valid() ? here.scale() / _grid.scale() : 1.0;
    const bool held = here.scale() == _last_scale;
    const bool jump = !held && _held_updates > 0;
    const QPoint origin = _place(view, here).origin;
    if (!zooming) {
        _step = Step{};
    } else if (jump) {
        _learn_step(here.scale() / _last_scale, _last_origin, origin);
    }
    _held_updates = held ? _held_updates + 1 : 0;
    _last_scale = here.scale();
    _last_origin = origin;
    if (!zooming || held || jump || stretch > MAX_GESTURE_STRETCH || stretch < MIN_GESTURE_STRETCH)
        _set_grid(here);
    for (const TileKey key : _city.take_finished())
        if (auto it = _bases.find(key); it != _bases.end()) it->second.whole = true;
    _take_results();
    if (!_grid.is_valid()) return;

    const QRect seen = _seen(_place(view, _grid));
    const std::vector<TileKey> in_view = _grid.keys_in(seen);
    const std::vector<TileKey> ahead = _grid.keys_in(grown(seen, AHEAD_TILES * TileGrid::SIZE));
    // Those in view first, then the ring around them, each nearest the middle first.
    std::vector<TileKey> wanted = in_view;
    const std::unordered_set<TileKey, TileKeyHash> visible(in_view.begin(), in_view.end());
    for (const TileKey key : ahead)
        if (!visible.contains(key)) wanted.push_back(key);
    if (_covered(in_view, false)) _drop(_last);
    if (zooming) {
        // While the fingers move only stand-ins and the tint are asked for.
        _ask_for_stand_ins(in_view);
        _ask_for_tints(wanted);
        if (held) _prepare_ahead(view);
        return;
    }
    _drop_ahead();
    const std::vector<TileKey> keep = _grid.keys_in(grown(seen, KEEP_TILES * TileGrid::SIZE));
    _city.want(wanted, keep);

    const std::unordered_set<TileKey, TileKeyHash> kept(keep.begin(), keep.end());
    for (auto it = _bases.begin(); it != _bases.end();) {
        if (kept.contains(it->first)) {
            ++it;
            continue;
        }
        Base& base = it->second;
        if (base.wanted) base.wanted->store(false);
        _spend(std::move(base.shown));
        _spend(std::move(base.stand_in));
        _spend(std::move(base.tinted));
        it = _bases.erase(it);
    }
    _ask_for(in_view, wanted);
    _ask_for_tints(wanted);
    // The old scale's tiles go once the new ones cover the view.
    if (_covered(in_view, true)) {
        _drop(_old);
        _prepare_rest(view);
    }
}

void MapTiles::_learn_step(double factor, QPoint from, QPoint to) {
    // A step by `factor` about the device pixel a moves the origin from o to
    // a + (o - a) * factor.
    if (!(factor > MIN_STEP || factor < 1.0 / MIN_STEP)) {
        _step = Step{};
        return;
    }
    _step.factor = factor;
    _step.anchor = (QPointF(to) - QPointF(from) * factor) / (1.0 - factor);
}

void MapTiles::_prepare_ahead(const CityViewport& view) {
    if (!_step.known() || !_grid.is_valid()) return;
    // Only once the grid on show is covered: its own stand-ins come first.
    if (!_covered(_grid.keys_in(_seen(_place(view, _grid))), false)) return;
    const TileGrid next(_grid.scale() * _step.factor, _city.look().map_size);
    if (!same_tiles(next, _ahead.grid)) {
        _drop_ahead();
        if (!next.is_valid()) return;
        _ahead.grid = next;
        _ahead.wanted = std::make_shared<std::atomic<bool>>(true);
    }
    // The view after one more step, at the grid's own scale.
    Placement at = _place(view, _ahead.grid);
    const QPointF moved = _step.anchor + (QPointF(at.origin) - _step.anchor) * _step.factor;
    at.origin = moved.toPoint();
    at.stretch = 1.0;
    // A pixel or two more: the camera rounds the offset after the step.
    const std::vector<TileKey> keys = _ahead.grid.keys_in(grown(_seen(at), 2));
    // No more than a screenful: what the view drifted away from goes.
    const std::unordered_set<TileKey, TileKeyHash> next_view(keys.begin(), keys.end());
    std::erase_if(_ahead.asked, [&](TileKey key) { return !next_view.contains(key); });
    for (auto it = _ahead.tiles.begin(); it != _ahead.tiles.end();) {
        if (next_view.contains(it->first)) {
            ++it;
            continue;
        }
        _spend(it->second);
        it = _ahead.tiles.erase(it);
    }
    for (std::size_t rank = 0; rank < keys.size(); ++rank) {
        const TileKey key = keys[rank];
        if (_ahead.asked.contains(key)) continue;
        std::vector<StandInSource> sources = _stand_in_sources(_ahead.grid, key);
        if (sources.empty()) continue;
        _ahead.asked.insert(key);
        ++_stand_ins;
        const QRect tile = _ahead.grid.pixels(key);
        _run_job(Delivery::Kind::STAND_IN, _ahead.grid.scale(), key, _ahead.wanted, _next_job++, 0,
                 AHEAD_PRIORITY + static_cast<double>(rank),
                 [tile, sources = std::move(sources)](OverlayKit&) {
                     return TileStandIn::draw(tile, sources, false);
                 });
    }
}

void MapTiles::set_rest_steps(const std::vector<double>& factors) {
    for (RestStep& step : _rest) _drop_rest(step);
    _rest.clear();
    for (const double factor : factors) {
        if (!(factor > MIN_STEP || factor < 1.0 / MIN_STEP)) continue;
        RestStep step;
        step.factor = factor;
        _rest.push_back(std::move(step));
    }
}

const TileGrid& MapTiles::rest_grid(double factor) const {
    static const TileGrid none;
    for (const RestStep& step : _rest)
        if (step.factor == factor) return step.grid;
    return none;
}

std::size_t MapTiles::rest_ready(double factor) const {
    for (const RestStep& step : _rest)
        if (step.factor == factor) return step.tiles.size();
    return 0;
}

QRect MapTiles::step_reach(QPoint origin, QSize screen, double factor) {
    // A step about the screen's device pixel a puts the map origin at
    // a + (origin - a) * factor; over every a on the screen the views it
    // brings span this, in the new scale's pixels.
    const auto span = [&](int o, int w) {
        const double first = -o * factor + std::min(0.0, w * (factor - 1.0));
        const double last = -o * factor + std::max(double(w), w * factor);
        return std::pair{static_cast<int>(std::floor(first)), static_cast<int>(std::ceil(last))};
    };
    const auto [left, right] = span(origin.x(), screen.width());
    const auto [top, bottom] = span(origin.y(), screen.height());
    return grown(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), STEP_ROUNDING);
}

void MapTiles::_prepare_rest(const CityViewport& view) {
    if (_rest.empty() || !_grid.is_valid()) return;
    const Placement at = _place(view, _grid);
    for (RestStep& step : _rest) {
        const TileGrid next(_grid.scale() * step.factor, _city.look().map_size);
        if (!same_tiles(next, step.grid)) {
            _drop_rest(step);
            if (!next.is_valid()) continue;
            step.grid = next;
            step.wanted = std::make_shared<std::atomic<bool>>(true);
        }
        if (step.filled && step.filled_origin == at.origin &&
            step.filled_screen == at.screen.size() && step.filled_levels == _tint)
            continue;
        step.filled =
            _prepare_rest_step(step, step_reach(at.origin, at.screen.size(), step.factor));
        step.filled_origin = at.origin;
        step.filled_screen = at.screen.size();
        step.filled_levels = _tint;
    }
}

bool MapTiles::_prepare_rest_step(RestStep& step, const QRect& reach) {
    const bool tinting = !_tint.is_identity();
    // Nearest the middle first, as many as the steps' share of the memory
    // allows (a tinted copy doubles a tile).
    std::vector<TileKey> keys = step.grid.keys_in(reach);
    constexpr std::size_t TILE_BYTES = std::size_t{TileGrid::SIZE} * TileGrid::SIZE * 4;
    const std::size_t most = REST_BYTES / (TILE_BYTES * (tinting ? 2 : 1) * _rest.size());
    if (keys.size() > most) keys.resize(most);
    const std::unordered_set<TileKey, TileKeyHash> reached(keys.begin(), keys.end());
    // What the view panned away from goes, and what lags the tint.
    std::erase_if(step.asked, [&](const auto& entry) {
        const auto it = step.tiles.find(entry.first);
        const bool off_tint = it != step.tiles.end() &&
                              (tinting ? it->second.tinted.isNull() ||
                                             it->second.levels.distance_to(_tint) > TINT_SLACK
                                       : !it->second.tinted.isNull());
        if (!reached.contains(entry.first) || off_tint) {
            if (it != step.tiles.end()) {
                _spend(it->second);
                step.tiles.erase(it);
            }
            return true;
        }
        return false;
    });
    bool filled = true;
    for (std::size_t rank = 0; rank < keys.size(); ++rank) {
        const TileKey key = keys[rank];
        if (step.asked.contains(key)) continue;
        std::vector<StandInSource> sources = _rest_sources(step.grid, key);
        if (sources.empty()) {
            filled = false;
            continue;
        }
        const std::uint64_t job = _next_job++;
        step.asked[key] = job;
        ++_stand_ins;
        const QRect tile = step.grid.pixels(key);
        _run_job(Delivery::Kind::STAND_IN, step.grid.scale(), key, step.wanted, job, 0,
                 REST_PRIORITY + static_cast<double>(rank),
                 [tile, sources = std::move(sources)](OverlayKit&) {
                     return TileStandIn::draw(tile, sources, false);
                 });
    }
    return filled;
}

std::vector<StandInSource> MapTiles::_rest_sources(const TileGrid& grid, TileKey key) const {
    // k: the step's pixels per pixel of the grid on show.
    const double k = grid.scale() / _grid.scale();
    const QRect in_here = scaled(grid.pixels(key), 1.0 / k).toAlignedRect();
    std::vector<StandInSource> sources;
    bool covered = QRect(QPoint(0, 0), _grid.world_pixels()).contains(in_here);
    for (const TileKey here : _grid.keys_in(in_here)) {
        const auto it = _bases.find(here);
        if (it == _bases.end() || it->second.shown.isNull()) {
            covered = false;
            continue;
        }
        const Base& base = it->second;
        const CityTiles::Tile* city = _city.tile(here);
        if (base.whole || base.job != 0 || !base.dirty.empty() || city == nullptr || city->stale ||
            base.shown_look != city->look)
            return {};  // cut once it is composed again
        sources.push_back({base.shown, scaled(_grid.pixels(here), k)});
    }
    const QImage& overview = _city.overview();
    if (!covered && !overview.isNull() && _city.overview_scale() > 0.0)
        sources.insert(sources.begin(),
                       {overview, scaled(overview.rect(), grid.scale() / _city.overview_scale())});
    return sources;
}

void MapTiles::_forget_rest_over(TileKey key) {
    for (RestStep& step : _rest) {
        if (!step.grid.is_valid()) continue;
        const double k = step.grid.scale() / _grid.scale();
        const QRect over = grown(scaled(_grid.pixels(key), k).toAlignedRect(), 1);
        for (const TileKey cut : step.grid.keys_in(over)) {
            if (step.asked.erase(cut) > 0) step.filled = false;
            if (const auto it = step.tiles.find(cut); it != step.tiles.end()) {
                _spend(it->second);
                step.tiles.erase(it);
            }
        }
    }
}

void MapTiles::_drop_rest(RestStep& step) {
    if (step.wanted) step.wanted->store(false);
    for (auto& [key, tile] : step.tiles) {
        _spend(tile);
    }
    const double factor = step.factor;
    step = RestStep{};
    step.factor = factor;
}

bool MapTiles::_take_rest(Delivery& r) {
    for (RestStep& step : _rest) {
        if (r.scale != step.grid.scale()) continue;
        const auto asked = step.asked.find(r.key);
        if (asked == step.asked.end() || asked->second != r.job) continue;
        OldTile& tile = step.tiles[r.key];
        _spend(tile);
        tile = OldTile{std::move(r.image), std::move(r.tinted), r.levels};
        return true;
    }
    return false;
}

void MapTiles::_ask_for(const std::vector<TileKey>& in_view, const std::vector<TileKey>& wanted) {
    // `wanted` begins with the tiles in view.
    for (std::size_t rank = 0; rank < wanted.size(); ++rank) {
        const TileKey key = wanted[rank];
        const bool visible = rank < in_view.size();
        auto it = _bases.find(key);
        if (it == _bases.end()) {
            if (!visible && _city.tile(key) == nullptr) continue;
            it = _bases.emplace(key, Base{}).first;
        }
        Base& base = it->second;
        const auto priority = static_cast<double>(rank);
        if (visible) _ask_for_stand_in(key, base, priority, true);
        if (base.job != 0 || (!base.whole && base.dirty.empty())) continue;
        _submit(key, base, priority);
    }
}

void MapTiles::_ask_for_stand_ins(const std::vector<TileKey>& in_view) {
    for (std::size_t rank = 0; rank < in_view.size(); ++rank) {
        auto it = _bases.try_emplace(in_view[rank]).first;
        // Nearest pixels: a gesture's stand-ins live a few frames.
        _ask_for_stand_in(in_view[rank], it->second, static_cast<double>(rank), false);
    }
}

void MapTiles::_ask_for_stand_in(TileKey key, Base& base, double priority, bool smooth) {
    if (base.picture().isNull() && !base.stand_in_asked)
        _submit_stand_in(key, base, priority, smooth);
}

bool MapTiles::_covered(const std::vector<TileKey>& in_view, bool composed) const {
    return std::all_of(in_view.begin(), in_view.end(), [&](TileKey k) {
        const auto it = _bases.find(k);
        return it != _bases.end() && !(composed ? it->second.shown : it->second.picture()).isNull();
    });
}

void MapTiles::_ask_for_tints(const std::vector<TileKey>& wanted) {
    // Only the tiles in view and the ring around them keep a tinted copy.
    const std::unordered_set<TileKey, TileKeyHash> near(wanted.begin(), wanted.end());
    for (auto& [key, base] : _bases)
        if (!base.tinted.isNull() && (_tint.is_identity() || !near.contains(key)))
            _spend(std::move(base.tinted));
    if (_tint.is_identity()) return;
    for (std::size_t rank = 0; rank < wanted.size(); ++rank) {
        const auto it = _bases.find(wanted[rank]);
        if (it == _bases.end()) continue;
        Base& base = it->second;
        if (base.picture().isNull() || base.tint_job != 0 || base.tinted_for(_tint, 0)) continue;
        _submit_tint(wanted[rank], base, TINT_PRIORITY + static_cast<double>(rank));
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

// ---- Jobs ----

template <class Draw>
void MapTiles::_run_job(Delivery::Kind kind, double scale, TileKey key,
                        const std::shared_ptr<std::atomic<bool>>& wanted, std::uint64_t job,
                        std::uint64_t look, double priority, Draw draw) {
    const std::shared_ptr<Kits> kits = _kits;
    const std::shared_ptr<Inbox> inbox = _inbox;
    const TintLevels levels = _tint;
    _outbox.push_back({priority, COMPOSE_TAG | job, [=](int worker) {
                           Delivery d{kind, scale, key, job, look, QImage(), QImage(), levels};
                           if (wanted->load()) {
                               d.image = draw(*kits->per_worker[static_cast<std::size_t>(worker)]);
                               if (!levels.is_identity() && !d.image.isNull()) {
                                   d.tinted = tinted_copy(d.image, levels);
                                   d.tinted_from = d.image.cacheKey();
                               }
                           }
                           inbox->deliver(std::move(d));
                       }});
}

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
    const QImage city_image = city->image;  // shared, never painted again
    const QImage before = whole ? QImage() : base.shown;
    const double scale = _grid.scale();
    const QRect tile = _grid.pixels(key);
    _run_job(Delivery::Kind::COMPOSED, scale, key, base.wanted, base.job, city->look, priority,
             [=](OverlayKit& kit) {
                 return _compose(kit, scene.get(), scale, tile, city_image, before, parts);
             });
}

std::vector<StandInSource> MapTiles::_stand_in_sources(const TileGrid& grid, TileKey key) const {
    std::vector<StandInSource> sources;
    const double scale = grid.scale();
    const QRect tile = grid.pixels(key);
    // The overview first, unless the old tiles cover the whole tile.
    bool covered = false;
    if (_old.grid.is_valid()) {
        // k: this grid's pixels per pixel of the old one.
        const double k = scale / _old.grid.scale();
        const QRect in_old = scaled(tile, 1.0 / k).toAlignedRect();
        const std::vector<TileKey> keys = _old.grid.keys_in(in_old);
        covered = QRect(QPoint(0, 0), _old.grid.world_pixels()).contains(in_old);
        sources.reserve(keys.size() + 1);
        for (const TileKey old : keys) {
            const auto it = _old.tiles.find(old);
            covered = covered && it != _old.tiles.end();
            if (it != _old.tiles.end())
                sources.push_back({it->second.plain, scaled(_old.grid.pixels(old), k)});
        }
    }
    const QImage& overview = _city.overview();
    if (!covered && !overview.isNull() && _city.overview_scale() > 0.0)
        sources.insert(sources.begin(),
                       {overview, scaled(overview.rect(), scale / _city.overview_scale())});
    return sources;
}

void MapTiles::_submit_stand_in(TileKey key, Base& base, double priority, bool smooth) {
    std::vector<StandInSource> sources = _stand_in_sources(_grid, key);
    if (sources.empty()) return;  // asked for again once the overview is there
    base.stand_in_asked = true;
    if (!base.wanted) base.wanted = std::make_shared<std::atomic<bool>>(true);
    ++_stand_ins;
    const QRect tile = _grid.pixels(key);
    _run_job(Delivery::Kind::STAND_IN, _grid.scale(), key, base.wanted, _next_job++, 0,
             STAND_IN_PRIORITY + priority,
             [tile, smooth, sources = std::move(sources)](OverlayKit&) {
                 return TileStandIn::draw(tile, sources, smooth);
             });
}

void MapTiles::_submit_tint(TileKey key, Base& base, double priority) {
    if (!base.wanted) base.wanted = std::make_shared<std::atomic<bool>>(true);
    base.tint_job = _next_job++;
    ++_tinted;
    const std::shared_ptr<Inbox> inbox = _inbox;
    const std::shared_ptr<std::atomic<bool>> wanted = base.wanted;
    const QImage source = base.picture();
    const double scale = _grid.scale();
    const TintLevels levels = _tint;
    const std::uint64_t job = base.tint_job;
    _outbox.push_back(
        {priority, COMPOSE_TAG | job, [=](int) {
             Delivery d{Delivery::Kind::TINTED, scale, key, job, 0, QImage(), QImage(), levels,
                        source.cacheKey()};
             if (wanted->load()) d.image = tinted_copy(source, levels);
             inbox->deliver(std::move(d));
         }});
}

void MapTiles::Inbox::deliver(Delivery result) {
    std::function<void()> call;
    {
        const std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        call = ready;
    }
    if (call) call();
}

void MapTiles::_take_results() {
    std::vector<Delivery> results;
    {
        // A worker that is descheduled while it hands a picture in must not
        // hold up the frame: what it brings is taken at the next one.
        const std::unique_lock lock(_inbox->mutex, std::try_to_lock);
        if (lock.owns_lock()) results.swap(_inbox->results);
    }
    for (Delivery& r : results) {
        if (r.scale == _grid.scale()) {
            if (const auto it = _bases.find(r.key); it != _bases.end()) _take(r, it->second);
        } else if (r.kind != Delivery::Kind::STAND_IN || r.image.isNull()) {
            continue;
        } else if (_take_rest(r)) {
            continue;
        } else if (r.scale == _ahead.grid.scale() && _ahead.asked.contains(r.key)) {
            OldTile& tile = _ahead.tiles[r.key];
            _spend(tile);
            tile = OldTile{std::move(r.image), std::move(r.tinted), r.levels};
        }
    }
    for (Delivery& r : results) {  // what was not taken
        _spend(std::move(r.image));
        _spend(std::move(r.tinted));
    }
}

void MapTiles::_take(Delivery& r, Base& base) {
    switch (r.kind) {
        case Delivery::Kind::COMPOSED:
            if (base.job != r.job) return;
            base.job = 0;
            if (r.image.isNull()) {
                base.whole = true;  // dropped or out of memory: composed again when wanted
                return;
            }
            _spend(std::move(base.shown));
            _spend(std::move(base.stand_in));
            base.shown = std::move(r.image);
            base.shown_look = r.look;
            _forget_rest_over(r.key);
            break;
        case Delivery::Kind::STAND_IN:
            if (r.image.isNull() || !base.picture().isNull()) return;
            base.stand_in = std::move(r.image);
            break;
        case Delivery::Kind::TINTED:
            if (base.tint_job != r.job) return;
            base.tint_job = 0;
            if (r.image.isNull() || r.tinted_from != base.picture().cacheKey()) return;
            _spend(std::move(base.tinted));
            base.tinted = std::move(r.image);
            base.tinted_from = r.tinted_from;
            base.tinted_levels = r.levels;
            return;
    }
    // A new picture on show: its tinted copy came with it (none by day).
    _spend(std::move(base.tinted));
    base.tinted = std::move(r.tinted);
    base.tinted_from = r.tinted_from;
    base.tinted_levels = r.levels;
}

QImage MapTiles::tinted_copy(const QImage& image, const TintLevels& levels) {
    QImage out = image.copy();
    apply_tint(out, levels);
    return out;
}

void MapTiles::_spend(QImage image) {
    if (!image.isNull()) _spent.push_back(std::move(image));
}

void MapTiles::_spend(OldTile& tile) {
    _spend(std::move(tile.plain));
    _spend(std::move(tile.tinted));
}

void MapTiles::_drop(Layer& layer) {
    for (auto& [key, old] : layer.tiles) {
        _spend(old);
    }
    layer.tiles.clear();
    layer.grid = TileGrid();
}

void MapTiles::_release_spent() {
    if (_spent.empty()) return;
    _workers.dispose([spent = std::move(_spent)](int) {});
    _spent.clear();
}

// ---- Composing ----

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

void MapTiles::paint(QPainter& painter, const CityViewport& view, BandPainter* bands) const {
    if (!view.is_valid()) return;
    const double r = view.device_pixel_ratio;
    const TileGrid here =
        _city.look().loaded ? TileGrid(view.device_scale(), _city.look().map_size) : TileGrid();
    painter.save();
    painter.setWorldTransform(
        QTransform::fromScale(1.0 / r, 1.0 / r));  // device pixels from here on
    const Placement at = _place(view, here);
    const QRect world = QRect(at.origin, here.world_pixels());
    MapDrawList& steps = _frame_steps;
    steps.clear();

    QRegion outside(at.screen);
    outside -= QRegion(world);
    for (const QRect& part : outside) steps.fill(part, outside_color());

    // The tiles, the parts of the world in view that no tile covers, and
    // those shown without the tint baked in.
    struct Shown {
        QRectF target;
        const QImage* image;
    };
    std::vector<Shown> shown;
    const QRegion in_view(world.intersected(at.screen));
    QRegion bare = in_view;
    QRegion untinted;
    const bool tinting = !_tint.is_identity();
    if (_grid.is_valid()) {
        const Placement tiles = _place(view, _grid);
        for (const TileKey key : _grid.keys_in(_seen(tiles))) {
            const auto it = _bases.find(key);
            if (it == _bases.end() || it->second.picture().isNull()) continue;
            const Base& base = it->second;
            const QRectF target = _on_screen(tiles, _grid.pixels(key));
            const bool baked = tinting && base.tinted_for(_tint, TINT_SLACK);
            shown.push_back({target, baked ? &base.tinted : &base.picture()});
            if (tinting && !baked) untinted += filled_by(target);
            bare -= filled_by(target);
        }
    }
    if (!bare.isEmpty()) _draw_fallback(steps, at, bare, view, untinted);
    for (const Shown& s : shown) steps.image(s.target, *s.image);
    if (tinting && color_of(_tint) != DayNight::DAY) {
        const QColor night = tint_to_qcolor(color_of(_tint));
        for (const QRect& part : untinted.intersected(in_view)) steps.multiply(part, night);
    }
    if (bands) {
        bands->play(painter, steps);
    } else {
        steps.play(painter);
    }
    steps.clear();
    painter.restore();
}

std::vector<MapTiles::Stretched> MapTiles::_layer_tiles(const Layer& layer,
                                                        const CityViewport& view,
                                                        const QRegion& bare,
                                                        QRegion& covers) const {
    std::vector<Stretched> tiles;
    if (!layer.grid.is_valid() || bare.isEmpty()) return tiles;
    const bool tinting = !_tint.is_identity();
    const Placement at = _place(view, layer.grid);
    for (const TileKey key : layer.grid.keys_in(_seen(at))) {
        const auto it = layer.tiles.find(key);
        if (it == layer.tiles.end()) continue;
        const QRectF target = _on_screen(at, layer.grid.pixels(key));
        if (!bare.intersects(target.toAlignedRect())) continue;
        const OldTile& tile = it->second;
        const bool baked =
            tinting && !tile.tinted.isNull() && tile.levels.distance_to(_tint) <= TINT_SLACK;
        tiles.push_back({target, baked ? &tile.tinted : &tile.plain, baked || !tinting});
        covers += filled_by(target);
    }
    return tiles;
}

void MapTiles::_draw_fallback(MapDrawList& steps, const Placement& at, const QRegion& bare,
                              const CityViewport& view, QRegion& untinted) const {
    // The grid on show before, then the old tiles where it leaves gaps, then
    // the overview where neither reaches, so that no pixel is stretched
    // twice. Each picture goes whole under a clip of one rectangle: Qt
    // stretches a whole picture by a fast path, a part of one given in
    // fractions of a pixel by a slow one, and a clip of many pieces slows
    // every copy; a region of many pieces is drawn as its box (what lands
    // beyond the bare part the layers above, and the tiles of this scale
    // afterwards, cover).
    const auto pieces = [](const QRegion& region) {
        return region.rectCount() > 8 ? std::vector<QRect>{region.boundingRect()}
                                      : std::vector<QRect>(region.begin(), region.end());
    };
    QRegion last_covers, old_covers;
    const std::vector<Stretched> last = _layer_tiles(_last, view, bare, last_covers);
    const QRegion under_last = bare - last_covers;
    const std::vector<Stretched> old = _old.grid == _last.grid
                                           ? std::vector<Stretched>{}
                                           : _layer_tiles(_old, view, under_last, old_covers);
    const TileGrid here(view.device_scale(), _city.look().map_size);
    const QRegion world(QRect(at.origin, here.world_pixels()));
    _draw_overview(steps, at, view, pieces((under_last - old_covers).intersected(world)));
    const auto draw = [&](const std::vector<Stretched>& tiles, const QRegion& where) {
        for (const QRect& piece : pieces(where)) {
            for (const Stretched& t : tiles)
                if (t.target.intersects(QRectF(piece))) steps.image(t.target, *t.image, piece);
        }
        for (const Stretched& t : tiles)
            if (!t.baked) untinted += where.intersected(filled_by(t.target));
    };
    draw(old, under_last);
    draw(last, bare);
}

void MapTiles::_draw_overview(MapDrawList& steps, const Placement& at, const CityViewport& view,
                              const std::vector<QRect>& pieces) const {
    const QImage& overview = _tint.is_identity() ? _city.overview() : _tinted_overview();
    if (overview.isNull() || !(_city.overview_scale() > 0.0)) {
        const QColor ground =
            QColor::fromRgba(_tint.applied_to(to_qcolor(CityPalette::GROUND).rgba()));
        for (const QRect& piece : pieces) steps.fill(piece, ground);
        return;
    }
    Placement o = at;
    o.stretch = view.device_scale() / _city.overview_scale();
    const QRectF target = _on_screen(o, QRect(QPoint(0, 0), overview.size()));
    for (const QRect& piece : pieces) steps.image(target, overview, piece);
}

const QImage& MapTiles::_tinted_overview() const {
    const QImage& overview = _city.overview();
    if (overview.isNull()) return overview;
    if (_overview_tinted.isNull() || _overview_tinted_serial != _city.overview_serial() ||
        _overview_levels.distance_to(_tint) > TINT_SLACK) {
        _overview_tinted = tinted_copy(overview, _tint);
        _overview_levels = _tint;
        _overview_tinted_serial = _city.overview_serial();
    }
    return _overview_tinted;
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
        QImage image =
            _compose(_whole_overlays, _scene.get(), here.scale(), tile, city, QImage(), {});
        apply_tint(image, _tint);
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
        if (!_tint.is_identity() && !base.tinted_for(_tint, 0)) return false;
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
