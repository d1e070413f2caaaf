#include "view/city_palette.h"

#include <QColor>

QColor to_qcolor(RgbColor c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g),
                            static_cast<float>(c.b), static_cast<float>(c.a));
}

RgbColor CityPalette::zone_ground(std::string_view zone) {
    if (zone == "L") return RgbColor::hex(0xe6dcc4);
    if (zone == "I") return RgbColor::hex(0xd5dae1);
    if (zone == "K") return RgbColor::hex(0xe9d8cc);
    if (zone == "P") return RgbColor::hex(0x8cc06a);
    if (zone == ".") return RgbColor::hex(0xa6cf80);
    return GROUND;
}

std::span<const RgbColor> CityPalette::roofs(std::string_view zone) {
    if (zone == "L") return ROOFS_RESIDENTIAL;
    if (zone == "I") return ROOFS_OFFICE;
    if (zone == "K") return ROOFS_COMMERCIAL;
    return {};
}
