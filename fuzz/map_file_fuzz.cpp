// A map file: read as the city model reads it, its roads built into the road
// graph with the water bridged, and written back. A map the reader accepts
// must read back from its own written form to the same text, or a map saved
// by the tools would load differently from the one that was edited.

#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "map/city_map_data.h"
#include "map/map_file.h"
#include "map/road_path.h"
#include "map/water_area.h"
#include "map/zone_area.h"
#include "roads/road_network.h"
#include "roads/road_types.h"

namespace {

void build_roads(const CityMapData& map) {
    std::vector<std::vector<Vec2>> waters;
    for (const WaterArea* water : map.waters()) waters.push_back(water->map_polygon());
    std::vector<RoadInput> inputs;
    for (const RoadPath* road : map.roads()) {
        std::vector<Vec2> points = road->centerline(RoadNetwork::SAMPLE_SPACING);
        if (points.empty()) continue;
        inputs.push_back(
            RoadInput{std::move(points), RoadTypes::from_number(road->road_type), road->road_name});
    }
    RoadNetwork network;
    network.build(inputs, waters);
    // The ids saves refer to must resolve, and only to what the build made.
    for (const auto& edge : network.edges()) {
        for (const int dir : {edge->id * 2, edge->id * 2 + 1}) {
            if (network.edge_of_dir(dir) != edge.get()) std::abort();
        }
    }
    if (network.edge_of_dir(-1) != nullptr ||
        network.edge_of_dir(static_cast<int>(network.edges().size()) * 2) != nullptr) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MapLoadResult read = MapFile::parse(fuzz::text_of(data, size), "fuzz.json");
    if (!read.ok()) {
        if (read.error.empty()) std::abort();  // a refused map always says why
        return 0;
    }
    for (const ZoneArea* zone : read.map->zones()) (void)zone->map_polygon();
    build_roads(*read.map);

    const std::string written = MapFile::to_text(*read.map);
    const MapLoadResult again = MapFile::parse(written, "written.json");
    if (!again.ok() || MapFile::to_text(*again.map) != written) std::abort();
    return 0;
}
