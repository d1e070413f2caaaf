#pragma once

// The layout of Quelmora, the city the game ships with.

#include <memory>

#include "map/city_map_data.h"

std::unique_ptr<CityMapData> build_quelmora();
