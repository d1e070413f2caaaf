#pragma once

// The static city as one cached picture at the current zoom. Painting the
// whole city takes tens of milliseconds, blitting a picture well under one,
// so the picture is redrawn only when the city's land use changes (the city
// model's revision moves on, or invalidate() is called), the zoom or the
// pixel ratio changes, or the view pans past the margin drawn around it.
// Panning within the margin only moves the blit.
//
// The outlines of roads, water and districts are made once per loaded map
// (CityGeometry) and reused by every redraw.

#include <QImage>
#include <QRect>
#include <cstdint>

#include "view/city_geometry.h"
#include "view/city_viewport.h"

class CityModel;
class QPainter;

class StaticCityCache {
public:
    // View pixels drawn beyond each side of the view.
    static constexpr double DEFAULT_MARGIN = 320.0;

    // The city must outlive the cache.
    explicit StaticCityCache(const CityModel& city, double margin = DEFAULT_MARGIN);

    // Draws the static city for this view, first redrawing the picture when
    // it is stale. The painter works in view pixels (no map transform).
    void paint(QPainter& painter, const CityViewport& view);
    // Draws the current picture scaled and moved to this view without
    // redrawing it, for the frames of a running pinch or wheel zoom; the
    // edges the old picture does not cover stay unpainted. Redraws only when
    // there is no picture at all.
    void paint_stretched(QPainter& painter, const CityViewport& view);
    // Redraws the picture now if it is stale for this view.
    void update(const CityViewport& view);

    // Whether paint would redraw the picture for this view.
    bool is_stale(const CityViewport& view) const;
    // Forces the next paint to redraw, outlines included. The city model's
    // revision normally tells the cache about changes; this is for callers
    // that change what the picture shows some other way.
    void invalidate();

    // How many times the picture was drawn.
    int redraw_count() const { return _redraws; }
    // How many times the outlines were made.
    int geometry_build_count() const { return _geometry_builds; }
    const QImage& image() const { return _image; }
    // The pictured area in zoomed map pixels (map point * zoom), view-pixel units.
    QRect region() const { return _region; }
    double margin() const { return _margin; }
    const CityGeometry& geometry() const { return _geometry; }

private:
    // The part of the view that shows the world, in zoomed map pixels; empty when none.
    QRectF _needed(const CityViewport& view) const;
    void _redraw(const CityViewport& view);

    const CityModel& _city;
    double _margin;
    CityGeometry _geometry;
    QImage _image;
    QRect _region;
    bool _has_picture = false;
    bool _invalidated = true;
    std::uint64_t _revision = 0;
    double _zoom = 0.0;
    double _device_pixel_ratio = 0.0;
    int _redraws = 0;
    int _geometry_builds = 0;
};
