/*
 * Works out a district's bounding box when its outline is set, uses that box as a cheap first test
 * for points, and answers questions about buildings by scanning the lot list.
 */
#include "city/district.h"

#include <algorithm>

#include "city/lot.h"

void District::set_polygon(std::vector<Vec2> points) {
    polygon = std::move(points);
    bounds = Rect2{};
    if (polygon.empty()) return;
    // Starting at the origin instead would stretch the box to (0, 0) for every outline away from
    // it.
    bounds = Rect2{polygon.front(), Vec2{}};
    for (const Vec2& p : polygon) bounds = bounds.expand(p);
}

bool District::contains(Vec2 point) const {
    return bounds.has_point(point) && point_in_polygon(point, polygon);
}

bool District::has_buildings() const {
    return std::any_of(lots.begin(), lots.end(), [](const Lot* lot) { return lot->is_building(); });
}

int District::abandoned_count() const {
    return static_cast<int>(std::count_if(lots.begin(), lots.end(), [](const Lot* lot) {
        return lot->is_building() && lot->level == 0;
    }));
}
