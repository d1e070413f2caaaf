/*
 * Measures a lane's polyline once in set_points, then answers position and direction queries from
 * the stored cumulative lengths. sample and tangent clamp the distance and let _segment_at find
 * the segment by binary search. The vehicle methods search by pointer and rely on the front-first
 * order that insert_vehicle keeps.
 */
#include "roads/lane.h"

#include "roads/polyline.h"

void Lane::set_points(std::vector<Vec2> points) {
    _points = std::move(points);
    _cumulative = Polyline::cumulative_lengths(_points);
    _length = _cumulative.empty() ? 0.0 : _cumulative.back();
}

std::size_t Lane::_segment_at(double distance) const {
    // Needs at least two points; callers check.
    const std::size_t last_segment = _points.size() - 2;
    // The search leaves out the final length, so the lane's end falls in the last segment: with
    // lengths 0, 10, 30, distance 30 gives segment 1, and so does 10.
    const auto it = std::upper_bound(
        _cumulative.begin(), _cumulative.begin() + static_cast<std::ptrdiff_t>(last_segment) + 1,
        distance);
    if (it == _cumulative.begin()) return 0;
    return static_cast<std::size_t>(it - _cumulative.begin()) - 1;
}

Vec2 Lane::sample(double distance) const {
    if (_points.empty()) return {};
    if (_points.size() == 1) return _points.front();
    const double d = std::clamp(distance, 0.0, _length);
    const std::size_t i = _segment_at(d);
    const double segment = _cumulative[i + 1] - _cumulative[i];
    // Repeated points make a zero-length segment, which must not be divided by.
    const double fraction = segment > 0.0 ? (d - _cumulative[i]) / segment : 0.0;
    if (fraction >= 1.0) return _points[i + 1];
    return _points[i].lerp(_points[i + 1], fraction);
}

Vec2 Lane::tangent(double distance) const {
    if (_points.size() < 2) return {1.0, 0.0};
    const std::size_t i = _segment_at(std::clamp(distance, 0.0, _length));
    const Vec2 d = _points[i + 1] - _points[i];
    const double len = d.length();
    if (len <= 0.0) return {1.0, 0.0};
    return d / len;
}

double Lane::distance_of(Vec2 point) const {
    if (_points.size() < 2) return 0.0;
    return Polyline::nearest(_points, _cumulative, point).along;
}

void Lane::remove_vehicle(const Vehicle* body) {
    const auto it = std::find(vehicles.begin(), vehicles.end(), body);
    if (it != vehicles.end()) vehicles.erase(it);
}

Vehicle* Lane::vehicle_ahead_of(const Vehicle* body) const {
    const auto it = std::find(vehicles.begin(), vehicles.end(), body);
    // The first body is ruled out too, as it - 1 would step before the vector.
    if (it == vehicles.end() || it == vehicles.begin()) return nullptr;
    return *(it - 1);
}

Vehicle* Lane::last_vehicle() const { return vehicles.empty() ? nullptr : vehicles.back(); }
