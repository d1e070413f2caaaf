// Writes the saves the save-file target starts from: a company built on the
// fuzz town the way a player builds one (bus stops, a garage and a bus line;
// tram track with a tram depot, tram stops and a tram; trolley-bus wire with
// its line), played for some game days, and saved after each stretch, so the
// corpus holds every section with real content at several points of a game.
// The player's profile of that game, with the stars of two missions, goes to
// the profile target's corpus, and the game's translation tables, cut into
// slices of a few dozen texts, to the translation target's.
//
//   save_corpus_maker <corpus folder>   (writes save_file/, profile/ and
//                                        translation/ in it)

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/missions_table.h"
#include "core/profile.h"
#include "core/save_game.h"
#include "fuzz_support.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "platform/json_fields.h"
#include "platform/rng.h"
#include "roads/road_network.h"
#include "world/world.h"
#include "world/world_save_context.h"

namespace {

constexpr double FRAME = World::MAX_FRAME_SECONDS;
constexpr double GAME_DAY_FRAMES = 60.0;  // at speed 4: one simulated second a frame

void play_days(World& world, double days) {
    for (int i = 0; i < static_cast<int>(days * GAME_DAY_FRAMES); ++i) world.advance(FRAME);
}

// The middle of each edge of the road, a little to the right of its centre line.
std::vector<Vec2> sites_along(const World& world, std::string_view road_name, double side) {
    std::vector<Vec2> out;
    for (const auto& edge : world.city().network().edges()) {
        if (edge->road_name != road_name || edge->trimmed.size() < 2) continue;
        const Vec2 a = edge->trimmed.front();
        const Vec2 b = edge->trimmed.back();
        const Vec2 right = Vec2{-(b - a).y, (b - a).x}.normalized() * side;
        out.push_back(a.lerp(b, 0.5) + right);
    }
    return out;
}

std::vector<RoadEdge*> edges_of(World& world, std::string_view road_name) {
    std::vector<RoadEdge*> out;
    for (const auto& edge : world.city().network().edges()) {
        if (edge->road_name == road_name) out.push_back(edge.get());
    }
    return out;
}

std::vector<Stop*> place_stops(World& world, std::string_view road_name, StopKind kind) {
    std::vector<Stop*> placed;
    for (const Vec2 site : sites_along(world, road_name, kind == StopKind::TRAM ? 0.0 : 6.0)) {
        const StopCandidate c = world.network().stop_candidate(site, kind);
        if (!c.ok) {
            std::fprintf(stderr, "  no stop at (%.0f, %.0f): %s\n", site.x, site.y,
                         c.reason.c_str());
            continue;
        }
        if (Stop* stop = world.network().place_stop(c)) placed.push_back(stop);
    }
    return placed;
}

Depot* place_depot(World& world, DepotKind kind, Vec2 near) {
    Depot* best = nullptr;
    double best_distance = 0.0;
    std::optional<DepotCandidate> chosen;
    for (const auto& lot : world.city().lots()) {
        const double distance = lot->center.distance_to(near);
        if (chosen && distance >= best_distance) continue;
        DepotCandidate c = world.network().depot_candidate(lot->center, kind);
        if (!c.ok) continue;
        chosen = c;
        best_distance = distance;
    }
    if (chosen) best = world.network().place_depot(*chosen);
    return best;
}

void lay(World& world, Infrastructure::Kind kind, const std::vector<RoadEdge*>& edges) {
    Infrastructure& infra = world.infrastructure();
    infra.set_plan_kind(kind);
    for (RoadEdge* edge : edges) (void)infra.toggle_plan(*edge);
    if (!infra.apply_plan())
        std::fprintf(stderr, "  the %s plan was refused\n",
                     kind == Infrastructure::TRACK ? "track" : "wire");
    infra.clear_plan();
}

// A crossover at each end of the track, so trams turn back there.
void add_switches(World& world, const std::vector<RoadEdge*>& edges) {
    Infrastructure& infra = world.infrastructure();
    infra.set_plan_kind(Infrastructure::SWITCH);
    for (RoadEdge* edge : edges) {
        for (RoadNode* node : {edge->from_node, edge->to_node}) {
            if (node != nullptr && infra.switch_fit(*node) != Infrastructure::NONE)
                (void)infra.toggle_switch(*node);
        }
    }
    (void)infra.apply_plan();
    infra.clear_plan();
}

void buy(World& world, Depot* depot, TransitLine* line, std::string_view model, int count) {
    for (int i = 0; i < count && depot != nullptr && line != nullptr; ++i) {
        Bus* bus = world.network().purchase_vehicle(depot, model);
        if (bus == nullptr) {
            std::fprintf(stderr, "  could not buy %s: %s\n", std::string(model).c_str(),
                         world.network().purchase_problem(depot, model).c_str());
            return;
        }
        if (!world.network().assign_to_line(*bus, *line))
            std::fprintf(stderr, "  %s not assigned\n", bus->plate.c_str());
    }
}

void wait_until_built(World& world, const std::vector<Depot*>& depots) {
    for (int guard = 0; guard < 20000; ++guard) {
        bool building = !world.infrastructure().pending().empty();
        for (const Depot* depot : depots)
            building =
                building || (depot != nullptr && depot->is_building(world.state().game_minutes));
        if (!building) return;
        world.advance(FRAME);
    }
}

void build_company(World& world) {
    TransitNetwork& network = world.network();
    // Buses along the main street.
    const std::vector<Stop*> bus_stops = place_stops(world, "Fő utca", StopKind::BUS);
    TransitLine* bus_line = bus_stops.size() >= 2 ? network.create_line(bus_stops) : nullptr;
    Depot* garage = place_depot(world, DepotKind::GARAGE, {360.0, 100.0});

    // Trams on double track along the avenue.
    const std::vector<RoadEdge*> avenue = edges_of(world, "Széles sugárút");
    lay(world, Infrastructure::TRACK, avenue);
    // Trolley-bus wire along the cross street.
    const std::vector<RoadEdge*> cross = edges_of(world, "Kör utca");
    lay(world, Infrastructure::WIRE, cross);
    wait_until_built(world, {garage});
    add_switches(world, avenue);
    Depot* tram_depot = place_depot(world, DepotKind::TRAM_DEPOT, {360.0, 420.0});
    wait_until_built(world, {garage, tram_depot});

    const std::vector<Stop*> tram_stops = place_stops(world, "Széles sugárút", StopKind::TRAM);
    TransitLine* tram_line =
        tram_stops.size() >= 2 ? network.create_line(tram_stops, VehicleType::TRAM) : nullptr;
    const std::vector<Stop*> trolley_stops = place_stops(world, "Kör utca", StopKind::BUS);
    TransitLine* trolley_line = trolley_stops.size() >= 2
                                    ? network.create_line(trolley_stops, VehicleType::TROLLEY)
                                    : nullptr;

    buy(world, garage, bus_line, "bus_solo", 2);
    buy(world, garage, trolley_line, "trolley_solo", 1);
    buy(world, tram_depot, tram_line, "tram_classic", 1);
    std::fprintf(stderr, "built: %zu stops, %zu lines, %zu depots, %zu vehicles\n",
                 network.stops().size(), network.lines().size(), network.depots().size(),
                 network.buses().size());
}

// The files an earlier run of this program wrote in a corpus folder, by the
// start of their names; a shorter table or a game that reaches another day
// would otherwise leave them there. Nothing else of the folder is touched.
void remove_written(const std::filesystem::path& folder,
                    std::initializer_list<std::string_view> starts) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        for (const std::string_view start : starts) {
            if (name.starts_with(start) && name.ends_with(".json"))
                std::filesystem::remove(entry.path(), ignored);
        }
    }
}

// Every text of both tables, in slices small enough to run fast: the formatter
// paths are the same in a slice as in the whole table.
bool write_translation_slices(const std::filesystem::path& out) {
    constexpr std::size_t TEXTS_PER_SLICE = 32;
    for (const std::string_view language : {"en", "hu"}) {
        const std::filesystem::path table =
            std::filesystem::path(FUZZ_GAME_ASSETS) / "i18n" / (std::string(language) + ".json");
        const ReadResult read = read_text_file(table);
        const std::optional<Json> texts =
            read.status == ReadStatus::OK ? parse_json(read.text) : std::nullopt;
        if (!texts || !texts->is_object()) return false;
        Json slice = Json::object();
        int number = 0;
        const auto flush = [&] {
            char name[32];
            std::snprintf(name, sizeof name, "%s_%02d.json", std::string(language).c_str(),
                          ++number);
            const bool ok = write_file_atomic(out / "translation" / name, dump_json(slice));
            slice = Json::object();
            return ok;
        };
        for (const auto& [key, value] : texts->items()) {
            slice[key] = value;
            if (slice.size() == TEXTS_PER_SLICE && !flush()) return false;
        }
        if (!slice.empty() && !flush()) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    remove_written(out / "save_file", {"played_day_", "campaign_day_"});
    remove_written(out / "translation", {"en_", "hu_"});
    fuzz::ScratchFolder user("save_corpus_maker");
    FileRoots::set_asset_root(FUZZ_GAME_ASSETS);
    FileRoots::set_user_dir(user.path());
    Rng::set_seed_source([] { return std::uint64_t{20270101}; });

    Profile profile(user.path());
    GameState state(profile);
    state.reset(1);
    state.money = 20'000'000;
    World world(state, FUZZ_WORLD_ASSETS);
    const CityLoadResult loaded = world.setup(7);
    if (!loaded.ok) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        return 1;
    }
    state.set_time_scale(4.0);
    build_company(world);

    WorldSaveContext context(world);
    context.view = SavedView{{360.0, 260.0}, 1.2};
    // A fresh company, one after a few days, one after the first month end,
    // and that one in the evening, a few frames before the change of day.
    for (const double days : {1.0, 4.0, 30.0, 0.35}) {
        play_days(world, days);
        const std::string name = "played_day_" + std::to_string(state.get_days_elapsed()) +
                                 (days < 1.0 ? "_evening" : "") + ".json";
        if (!write_file_atomic(out / "save_file" / name, dump_json(SaveGame::capture(context))))
            return 1;
    }
    // The evening's game as a campaign game, its first goal reached.
    const auto missions = campaign_mission_ids();
    state.mode = "campaign";
    state.mission_id = std::string(missions[0]);
    Json campaign = SaveGame::capture(context);
    campaign["mission"] = Json{{"id", state.mission_id},
                               {"achieved", Json::array({true, false, false})},
                               {"won", true},
                               {"finished", false}};
    const std::string name = "campaign_day_" + std::to_string(state.get_days_elapsed()) + ".json";
    if (!write_file_atomic(out / "save_file" / name, dump_json(campaign))) return 1;

    profile.record_stars(missions[0], 3);
    profile.record_stars(missions[1], 1);
    if (!write_translation_slices(out)) return 1;
    const ReadResult written = read_text_file(profile.file_path(Profile::PROFILE_FILE));
    if (written.status != ReadStatus::OK) return 1;
    return write_file_atomic(out / "profile" / "profile.json", written.text) ? 0 : 1;
}
