/*
 * Presents a world to the save code by forwarding each request to it, while the camera view stays
 * in this object.
 */
#include "world/world_save_context.h"

#include <utility>

#include "world/world.h"

// The sections hold getters, not references: World replaces its network object during set-up, and
// a stored reference would then dangle. The world must outlive this context.
WorldSaveContext::WorldSaveContext(World& world,
                                   std::function<void(const Rect2&, SavedView)> restore_view)
    : view{world.city().camera_start(), 1.0},
      _world(world),
      _restore_view(std::move(restore_view)),
      _city([&world]() -> CityModel& { return world.city(); }),
      _infra([&world]() -> Infrastructure& { return world.infrastructure(); }),
      _network([&world]() -> TransitNetwork& { return world.network(); }) {}

GameState& WorldSaveContext::game_state() { return _world.state(); }

Rect2 WorldSaveContext::world_rect() const { return _world.city().get_world_rect(); }

void WorldSaveContext::sync_after_load() { _world.city_life().sync_after_load(); }

void WorldSaveContext::setup_camera(const Rect2& rect, Vec2 position, double zoom) {
    view = SavedView{position, zoom};
    if (_restore_view) _restore_view(rect, view);
}
