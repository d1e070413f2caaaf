#pragma once

// The static city in tiles drawn off the GUI thread. The GUI thread copies
// the city's look (CityLook) whenever the city's revision moves on and hands
// that immutable copy to the workers, each of which draws with outlines of
// its own (CityGeometry keeps Qt paths, whose caches Qt fills while painting);
// a worker never reads the city model. The tiles of one scale are kept; a
// change of land use makes the tiles it touches stale, and they stay on show
// until their new pictures arrive. A small picture of the whole city (the
// overview) stands in wherever no tile is ready yet.
//
// All methods belong to the GUI thread.

#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "view/city_geometry.h"
#include "view/city_look.h"
#include "view/city_painter.h"
#include "view/tile_grid.h"
#include "view/tile_workers.h"

class CityModel;

// What one thread draws the city with: outlines of its own and its own tree
// pictures.
struct CityTilesKit {
    CityGeometry geometry;
    CityPainter painter;
};

class CityTiles {
public:
    // The overview's longer side, in device pixels.
    static constexpr int OVERVIEW_PIXELS = 1024;

    struct Tile {
        QImage image;        // opaque, the size of the tile's pixels
        std::uint64_t look;  // the look it was drawn from
        bool stale = false;  // the city changed there since
    };

    // Tags of the workers' jobs that are city tiles: the top bit clear.
    static constexpr std::uint64_t OTHER_JOBS = std::uint64_t{1} << 63;

    // The city and the workers must outlive the tiles. `ready` is called from
    // a worker thread after each finished picture (the map view asks for a
    // repaint with it).
    CityTiles(const CityModel& city, TileWorkers& workers, std::function<void()> ready = {});
    ~CityTiles();
    CityTiles(const CityTiles&) = delete;
    CityTiles& operator=(const CityTiles&) = delete;

    // Takes up the city's changes since the last call.
    void sync();
    // Tiles of another scale are dropped.
    void set_grid(const TileGrid& grid);
    const TileGrid& grid() const { return _grid; }
    // Asks for the tiles that are missing or stale among `keys` (most wanted
    // first) and the overview; the workers forget earlier wishes. Tiles
    // outside `keep` are dropped.
    void want(std::span<const TileKey> keys, std::span<const TileKey> keep);
    // Takes the pictures finished since the last call; gives the keys whose tile changed.
    std::vector<TileKey> take_finished();

    const Tile* tile(TileKey key) const;
    // The whole city at overview_scale() device pixels per map pixel; null until drawn.
    const QImage& overview() const { return _overview; }
    double overview_scale() const { return _overview_scale; }
    // Moves on with every new overview.
    std::uint64_t overview_serial() const { return _overview_serial; }
    const CityLook& look() const { return *_look; }
    std::uint64_t look_serial() const { return _look_serial; }

    // How many tile pictures have been asked of the workers.
    int requested() const { return _requested; }

    // One picture of the city: the scaled map's device pixels `pixels` at
    // `scale`, drawn with a worker's kit. Any thread, given a kit of its own.
    static QImage draw(CityTilesKit& kit, const CityLook& look, double scale, const QRect& pixels);

private:
    struct Result {
        double scale;
        TileKey key;
        bool overview;
        std::uint64_t look;
        QImage image;
    };
    // What the workers hand back; shared with the jobs, so it outlives all of them.
    struct Inbox {
        std::mutex mutex;
        std::vector<Result> results;
        std::function<void()> ready;
        void deliver(Result result);
    };
    // One kit per worker: worker k only ever touches per_worker[k].
    struct Kits {
        std::vector<std::unique_ptr<CityTilesKit>> per_worker;
    };

    void _build_kits();
    std::uint64_t _required_look(TileKey key) const;
    bool _needs(TileKey key) const;
    bool _overview_due() const;
    void _submit_tile(TileKey key, double priority);
    void _submit_overview(double priority);
    // Pictures the workers drew, let go of on a worker (TileWorkers::dispose).
    void _spend(QImage image);
    void _release_spent();

    const CityModel& _city;
    std::shared_ptr<const CityLook> _look;
    std::uint64_t _look_serial = 0;
    std::uint64_t _geometry_fingerprint = 0;
    std::shared_ptr<Kits> _kits;
    TileGrid _grid;
    std::unordered_map<TileKey, Tile, TileKeyHash> _tiles;
    // The least look a tile must be drawn from, after changes that touched it.
    std::unordered_map<TileKey, std::uint64_t, TileKeyHash> _required;
    std::uint64_t _required_all = 0;
    // Tiles asked for and not yet back, with the look they were asked for.
    std::unordered_map<TileKey, std::uint64_t, TileKeyHash> _pending;
    std::vector<TileKey> _last_wish;
    QImage _overview;
    double _overview_scale = 0.0;
    std::uint64_t _overview_look = 0;
    std::uint64_t _overview_serial = 0;
    std::uint64_t _overview_look_wanted = 1;
    bool _overview_pending = false;
    int _requested = 0;
    std::vector<QImage> _spent;
    std::vector<TileWorkers::Request> _outbox;  // handed to the workers at the end of want
    std::shared_ptr<Inbox> _inbox;
    TileWorkers& _workers;
};
