#pragma once

// The static city as one cached picture at the current zoom. Painting the
// whole city takes tens of milliseconds, blitting a picture well under one,
// so the picture is drawn again only when the city's land use changes (the
// city model's revision moves on, or invalidate() is called), the zoom or the
// pixel ratio changes, or the view pans past the margin drawn around it.
// Panning within the margin only moves the blit.
//
// A change of land use usually touches a few plots (a building rises or
// decays, a depot is built), so the cache compares every lot's zone and level
// and every district's zone with those it last drew and repaints only the
// areas that changed, clipped, in the full drawing order; the pixels come out
// as a full redraw would make them. Many scattered changes (a growth step
// over a whole district) draw the picture whole.
//
// The outlines of roads, water and districts are made once per loaded map
// (CityGeometry) and reused by every redraw.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/city_geometry.h"
#include "view/city_painter.h"
#include "view/city_viewport.h"

class CityModel;
class QPainter;

class StaticCityCache {
public:
    // View pixels drawn beyond each side of the view.
    static constexpr double DEFAULT_MARGIN = 320.0;
    // Above this many changed areas, or this share of the picture, the whole
    // picture is drawn instead.
    static constexpr std::size_t MAX_REPAINT_AREAS = 48;
    static constexpr double MAX_REPAINT_SHARE = 0.35;

    // The city must outlive the cache.
    explicit StaticCityCache(const CityModel& city, double margin = DEFAULT_MARGIN);

    // Draws the static city for this view, first bringing the picture up to
    // date when it is stale. The painter works in view pixels (no map transform).
    void paint(QPainter& painter, const CityViewport& view);
    // Draws the current picture scaled and moved to this view without
    // redrawing it, for the frames of a running pinch or wheel zoom; the
    // edges the old picture does not cover stay unpainted. Draws the picture
    // first only when there is none at all.
    void paint_stretched(QPainter& painter, const CityViewport& view);
    // Brings the picture up to date for this view now.
    void update(const CityViewport& view);

    // Whether paint would draw (all or part of) the picture for this view.
    bool is_stale(const CityViewport& view) const;
    // Forces the next paint to draw the whole picture, outlines included. The
    // city model's revision normally tells the cache about changes; this is
    // for callers that change what the picture shows some other way.
    void invalidate();

    // How many times the whole picture was drawn.
    int redraw_count() const { return _redraws; }
    // How many times only changed areas were repainted.
    int repaint_count() const { return _repaints; }
    // How many times the outlines were made.
    int geometry_build_count() const { return _geometry_builds; }
    const QImage& image() const { return _image; }
    // The pictured area in zoomed map pixels (map point * zoom), view-pixel units.
    QRect region() const { return _region; }
    double margin() const { return _margin; }
    const CityGeometry& geometry() const { return _geometry; }

private:
    struct LotLook {
        std::string zone;
        int level = 0;
        bool operator==(const LotLook&) const = default;
    };

    // The part of the view that shows the world, in zoomed map pixels; empty when none.
    QRectF _needed(const CityViewport& view) const;
    // The world in zoomed map pixels, cut to whole pixels.
    QRectF _world_pixels(double zoom) const;
    void _redraw(const CityViewport& view);
    // Map areas whose look changed since the last drawing; none when the
    // city's lots or districts are not those drawn (a new map).
    std::optional<std::vector<Rect2>> _changed_areas() const;
    bool _repaint(const std::vector<Rect2>& areas);
    void _remember_looks();
    void _draw(QPainter& painter, const QRect& pixels);

    const CityModel& _city;
    double _margin;
    CityGeometry _geometry;
    CityPainter _painter;
    QImage _image;
    QRect _region;
    bool _has_picture = false;
    bool _invalidated = true;
    std::uint64_t _revision = 0;
    double _zoom = 0.0;
    double _device_pixel_ratio = 0.0;
    std::vector<LotLook> _lot_looks;          // by lot id, as last drawn
    std::vector<std::string> _district_zones;  // by district id, as last drawn
    int _redraws = 0;
    int _repaints = 0;
    int _geometry_builds = 0;
};
