#pragma once

// The map's still picture in tiles: the static city (CityTiles) with
// everything that lies over it and changes now and then (the highlighted
// district, track and wire, congestion, depots, lines and stops: the overlay
// scene) drawn into each tile, and the light of the hour baked into a tinted
// copy of each tile in view. All of it is drawn off the GUI thread by the
// same workers: the city from a copy of its look, the overlays from a scene
// of immutable looks, so a worker never reads the live model. A frame copies
// opaque tiles to the screen, one copy per tile, and draws only what moves
// above them; the GUI thread itself draws no tile.
//
// No frame waits for a tile. The tiles in view and one ring around them are
// asked for ahead of need, those in view first, nearest the middle first; a
// change in the scene makes the parts of the tiles it touches be composed
// again, and the old picture stays on show until the new one is back. During
// a zoom gesture the tiles keep their scale and are stretched; once it
// settles, tiles of the new scale are asked for, and until they are ready a
// stand-in for each (TileStandIn: the old scale's tiles and a small picture
// of the whole city, cut to the tile by a worker) is copied in its place.
// Only in the frame or two before the stand-ins are back are those pictures
// stretched onto the screen itself.
//
// A turning wheel steps the scale by the same factor about the same point,
// so between two notches the grid of the next one is filled with stand-ins
// ahead of time; the notch's frame then copies them as they are instead of
// stretching the whole screen (at twice the pixel ratio a stretch took 9 ms,
// a copy 3.5). That grid holds no more than the next view's tiles (with
// their tinted copies by night: 80 MB at twice the ratio on a large screen),
// and is let go once the gesture settles.
//
// A wheel's first notch has no step before it to go by, so while the view
// rests the grids of one wheel step in and one out are filled with stand-ins
// cut from the composed tiles on show, covering whatever view a step about
// any point of the screen can bring (about 1.2 screenfuls each: at twice the
// ratio on a large screen 90 MB by day, and as much as REST_BYTES allows by
// night, when each has a tinted copy too). What the view pans away from
// goes, a tile whose picture changes takes the stand-ins cut from it along,
// and both grids go once the scale changes.
//
// The tint changes a little at a time (at dusk and dawn), so a tile's tinted
// copy is made again by a worker whenever it falls behind, and stays on show
// while it is at most TINT_SLACK 256ths off; a tile with no close enough copy
// is tinted on the screen after it is copied there.
//
// The picture is deterministic: a tile holds exactly the pixels a whole
// picture of the view drawn afresh in one go has there (paint_whole),
// whichever worker drew it, in whatever order the tiles came and however
// often its parts were drawn again.

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/geometry.h"
#include "view/band_painter.h"
#include "view/city_tiles.h"
#include "view/city_viewport.h"
#include "view/day_night_tint.h"
#include "view/map_draw_list.h"
#include "view/overlay_scene.h"
#include "view/tile_grid.h"
#include "view/tile_stand_in.h"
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
    // How far (in 256ths of a channel) a tile's tinted copy may lag the tint
    // and still be shown: a step too small to be seen.
    static constexpr int TINT_SLACK = 3;
    // How far a zoom gesture stretches the tiles of one scale before
    // stand-ins at the gesture's scale take their place. Shrinking costs more
    // the more it shrinks (a picture shrunk to three quarters reads nearly
    // twice the memory it fills: a screen at twice the pixel ratio took 10 ms
    // against 7 ms blown up and 3.5 ms copied as it is); blowing up costs
    // the same at any factor, but shows the pixels.
    static constexpr double MIN_GESTURE_STRETCH = 0.87;
    static constexpr double MAX_GESTURE_STRETCH = 1.5;
    // The most memory the stand-ins of the resting view's steps take, with
    // their tinted copies; beyond it the tiles nearest the middle are kept.
    static constexpr std::size_t REST_BYTES = std::size_t{128} << 20;
    // The least change of scale a zoom step must make to be taken as a
    // wheel notch the next one will repeat.
    static constexpr double MIN_STEP = 1.01;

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
    // The light of the hour over the world, from the next update on.
    void set_tint(TintColor tint) { _tint = TintLevels::of(tint); }
    const TintLevels& tint() const { return _tint; }

    // Once a frame before paint: takes the finished pictures and asks for
    // those the view needs. While `zooming` the tiles keep their scale (as
    // far as the gesture stretch allows, and while the scale moves) and only
    // stand-ins and tinted copies are asked for.
    void update(const CityViewport& view, bool zooming);

    // Paints the tinted picture for the view: the ground beyond the world's
    // edge, then the tiles, stretched while their scale is not the view's.
    // The painter works in view pixels, without a transform of its own; the
    // view's offset must lie on device pixels (CityViewport::on_device_pixels).
    void paint(QPainter& painter, const CityViewport& view, BandPainter* bands = nullptr) const;
    // The same picture drawn whole, at once, on this thread: every tile of
    // the view drawn afresh, city and overlays, and tinted (tests, and a
    // picture to compare with).
    void paint_whole(QPainter& painter, const CityViewport& view);

    // Whether every tile in view is composed at the view's scale from a city
    // picture that is up to date, with no change of the scene waiting, and
    // tinted with the tint itself.
    bool is_complete(const CityViewport& view) const;
    // Waits for the workers until the view is complete.
    void finish(const CityViewport& view);

    const TileGrid& grid() const { return _grid; }
    const CityTiles& city() const { return _city; }
    // Tiles composed whole, parts composed again, stand-ins and tinted
    // copies asked for, so far.
    int composed() const { return _composed; }
    int mended() const { return _mended; }
    int stand_ins() const { return _stand_ins; }
    int tinted() const { return _tinted; }
    // The grid being filled ahead of the next zoom step, and how many of its
    // stand-ins are back; an invalid grid when there is none.
    const TileGrid& ahead_grid() const { return _ahead.grid; }
    std::size_t ahead_ready() const { return _ahead.tiles.size(); }
    // Stand-ins of a grid filled ahead that a zoom step took over, so far.
    int ahead_taken() const { return _ahead_taken; }
    // The zoom factors of the steps prepared while the view rests (the
    // wheel's step and its inverse); none by default.
    void set_rest_steps(const std::vector<double>& factors);
    // The grid of the rest step by `factor`, and how many of its stand-ins
    // are back; an invalid grid when it is not being filled.
    const TileGrid& rest_grid(double factor) const;
    std::size_t rest_ready(double factor) const;
    // The device pixels of the scaled map, at the scale one zoom step by
    // `factor` brings, that the screen can show after the step, about
    // whichever of its pixels it is made (`origin`: the device pixel of the
    // map origin on a screen of `screen` device pixels now).
    static QRect step_reach(QPoint origin, QSize screen, double factor);

    // The ground beyond the world's edge.
    static const QColor& outside_color();
    // The device pixels of the screen the world covers in this view (whole
    // pixels, as the tiles cover them).
    static QRect world_on_screen(const CityViewport& view, Vec2 map_size);

private:
    struct Base {
        QImage shown;                  // composed; null until the first is back
        std::uint64_t shown_look = 0;  // the city tile's look it was made from
        bool whole = true;             // to be composed whole (a new tile, a new city picture)
        std::vector<QRect> dirty;      // else: the scaled map's pixels to compose again
        std::uint64_t job = 0;         // the compose job it waits for; 0 for none
        std::shared_ptr<std::atomic<bool>> wanted;  // cleared when the tile is let go
        QImage stand_in;  // on show until the first composed picture is back
        bool stand_in_asked = false;
        QImage tinted;           // the picture on show with the tint baked in
        qint64 tinted_from = 0;  // the cache key of the picture it was made from
        TintLevels tinted_levels;
        std::uint64_t tint_job = 0;
        const QImage& picture() const { return shown.isNull() ? stand_in : shown; }
        bool tinted_for(const TintLevels& levels, int slack) const;
    };
    // Grids left behind, with the tinted copies their pictures had: drawn
    // stretched where the grid on show has no picture yet. The old one is
    // the last that had composed tiles (the stand-ins are cut from it); the
    // last one is the grid on show before this one (during a gesture it
    // holds stand-ins, at a scale nearer the view's, so quicker to stretch).
    struct OldTile {
        QImage plain;
        QImage tinted;
        TintLevels levels;
    };
    struct Layer {
        TileGrid grid;
        std::unordered_map<TileKey, OldTile, TileKeyHash> tiles;
    };
    // The grid the next zoom step is expected to need, with the stand-ins
    // back for it so far.
    struct Ahead {
        TileGrid grid;
        std::unordered_map<TileKey, OldTile, TileKeyHash> tiles;
        std::unordered_set<TileKey, TileKeyHash> asked;
        std::shared_ptr<std::atomic<bool>> wanted;  // cleared when it is let go
    };
    // A grid of one zoom step from the resting view, with its stand-ins
    // back so far and the job each tile waits for.
    struct RestStep {
        double factor = 1.0;
        TileGrid grid;
        std::unordered_map<TileKey, OldTile, TileKeyHash> tiles;
        std::unordered_map<TileKey, std::uint64_t, TileKeyHash> asked;
        std::shared_ptr<std::atomic<bool>> wanted;
        // Every tile the view it was filled for can reach is asked for:
        // nothing to do until the view, the tint or a picture changes.
        bool filled = false;
        QPoint filled_origin;
        QSize filled_screen;
        TintLevels filled_levels;
    };
    // The last zoom step from a held scale: its factor and the screen's
    // device pixel it kept in place.
    struct Step {
        double factor = 1.0;
        QPointF anchor;
        bool known() const { return factor != 1.0; }
    };
    // What a worker hands back.
    struct Delivery {
        enum class Kind { COMPOSED, STAND_IN, TINTED } kind;
        double scale;
        TileKey key;
        std::uint64_t job;
        std::uint64_t look;
        QImage image;            // null when dropped or out of memory
        QImage tinted;           // composed or stand-in: its tinted copy (none by day)
        TintLevels levels;       // of `tinted`, or of `image` when it is the tinted copy
        qint64 tinted_from = 0;  // tinted copy: the cache key of the picture it tints
    };
    struct Inbox {
        std::mutex mutex;
        std::vector<Delivery> results;
        std::function<void()> ready;
        void deliver(Delivery result);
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
    void _update(const CityViewport& view, bool zooming);
    void _set_grid(const TileGrid& grid);
    void _take_results();
    void _take(Delivery& r, Base& base);
    void _ask_for(const std::vector<TileKey>& in_view, const std::vector<TileKey>& wanted);
    void _ask_for_stand_ins(const std::vector<TileKey>& in_view);
    void _ask_for_stand_in(TileKey key, Base& base, double priority, bool smooth);
    void _ask_for_tints(const std::vector<TileKey>& wanted);
    void _learn_step(double factor, QPoint from, QPoint to);
    void _prepare_ahead(const CityViewport& view);
    // Hands the grid filled ahead over to `grid` when it is the same.
    void _take_ahead(const TileGrid& grid);
    void _drop_ahead();
    // Moves stand-ins filled ahead into the tiles of the grid on show that
    // have no picture yet.
    void _adopt(std::unordered_map<TileKey, OldTile, TileKeyHash>& tiles);
    void _prepare_rest(const CityViewport& view);
    // Asks for the stand-ins the reach lacks; whether it has them all now.
    bool _prepare_rest_step(RestStep& step, const QRect& reach);
    // Sources for a tile of `grid` cut from the composed tiles on show;
    // none while one of them is waiting to be composed again.
    std::vector<StandInSource> _rest_sources(const TileGrid& grid, TileKey key) const;
    // A tile on show got a new picture: what was cut from it goes.
    void _forget_rest_over(TileKey key);
    void _drop_rest(RestStep& step);
    bool _take_rest(Delivery& r);
    void _submit(TileKey key, Base& base, double priority);
    void _submit_stand_in(TileKey key, Base& base, double priority, bool smooth);
    void _submit_tint(TileKey key, Base& base, double priority);
    std::vector<StandInSource> _stand_in_sources(const TileGrid& grid, TileKey key) const;
    // A left-behind grid's tiles that reach into `bare`, where they go on
    // the screen; adds the pixels they fill to `covers`.
    struct Stretched {
        QRectF target;
        const QImage* image;
        bool baked;  // tinted as the view is (or no tint)
    };
    std::vector<Stretched> _layer_tiles(const Layer& layer, const CityViewport& view,
                                        const QRegion& bare, QRegion& covers) const;
    void _draw_overview(MapDrawList& steps, const Placement& at, const CityViewport& view,
                        const std::vector<QRect>& pieces) const;
    // The job that hands back a picture and its tinted copy.
    template <class Draw>
    void _run_job(Delivery::Kind kind, double scale, TileKey key,
                  const std::shared_ptr<std::atomic<bool>>& wanted, std::uint64_t job,
                  std::uint64_t look, double priority, Draw draw);
    // Draws a tile, or parts of it, with a kit: the city picture and the
    // overlays over it. Any thread.
    static QImage _compose(OverlayKit& kit, const OverlayScene* scene, double scale,
                           const QRect& tile, const QImage& city, const QImage& before,
                           const std::vector<QRect>& parts);
    static QImage tinted_copy(const QImage& image, const TintLevels& levels);
    // The old scale's tiles and the overview, stretched onto the bare screen
    // pixels, tinted where a tinted copy is at hand; adds to `untinted` where
    // none is.
    void _draw_fallback(MapDrawList& steps, const Placement& at, const QRegion& bare,
                        const CityViewport& view, QRegion& untinted) const;
    // The overview in the tint (made on this thread: it is small).
    const QImage& _tinted_overview() const;
    // Pictures the workers drew, let go of on a worker (TileWorkers::dispose).
    void _spend(QImage image);
    // Both pictures of a tile let go.
    void _spend(OldTile& tile);
    void _release_spent();
    void _drop(Layer& layer);
    // Whether every tile in view has a picture (stand-ins count) or a
    // composed one.
    bool _covered(const std::vector<TileKey>& in_view, bool composed) const;

    const CityModel& _model;
    std::shared_ptr<const OverlayScene> _scene = std::make_shared<const OverlayScene>();
    TintLevels _tint;
    TileGrid _grid;
    double _last_scale = 0.0;  // the view's scale at the last update
    int _held_updates = 0;     // how many updates in a row it has not changed
    QPoint _last_origin;       // the device pixel of the map origin at the last update
    Step _step;
    Ahead _ahead;
    int _ahead_taken = 0;
    std::vector<RestStep> _rest;
    std::unordered_map<TileKey, Base, TileKeyHash> _bases;
    Layer _old;
    Layer _last;
    mutable QImage _overview_tinted;
    mutable TintLevels _overview_levels;
    mutable std::uint64_t _overview_tinted_serial = 0;
    std::vector<QImage> _spent;
    std::vector<TileWorkers::Request> _outbox;  // handed to the workers at the end of update
    std::uint64_t _next_job = 1;
    int _composed = 0;
    int _mended = 0;
    int _stand_ins = 0;
    int _tinted = 0;
    std::shared_ptr<Inbox> _inbox;
    std::shared_ptr<Kits> _kits;
    std::unique_ptr<CityTilesKit> _whole_city;  // for paint_whole, on this thread
    OverlayKit _whole_overlays;
    // A frame's steps, written down and then played (on several bands at once
    // when paint is given a band painter).
    mutable MapDrawList _frame_steps;
    // The workers come first: the city's tiles are drawn by them too.
    TileWorkers _workers;
    CityTiles _city;
};
