#pragma once

// Depots over the map: per lot the yard, the hall with its ridges and doors
// (and the rails of a tram depot), the vehicles parked in the yard, the lot
// outline, the track link of a tram depot into the gate road, the dashed
// links of a selected depot to its lines, the badge with the vehicle count
// and, while it is built or upgraded, the works over its lots.
//
// A depot is drawn from a look (DepotLook), copied out of the depot and
// worked out on the GUI thread, so that the map's tiles can be drawn with it
// on any thread while the game goes on changing the depot.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "city/lot.h"
#include "platform/geometry.h"

class Depot;
class Lane;
class QPainter;

struct DepotLook;

class DepotPainter {
public:
    // Red, green, blue, alpha from 0 to 1.
    using Rgba = std::array<double, 4>;
    static constexpr Rgba COLOR_PLAN{1.0, 0.82, 0.1, 0.9};
    // 0xRRGGBB.
    static constexpr std::uint32_t WORKS_LIGHT = 0xffc72c;
    static constexpr std::uint32_t WORKS_DARK = 0x1d2b3a;
    static constexpr std::uint32_t HALL_RAIL = 0xc9ced3;
    static constexpr double PREVIEW_OPACITY = 0.65;
    static constexpr double HALL_END_INSET = 3.0;
    static constexpr int GARAGE_DOORS = 4;
    static constexpr int TRAM_DOORS = 3;
    static constexpr double SELECTION_GAP = 3.0;
    static constexpr double SELECTION_WIDTH = 3.0;
    static constexpr double LINK_MERGE = 26.0;  // how far beyond the gate the link joins the lane
    static constexpr int LINK_POINTS = 13;
    static constexpr double LINK_BED_WIDTH = 6.0;
    static constexpr double LINK_RAIL_WIDTH = 1.2;
    static constexpr double LINE_LINK_WIDTH = 2.5;
    static constexpr double LINE_LINK_DASH = 12.0;
    static constexpr double BADGE_INSET = 9.0;
    static constexpr int BADGE_FONT_SIZE = 12;
    static constexpr int WORKS_STRIPES = 10;
    static constexpr double WORKS_BAND = 4.0;
    static constexpr double WORKS_BAR_HEIGHT = 6.0;
    static constexpr double WORKS_BAR_INSET = 6.0;

    // A dashed link from the gate to the stop of one of the depot's lines.
    struct LineLink {
        std::uint32_t color = 0;  // 0xRRGGBB
        Vec2 from;
        Vec2 to;
    };

    // The lanes of the gate road a tram depot's track link joins: both tram
    // lanes, or the one centre track; none without track at the gate.
    static std::vector<const Lane*> link_lanes(const Depot& depot);
    // The track link into one lane: LINK_POINTS points of a cubic curve that
    // leaves the middle of the first lot's road edge straight out and merges
    // tangentially into the lane LINK_MERGE beyond the gate (clamped to it).
    static std::vector<Vec2> track_link(const Depot& depot, const Lane& lane);
    // One link per distinct line of the depot's vehicles, in vehicle order,
    // to the line's stop nearest to the gate; lines without stops get none.
    static std::vector<LineLink> line_links(const Depot& depot);
    // Centre of the badge in map pixels: near the first lot's corner at its
    // local start, away from the road.
    static Vec2 badge_point(const Depot& depot);
    // A map rectangle holding everything paint_depot draws of the depot now,
    // its badge at that marker scale; empty without a lot.
    static Rect2 bounds(const Depot& depot, double marker_scale = 1.0);

    // Everything a depot shows at a moment, its badge at the marker scale of
    // the stops (see StopPainter::look_of).
    static DepotLook look_of(const Depot& depot, double now_minutes, double marker_scale = 1.0);

    // One depot with the painter's current transform as map coordinates.
    static void paint_depot(QPainter& painter, const DepotLook& look);
    static void paint_depot(QPainter& painter, const Depot& depot, double now_minutes,
                            double marker_scale = 1.0);

private:
    static void _paint_ground(QPainter& painter, const DepotLook& look, const Lot& lot);
    static void _paint_parked(QPainter& painter, const DepotLook& look);
    static void _paint_outline(QPainter& painter, const DepotLook& look, const Lot& lot);
    static void _paint_track_links(QPainter& painter, const DepotLook& look);
    static void _paint_line_links(QPainter& painter, const DepotLook& look);
    static void _paint_badge(QPainter& painter, const DepotLook& look);
    static void _paint_works(QPainter& painter, const DepotLook& look, const Lot& lot,
                             double progress);
};

struct DepotLook {
    // A vehicle parked in the yard, nose to the hall.
    struct Parked {
        Vec2 at;
        double rotation = 0.0;
        double width = 0.0;
        double length = 0.0;
        std::uint32_t body = 0;  // 0xRRGGBB
        std::uint32_t roof = 0;
        bool in_repair = false;
        bool operator==(const Parked&) const = default;
    };

    std::vector<Lot> lots;  // its lots, the first one holding the hall's gate
    bool tram = false;
    bool preview = false;
    bool selected = false;
    double road_side = 1.0;
    std::uint32_t type_color = 0;
    std::vector<Parked> parked;
    std::vector<std::vector<Vec2>> track_links;
    std::vector<DepotPainter::LineLink> line_links;  // while selected
    Vec2 badge_point;
    std::int64_t vehicles = 0;
    std::int64_t capacity = 0;
    std::optional<double> works;  // the share of running works
    double marker_scale = 1.0;
    Rect2 bounds;  // holds everything drawn
};
