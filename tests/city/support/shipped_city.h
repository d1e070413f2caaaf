#pragma once

// The city built from the map the game ships, loaded once for all tests that
// read it (they never change it).

#include <filesystem>
#include <string>

#include "city/city_model.h"

struct ShippedCity {
    CityModel city;
    CityLoadResult result;
};

inline std::filesystem::path shipped_map_path() {
    return std::filesystem::path(TEST_SOURCE_ASSET_DIR) / std::string(CityModel::MAP_FILE);
}

inline const ShippedCity& shipped_city() {
    static const ShippedCity* loaded = [] {
        auto* s = new ShippedCity;
        s->result = s->city.load_map(shipped_map_path());
        return s;
    }();
    return *loaded;
}
