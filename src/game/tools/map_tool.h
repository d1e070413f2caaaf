#pragma once

// One map tool of the game scene. The controller hands the active tool the
// camera's taps and item drags and the build panel's confirm and close; the
// tool keeps its own state (a candidate site, the stops picked so far, the
// route being edited) and its own preview, and lets both go when the player
// switches away from it. The controller's Tool value only chooses which
// object is active.

#include <optional>

#include "platform/geometry.h"

class Game;

class MapTool {
public:
    // Where the map's cancel and confirm pair stands over a candidate.
    struct Mark {
        Vec2 point;  // map point
        bool enabled = false;
    };

    explicit MapTool(Game& game) : _game(game) {}
    MapTool(const MapTool&) = delete;
    MapTool& operator=(const MapTool&) = delete;
    virtual ~MapTool() = default;

    // The tool becomes the active one, or stops being it.
    virtual void activate() {}
    virtual void deactivate() {}
    // A single pointer went down at a map point: true when the tool takes
    // the drag for itself instead of letting the camera pan.
    virtual bool press(Vec2) { return false; }
    // The pointer of a drag the tool took moved to a map point.
    virtual void move(Vec2) {}
    // A drag the tool took ended at a map point.
    virtual void release(Vec2) {}
    virtual void tap(Vec2 point) = 0;
    virtual void confirm() {}
    // The close button: true when the tool handled it itself; otherwise the
    // controller goes back to browsing.
    virtual bool close() { return false; }
    // Once a frame: a candidate on show follows the money.
    virtual void follow_money() {}
    // The candidate the map buttons stand over, if any.
    virtual std::optional<Mark> mark() const { return std::nullopt; }

protected:
    Game& _game;
};
