#pragma once

// Where a side panel of the HUD stands. It has a few places it may take (its
// corner, lifted towards the top bar, beside what shares its corner), in the
// order the player would look for it there; it takes the first that lies on
// the screen and leaves the docks and every other shown panel uncovered, else
// the first that at least leaves the docks uncovered.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace panel_spot {

struct Spot {
    QPoint at;
    QSize size;  // a narrower panel grows taller
    QRect frame() const { return {at, size}; }
};

struct Keep {
    QRect room;                       // the panel stays wholly inside it
    std::vector<QRect> docks;         // never covered
    std::vector<QRect> other_panels;  // covered only where nothing else is left
};

// Null when every spot leaves the room or covers a dock.
std::optional<Spot> place(const std::vector<Spot>& spots, const Keep& keep);

}  // namespace panel_spot
