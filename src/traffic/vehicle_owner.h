#pragma once

// What a traffic body asks of the transit vehicle it carries. The roads and
// traffic layers know transit vehicles only through this, so they never
// depend on the transit layer; the vehicle drawing reads colours and load
// through it.

#include <cstdint>

class VehicleOwner {
public:
    virtual ~VehicleOwner() = default;

    // 0xRRGGBB; the model's own livery where it has one, else its type's colours.
    virtual std::uint32_t body_color() const = 0;
    virtual std::uint32_t roof_color() const = 0;
    // The colour of its line; white (0xffffff) for a vehicle without a line.
    virtual std::uint32_t line_color() const = 0;
    // Riders on board now.
    virtual std::int64_t passenger_count() const = 0;
    virtual std::int64_t capacity() const = 0;

protected:
    VehicleOwner() = default;
    VehicleOwner(const VehicleOwner&) = default;
    VehicleOwner& operator=(const VehicleOwner&) = default;
};
