/*
 * Chooses a panel's place in one pass over the candidate spots, in the order given.
 */
#include "ui/hud/panel_spot.h"

#include <algorithm>

namespace panel_spot {

namespace {

// Frames that only touch do not intersect, so they count as clear; so does an empty list.
bool clear_of(const QRect& frame, const std::vector<QRect>& frames) {
    return std::none_of(frames.begin(), frames.end(),
                        [&frame](const QRect& other) { return frame.intersects(other); });
}

}  // namespace

std::optional<Spot> place(const std::vector<Spot>& spots, const Keep& keep) {
    std::optional<Spot> fallback;
    for (const Spot& spot : spots) {
        const QRect frame = spot.frame();
        if (!keep.room.contains(frame) || !clear_of(frame, keep.docks)) continue;
        if (clear_of(frame, keep.other_panels)) return spot;
        // Only the first spot that covers just other panels is remembered.
        if (!fallback) fallback = spot;
    }
    return fallback;
}

}  // namespace panel_spot
