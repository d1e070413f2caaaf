/*
 * Turns palette entries into Qt colours and picks the land colour and roof colours that belong to
 * a zone.
 */
#include "view/city_palette.h"

#include <QColor>

QColor to_qcolor(RgbColor c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g),
                            static_cast<float>(c.b), static_cast<float>(c.a));
}

RgbColor CityPalette::zone_ground(Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return RgbColor::hex(0xe6dcc4);
        case Zone::OFFICE:
            return RgbColor::hex(0xd5dae1);
        case Zone::COMMERCIAL:
            return RgbColor::hex(0xe9d8cc);
        case Zone::PARK:
            return RgbColor::hex(0x8cc06a);
        case Zone::EMPTY:
            return RgbColor::hex(0xa6cf80);
        case Zone::DEPOT:
            break;
    }
    // Reached for a depot, and for a value outside the enumeration.
    return GROUND;
}

// The span points at static tables, so it stays valid for the whole run. Check it for empty before
// indexing or taking a remainder by its size.
std::span<const RgbColor> CityPalette::roofs(Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return ROOFS_RESIDENTIAL;
        case Zone::OFFICE:
            return ROOFS_OFFICE;
        case Zone::COMMERCIAL:
            return ROOFS_COMMERCIAL;
        case Zone::PARK:
        case Zone::EMPTY:
        case Zone::DEPOT:
            break;
    }
    return {};
}
