#pragma once

// The world as the save slots see it. The controller's camera is not part of
// the world, so the view to save and the view a load restores pass through a
// small record that the screen reads and writes; headless runs keep it here.

#include <functional>
#include <optional>
#include <utility>

#include "core/save_context.h"

class CityModel;
class Infrastructure;
class TransitNetwork;
class World;

struct SavedView {
    Vec2 position;
    double zoom = 1.0;
};

class WorldSaveContext final : public SaveContext {
public:
    // `restore_view` is told of a view a load restored (the screen moves its
    // camera); without one the view is only kept in `view`.
    explicit WorldSaveContext(World& world,
                              std::function<void(const Rect2&, SavedView)> restore_view = {});

    GameState& game_state() override;
    SaveSection& city() override { return _city; }
    SaveSection& infrastructure() override { return _infra; }
    SaveSection& network() override { return _network; }
    Rect2 world_rect() const override;
    void sync_after_load() override;
    Vec2 camera_position() const override { return view.position; }
    double camera_zoom() const override { return view.zoom; }
    void setup_camera(const Rect2& world_rect, Vec2 position, double zoom) override;
    std::optional<Json> mission_record() const override { return mission; }

    SavedView view;
    std::optional<Json> mission;  // the campaign's record, set by whoever tracks it

private:
    // Any component with to_dict and apply_dict, as a save section.
    template <class T>
    class Section final : public SaveSection {
    public:
        explicit Section(std::function<T&()> get) : _get(std::move(get)) {}
        Json to_dict() const override { return _get().to_dict(); }
        void apply_dict(const Json& data) override { _get().apply_dict(data); }

    private:
        std::function<T&()> _get;
    };

    World& _world;
    std::function<void(const Rect2&, SavedView)> _restore_view;
    Section<CityModel> _city;
    Section<Infrastructure> _infra;
    Section<TransitNetwork> _network;
};
