#pragma once

// The sheet of a city district: its kind, health and trend, transit access,
// traffic and trips. Only rows, no controls.

#include <string>
#include <string_view>
#include <vector>

#include "map/zone.h"
#include "ui/hud/info_sheet.h"

class District;

class DistrictSheet final : public InfoSheet {
public:
    DistrictSheet(SheetContext context, District* district);

    static std::string_view zone_title(Zone zone);
    static std::string_view health_word(double health);
    static std::string_view traffic_word(double congestion);
    static std::vector<std::string> rows(const District& district);

    bool alive() const override { return _district != nullptr; }
    void build(SheetFrame& frame) override;
    bool refresh(SheetFrame& frame) override;
    std::string help_topic() const override { return "city.districts"; }

private:
    District* _district;  // the city keeps its districts for the whole scene
};
