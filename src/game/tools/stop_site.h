#pragma once

// A proposed stop on the map, from the tap that found it until it is placed
// or dropped: the network draws it, the build panel shows its figures, the
// map buttons stand over its sign. The stop tool and the route editor each
// keep one.

#include <optional>

#include "game/tools/map_tool.h"
#include "transit/transit_network.h"

class StopSite {
public:
    explicit StopSite(Game& game) : _game(game) {}

    // Asks for a site of the kind at the point; a refusal is toasted and
    // leaves no site. True when a site is on show.
    bool preview(Vec2 point, StopKind kind);
    void cancel();
    // Places the site's stop and forgets the site; none (with a toast) when
    // the money no longer covers it.
    Stop* place();

    bool has_site() const { return _candidate.has_value(); }
    // Shows the site again when the money now decides otherwise.
    void follow_money();
    std::optional<MapTool::Mark> mark() const;

private:
    Game& _game;
    std::optional<StopCandidate> _candidate;  // only one that carries a stop
};
