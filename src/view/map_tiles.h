#pragma once

// The map's still picture in tiles: the static city (CityTiles) with
// everything that lies over it and changes now and then (the highlighted
// district, track and wire, congestion, depots, lines and stops: the overlay
// scene) drawn into each tile. Both are drawn off the GUI thread by the same
// workers: the city from a copy of its look, the overlays from a scene of
// immutable looks, so a worker never reads the live model. A frame copies
// opaque tiles to the screen, one copy per tile, and draws only what moves
// above them; the GUI thread itself draws no tile.
//
// No frame waits for a tile. The tiles in view and one ring around them are
// asked for ahead of need, those in view first, nearest the middle first; a
// change in the scene makes the parts of the tiles it touches be composed
// again, and the old picture stays on show until the new one is back. During
// a zoom gesture the tiles keep their scale and are stretched; once it
// settles, tiles of the new scale are asked for, and until they are ready the
// tiles of the old scale, stretched, and a small picture of the whole city
// stand in for them.
//
// The picture is deterministic: a tile holds exactly the pixels a whole
// picture of the view drawn afresh in one go has there (paint_whole),
// whichever worker drew it, in whatever order the tiles came and however
// often its parts were drawn again.

#include <QImage>
#include <QRegion>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "view/city_tiles.h"
#include "view/city_viewport.h"
#include "view/overlay_scene.h"
#include "view/tile_grid.h"
#include "view/tile_workers.h"

class CityModel;
class QPainter;

class MapTiles {
public:
    // Tiles beyond the view's edge asked for ahead of need, and kept.
    static constexpr int AHEAD_TILES = 1;
    static constexpr int KEEP_TILES = 3;
    // Above this many separate parts of a tile to compose again, their box is composed.
    static constexpr std::size_t MAX_PARTS = 8;

    // The city must outlive the tiles; `ready` is called from a worker thread
    // when a picture is finished.
    MapTiles(const CityModel& city, int workers, std::function<void()> ready = {});
    ~MapTiles();
    MapTiles(const MapTiles&) = delete;
    MapTiles& operator=(const MapTiles&) = delete;

    // The overlays from now on; where they differ from those before is told
    // by invalidate.
    void set_scene(std::shared_ptr<const OverlayScene> scene) { _scene = std::move(scene); }
    const std::shared_ptr<const OverlayScene>& scene() const { return _scene; }
    // The overlays changed in a map area.
    void invalidate(const Rect2& area);

    // Once a frame before paint: takes the finished pictures and asks for
    // those the view needs. While `zooming` the tiles keep their scale and
    // nothing new is asked for.
    void update(const CityViewport& view, bool zooming);

    // Paints the picture for the view: the ground beyond the world's edge,
    // then the tiles, stretched while their scale is not the view's. The
    // painter works in view pixels, without a transform of its own; the
    // view's offset must lie on device pixels (CityViewport::on_device_pixels).
    void paint(QPainter& painter, const CityViewport& view) const;
    // The same picture drawn whole, at once, on this thread: every tile of
    // the view drawn afresh, city and overlays (tests, and a picture to
    // compare with).
    void paint_whole(QPainter& painter, const CityViewport& view);

    // Whether every tile in view is composed at the view's scale from a city
    // picture that is up to date, with no change of the scene waiting.
    bool is_complete(const CityViewport& view) const;
    // Waits for the workers until the view is complete.
    void finish(const CityViewport& view);

    const TileGrid& grid() const { return _grid; }
    const CityTiles& city() const { return _city; }
    // Tiles composed whole, and parts composed again, so far.
    int composed() const { return _composed; }
    int mended() const { return _mended; }

    // The ground beyond the world's edge.
    static const QColor& outside_color();
    // The device pixels of the screen the world covers in this view (whole
    // pixels, as the tiles cover them).
    static QRect world_on_screen(const CityViewport& view, Vec2 map_size);

private:
    struct Base {
        QImage shown;                  // what the screen shows; null until the first is back
        std::uint64_t shown_look = 0;  // the city tile's look it was made from
        bool whole = true;             // to be composed whole (a new tile, a new city picture)
        std::vector<QRect> dirty;      // else: the scaled map's pixels to compose again
        std::uint64_t job = 0;         // the job it waits for; 0 for none
        std::shared_ptr<std::atomic<bool>> wanted;  // cleared when the tile is let go
    };
    struct Composed {
        double scale;
        TileKey key;
        std::uint64_t job;
        std::uint64_t look;
        QImage image;
    };
    struct Inbox {
        std::mutex mutex;
        std::vector<Composed> results;
        std::function<void()> ready;
        void deliver(Composed result);
    };
    struct Kits {
        std::vector<std::unique_ptr<OverlayKit>> per_worker;  // worker k only ever touches its own
    };
    // Where the view's screen lies in a grid's device pixels.
    struct Placement {
        QPoint origin;         // the device pixel of the map origin on the screen
        QRect screen;          // device pixels of the screen
        double stretch = 1.0;  // view scale / tile scale
    };

    Placement _place(const CityViewport& view, const TileGrid& grid) const;
    static QRect _seen(const Placement& at);
    static QRectF _on_screen(const Placement& at, const QRect& pixels);
    void _set_grid(const TileGrid& grid);
    void _take_results();
    void _submit(TileKey key, Base& base, double priority);
    // Draws a tile, or parts of it, with a kit: the city picture and the
    // overlays over it. Any thread.
    static QImage _compose(OverlayKit& kit, const OverlayScene* scene, double scale,
                           const QRect& tile, const QImage& city, const QImage& before,
                           const std::vector<QRect>& parts);
    void _paint_fallback(QPainter& painter, const Placement& at, const QRegion& bare,
                         const CityViewport& view) const;
    void _draw_fallback(QPainter& painter, const Placement& at, const QRegion& bare,
                        const CityViewport& view) const;

    // What the stand-in for missing tiles was drawn for.
    struct FallbackKey {
        QPoint origin;
        QSize screen;
        double scale = 0.0;
        std::uint64_t old_tiles = 0;
        std::uint64_t overview = 0;
        bool operator==(const FallbackKey&) const = default;
    };

    const CityModel& _model;
    std::shared_ptr<const OverlayScene> _scene = std::make_shared<const OverlayScene>();
    TileGrid _grid;
    std::unordered_map<TileKey, Base, TileKeyHash> _bases;
    // The tiles of the scale before, shown stretched where the new ones are missing.
    TileGrid _old_grid;
    std::unordered_map<TileKey, QImage, TileKeyHash> _old_bases;
    std::uint64_t _old_serial = 0;
    // The stand-in, drawn once while the view holds still.
    mutable FallbackKey _last_fallback;
    mutable int _still_frames = 0;
    mutable FallbackKey _fallback_key;
    mutable QImage _fallback;
    mutable QRegion _fallback_covers;
    std::uint64_t _next_job = 1;
    int _composed = 0;
    int _mended = 0;
    std::shared_ptr<Inbox> _inbox;
    std::shared_ptr<Kits> _kits;
    std::unique_ptr<CityTilesKit> _whole_city;  // for paint_whole, on this thread
    OverlayKit _whole_overlays;
    // The workers come first: the city's tiles are drawn by them too.
    TileWorkers _workers;
    CityTiles _city;
};
