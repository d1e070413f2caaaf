#pragma once

// The outlines of everything in the city picture that never changes after a
// map is loaded: district land, water and its waves, road surfaces in their
// passes and the road markings, all as filled paths in map coordinates.
//
// Qt's raster engine strokes wide anti-aliased lines slowly, so every road is
// stroked into an outline once here and the picture only fills outlines.
// Colours are not part of the geometry (a district's land colour follows its
// current zone), so a change of land use redraws the picture from the same
// outlines.

#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "platform/geometry.h"

class CityModel;

// One filled outline and its box (for skipping what lies outside the view).
struct CityShape {
    QPainterPath path;
    QRectF bounds;
};

// A wave on the water: an arc above its centre.
struct WaterWave {
    Vec2 centre;
    double radius = 0.0;
    bool operator==(const WaterWave&) const = default;
};

class CityGeometry {
public:
    // Waves: the same on every load of a map.
    static constexpr std::uint64_t WAVE_SEED = 99;
    static constexpr double WAVE_AREA_PER_TRY = 2500.0;
    static constexpr double WAVE_MIN_RADIUS = 5.0;
    static constexpr double WAVE_MAX_RADIUS = 9.0;
    static constexpr double WAVE_FROM =
        1.15 * std::numbers::pi;                                // angles grow clockwise on screen,
    static constexpr double WAVE_TO = 1.85 * std::numbers::pi;  // so this is the top of the circle
    static constexpr int WAVE_POINTS = 6;
    static constexpr double WAVE_WIDTH = 2.0;
    // Bridge railings stand this far outside the carriageway.
    static constexpr double RAILING_GAP = 3.0;
    static constexpr double RAILING_WIDTH = 3.0;
    // Centre lines are thinned to this many map pixels of deviation before
    // they are outlined; straight roads sampled every few pixels become one
    // segment, which keeps the outlines small.
    static constexpr double SIMPLIFY_TOLERANCE = 0.1;

    // Outlines everything of this city. Replaces what was built before.
    void build(const CityModel& city);
    void clear();
    bool is_built() const { return _built; }
    // Whether the outlines were built from this city as it is laid out now
    // (same roads, junctions, waters, district outlines and plots).
    bool matches(const CityModel& city) const {
        return _built && _fingerprint == fingerprint(city);
    }
    // A hash of the city's layout: everything the outlines are made from,
    // and where the plots lie.
    static std::uint64_t fingerprint(const CityModel& city);

    Rect2 world() const { return _world; }
    const std::vector<CityShape>& districts() const { return _districts; }  // by district id
    // The part of each district that no later district covers (empty when
    // one hides it wholly), by district id.
    const std::vector<CityShape>& district_tops() const { return _district_tops; }
    const std::vector<CityShape>& waters() const { return _waters; }  // by water index
    const std::vector<CityShape>& waves() const { return _waves; }    // by water index, cut to it
    // Edges in id order, then junction discs in node id order.
    const std::vector<CityShape>& sidewalks() const { return _sidewalks; }
    const std::vector<CityShape>& railings() const { return _railings; }
    const std::vector<CityShape>& asphalt() const { return _asphalt; }
    // Markings of each edge that has any, in edge id order.
    const std::vector<CityShape>& medians() const { return _medians; }
    const std::vector<CityShape>& lane_marks() const { return _lane_marks; }

    // The waves of one water polygon, drawn from a generator seeded with WAVE_SEED.
    static std::vector<WaterWave> waves_of(std::span<const Vec2> polygon);
    // The WAVE_POINTS points of a wave's arc.
    static std::vector<Vec2> wave_arc(const WaterWave& wave);
    // The filled outline of a water polygon's waves, cut where they would
    // reach past its shore; `surface` is the polygon as a path.
    static QPainterPath waves_on(std::span<const Vec2> water, const QPainterPath& surface);
    // Whether a wave's stroked arc lies on the water with no shore near enough
    // to need cutting (false whenever the shore comes close, even if not across).
    static bool clear_of_shore(std::span<const Vec2> arc, std::span<const Vec2> water);
    // The filled outline of a line stroked `width` wide (round joins).
    static QPainterPath outline(std::span<const Vec2> line, double width, Qt::PenCapStyle cap);
    static QPainterPath outline(std::span<const std::vector<Vec2>> lines, double width,
                                Qt::PenCapStyle cap);
    // The line with points dropped while it stays within `tolerance` of the
    // original (ends always kept).
    static std::vector<Vec2> simplified(std::span<const Vec2> line, double tolerance);

private:
    void _build_areas(const CityModel& city);
    void _build_district_tops();
    void _build_roads(const CityModel& city);
    void _build_markings(const CityModel& city);

    bool _built = false;
    std::uint64_t _fingerprint = 0;
    Rect2 _world;
    std::vector<CityShape> _districts;
    std::vector<CityShape> _district_tops;
    std::vector<CityShape> _waters;
    std::vector<CityShape> _waves;
    std::vector<CityShape> _sidewalks;
    std::vector<CityShape> _railings;
    std::vector<CityShape> _asphalt;
    std::vector<CityShape> _medians;
    std::vector<CityShape> _lane_marks;
};
