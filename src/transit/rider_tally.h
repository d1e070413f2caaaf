#pragma once

// What became of the riders one vehicle took on: every rider who boarded has
// reached a stop (at the end of the trip, at a change or back in the queue of
// the stop the vehicle left service at), is still on board, or was lost in one
// of the few ways the running rules allow. The vehicle keeps it from purchase
// or loading on; riders are not saved, so neither is the tally.

#include <array>
#include <cstddef>
#include <cstdint>

struct RiderTally {
    // The only ways a rider may be lost; none of them counts as delivered.
    enum Loss : int {
        NO_ROOM_TO_CHANGE = 0,     // the transfer stop was full or no longer serves the destination
        NOT_SERVED_ON_RETURN = 1,  // handed back to a stop that does not serve the destination
        LEFT_BETWEEN_STOPS = 2,    // the vehicle left traffic while driving
        HOP_LEFT_LINE = 3,         // the stop to get off at is no longer on the line
        STOP_REMOVED = 4,          // the stop to get off at, or the destination, left the game
    };
    static constexpr std::size_t LOSS_COUNT = 5;

    std::int64_t boarded = 0;
    std::int64_t delivered = 0;    // at their final destination, or set down before a closed stop
    std::int64_t changed = 0;      // queued at the stop where they change lines
    std::int64_t handed_back = 0;  // back in the queue of the stop where the vehicle left service
    std::array<std::int64_t, LOSS_COUNT> lost{};

    void lose(Loss why, std::int64_t count) { lost[static_cast<std::size_t>(why)] += count; }
    std::int64_t lost_total() const {
        std::int64_t total = 0;
        for (const std::int64_t n : lost) total += n;
        return total;
    }
    // Riders who have left the vehicle one way or another.
    std::int64_t off_board() const { return delivered + changed + handed_back + lost_total(); }
};
