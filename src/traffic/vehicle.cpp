/*
 * Turns a body's place on its route, a piece index and a distance along that piece's lane, into
 * map coordinates for its front and for points trailing behind it. update_pose stores its result,
 * so it has to run again after the place changes; point_behind works from the current place and
 * uses the stored position only where the route gives no lane.
 */
#include "traffic/vehicle.h"

#include <algorithm>
#include <atomic>

#include "roads/lane.h"
#include "traffic/traffic_sim.h"

// Relaxed order is enough: serials need only be distinct and rising, and no other data is
// published through the counter.
static std::atomic<std::uint64_t> next_serial{1};

const RoutePiece Vehicle::_no_piece;

Vehicle::Vehicle() : serial(next_serial.fetch_add(1, std::memory_order_relaxed)) {}

Vehicle::~Vehicle() {
    if (_simulation) _simulation->remove_vehicle(*this);
}

void Vehicle::set_pieces(PieceList list) {
    pieces = std::make_shared<const PieceList>(std::move(list));
}

void Vehicle::update_pose() {
    const Lane* on = lane();
    if (!on) return;
    // The lane's point and tangent at the front from one segment search: this
    // runs for every moving body every step.
    const auto& points = on->points();
    const auto& cumulative = on->cumulative_lengths();
    if (points.size() < 2 || cumulative.size() != points.size()) {
        world_position = on->sample(distance);
        heading = on->tangent(distance);
        return;
    }
    const double d = std::clamp(distance, 0.0, on->length());
    const auto last_start = cumulative.begin() + static_cast<std::ptrdiff_t>(points.size() - 1);
    // The search leaves out the last entry, so i + 1 stays a valid index. With lengths 0, 10, 25,
    // d = 10 gives i = 1 and fraction 0, while d = 25 gives i = 1 and fraction 1.
    const auto after = std::upper_bound(cumulative.begin(), last_start, d);
    const std::size_t i =
        after == cumulative.begin() ? 0 : static_cast<std::size_t>(after - cumulative.begin()) - 1;
    const double segment = cumulative[i + 1] - cumulative[i];
    const double fraction = segment > 0.0 ? (d - cumulative[i]) / segment : 0.0;
    world_position = fraction >= 1.0 ? points[i + 1] : points[i].lerp(points[i + 1], fraction);
    heading = segment > 0.0 ? (points[i + 1] - points[i]) / segment : Vec2{1.0, 0.0};
}

Vec2 Vehicle::point_behind(double offset) const {
    const int count = piece_count();
    if (count == 0 || !has_piece(piece_index)) return world_position;
    const auto start_of = [this](int index) {
        const RoutePiece& p = piece(index);
        return p.lane ? p.lane->sample(p.from) : world_position;
    };
    int index = piece_index;
    double along = distance - offset;
    for (int step = 0; step < 8; ++step) {
        const RoutePiece& p = piece(index);
        if (along >= p.from) return p.lane ? p.lane->sample(along) : world_position;
        int previous = index - 1;
        if (previous < 0) {
            if (!loop) return start_of(0);
            previous = count - 1;
        }
        // Carries the shortfall over to the end of the previous piece: with p.from 5, along -3 and
        // a previous piece ending at 40, 8 remain and along becomes 32.
        along = piece(previous).to - (p.from - along);
        index = previous;
    }
    return start_of(index);
}

void Vehicle::hold_at(int piece, double at_distance) {
    hold_piece = piece;
    hold_distance = at_distance;
    held = false;
}

void Vehicle::release() {
    held = false;
    hold_piece = -1;
}
