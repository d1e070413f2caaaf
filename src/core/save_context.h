#pragma once

// The running game as the save slots see it: the game state, the sections
// owned by the city, the track-and-wire component and the transit network,
// city life's resynchronisation, the camera and the campaign's mission tracker.
// The game controller implements this over its world components, which live in
// layers above the core.

#include <optional>

#include "platform/geometry.h"
#include "platform/json_fields.h"

class GameState;

// One component's save section: written as a record, read back into a
// component that was set up from scratch. A missing section arrives as an
// empty record, which gives the component's defaults.
class SaveSection {
public:
    virtual ~SaveSection() = default;
    virtual Json to_dict() const = 0;
    virtual void apply_dict(const Json& data) = 0;

protected:
    SaveSection() = default;
    SaveSection(const SaveSection&) = default;
    SaveSection& operator=(const SaveSection&) = default;
};

class SaveContext {
public:
    virtual ~SaveContext() = default;

    virtual GameState& game_state() = 0;        // "state" and the description record
    virtual SaveSection& city() = 0;            // "city"
    virtual SaveSection& infrastructure() = 0;  // "infra"
    virtual SaveSection& network() = 0;         // "network"

    // The city's world rectangle: from the map origin to the map size, in map pixels.
    virtual Rect2 world_rect() const = 0;
    // City life picks up the loaded clock and measures access and trips anew.
    virtual void sync_after_load() = 0;

    // The map point at the centre of the view, and the zoom factor.
    virtual Vec2 camera_position() const = 0;
    virtual double camera_zoom() const = 0;
    virtual void setup_camera(const Rect2& world_rect, Vec2 position, double zoom) = 0;

    // The mission tracker's record; none in free play.
    virtual std::optional<Json> mission_record() const = 0;

protected:
    SaveContext() = default;
    SaveContext(const SaveContext&) = default;
    SaveContext& operator=(const SaveContext&) = default;
};
