#pragma once

// What the rider tables count by: a number each stop draws when it is made
// and keeps for life, never handed out twice while the game runs. Riders
// bound for a stop that left the game can then never be taken for riders
// of a new stop, even one built where the old one stood in memory. It is
// not saved (riders are not saved either) and says nothing about order.

#include <cstdint>

using StopId = std::uint64_t;

// The id of no stop.
inline constexpr StopId NO_STOP = 0;

namespace stop_id {

// A fresh id, unique in the process, from any thread.
StopId next();

}  // namespace stop_id
