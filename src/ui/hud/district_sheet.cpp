/*
 * Turns a district's figures into lines of text for the sheet frame. Each refresh has rows compose
 * the complete list anew and replaces the body with it, so no line carries anything over from the
 * last one. The word pickers return translation keys, not finished text, and leave the translating
 * to their caller.
 */
#include "ui/hud/district_sheet.h"

#include <cmath>
#include <cstdint>

#include "city/district.h"
#include "core/balance.h"
#include "platform/translation.h"
#include "ui/hud/sheet_format.h"
#include "ui/hud/sheet_frame.h"

DistrictSheet::DistrictSheet(SheetContext context, District* district)
    : InfoSheet(context), _district(district) {}

std::string_view DistrictSheet::zone_title(Zone zone) {
    switch (zone) {
        case Zone::RESIDENTIAL:
            return "DISTRICT_RESIDENTIAL";
        case Zone::OFFICE:
            return "DISTRICT_OFFICE";
        case Zone::COMMERCIAL:
            return "DISTRICT_COMMERCIAL";
        case Zone::PARK:
            return "DISTRICT_PARK";
        // Both leave the switch for the shared title at the end, as does a value outside the enum.
        case Zone::EMPTY:
        case Zone::DEPOT:
            break;
    }
    return "DISTRICT_EMPTY";
}

// Tested from the lowest band up, so each line relies on the ones before it. A health exactly at
// the thrive threshold is still HEALTH_OK.
std::string_view DistrictSheet::health_word(double health) {
    if (health < Balance::DISTRICT_DECAY_THRESHOLD) return "HEALTH_DECAYING";
    if (health < 0.5) return "HEALTH_DECLINING";
    if (health <= Balance::DISTRICT_THRIVE_THRESHOLD) return "HEALTH_OK";
    return "HEALTH_THRIVING";
}

// The lower bounds are inclusive: 0.45 is a jam, 0.3 is busy and 0.1 is free.
std::string_view DistrictSheet::traffic_word(double congestion) {
    if (congestion >= 0.45) return "TRAFFIC_JAM";
    if (congestion >= 0.15) return "TRAFFIC_BUSY";
    return "TRAFFIC_FREE";
}

std::vector<std::string> DistrictSheet::rows(const District& district) {
    std::vector<std::string> out{tr(zone_title(district.zone))};
    // Without buildings the list ends after two lines, with no figures and no transit hint.
    if (!district.has_buildings()) {
        out.push_back(tr("INFO_NO_BUILDINGS"));
        return out;
    }
    out.push_back(trf("INFO_HEALTH", SheetFormat::percent(district.health),
                      tr(health_word(district.health))));
    out.push_back(trf("INFO_ACCESS", SheetFormat::percent(district.access)));
    out.push_back(trf("INFO_TRAFFIC", tr(traffic_word(district.peak_congestion))));
    out.push_back(
        trf("INFO_TRIPS", static_cast<std::int64_t>(std::lround(district.trips_per_day))));
    if (const int abandoned = district.abandoned_count(); abandoned > 0)
        out.push_back(trf("INFO_ABANDONED", abandoned));
    if (district.access < Balance::DISTRICT_ACCESS_OK) {
        // An empty line sets the hint apart from the figures.
        out.emplace_back();
        out.push_back(tr("HINT_NEEDS_TRANSIT"));
    }
    return out;
}

// A district has rows only, no controls; its name and zone never change while
// it is shown, so the title is written once and the refresh rewrites the rows.
void DistrictSheet::build(SheetFrame& frame) {
    frame.set_title(_district->area_name.empty() ? tr(zone_title(_district->zone))
                                                 : _district->area_name);
}

bool DistrictSheet::refresh(SheetFrame& frame) {
    frame.set_body(rows(*_district));
    return true;
}
