#pragma once

// What city life needs to know of the transit network to measure how well
// each lot is served: the stops, whether each one has somewhere to go, where
// it halts, how far its catchment reaches, how content its riders are, and how
// the catchment weakens towards its rim. The network implements this; the
// city layer sits below it and must not know its classes.

#include <cstddef>

#include "platform/geometry.h"

// One stop as city life sees it.
struct AccessStop {
    Vec2 curb_point;            // where vehicles halt; centre of the catchment
    double radius = 0.0;        // catchment radius in map pixels
    double satisfaction = 0.0;  // 0 to 1
    bool served = false;        // at least one destination can be reached from it
};

class TransitAccessSource {
public:
    virtual ~TransitAccessSource() = default;

    // Stops in the network's order.
    virtual std::size_t access_stop_count() const = 0;
    // The stop at an index below access_stop_count().
    virtual AccessStop access_stop(std::size_t index) const = 0;
    // The catchment weight of a building at that distance from a stop of that
    // radius; 0 outside the catchment.
    virtual double ring_weight(double distance, double radius) const = 0;

protected:
    TransitAccessSource() = default;
    TransitAccessSource(const TransitAccessSource&) = default;
    TransitAccessSource& operator=(const TransitAccessSource&) = default;
};

// A city without transit yet: no stops, so every trip goes by car.
class NoTransitAccess final : public TransitAccessSource {
public:
    std::size_t access_stop_count() const override { return 0; }
    AccessStop access_stop(std::size_t) const override { return {}; }
    double ring_weight(double, double) const override { return 0.0; }
};
