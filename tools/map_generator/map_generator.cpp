// Writes the shipped city map. Run after changing the layout:
//   map_generator assets/maps/proto_city.json

#include <cstdio>
#include <string>

#include "city_plan.h"
#include "map/map_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: map_generator <out.json>\n");
        return 2;
    }
    const auto map = build_quelmora();
    // Read back what is written, so a layout the game would refuse never ships.
    const std::string text = MapFile::to_text(*map);
    const MapLoadResult check = MapFile::parse(text, argv[1]);
    if (!check.ok()) {
        std::fprintf(stderr, "the generated map does not load:\n%s\n", check.error.c_str());
        return 1;
    }
    std::string error;
    if (!MapFile::save(argv[1], *map, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("%s: %zu roads, %zu zone areas, %zu waters\n", argv[1], map->roads().size(),
                map->zones().size(), map->waters().size());
    return 0;
}
