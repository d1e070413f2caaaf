// District health, decay and thriving of buildings, and the map's monthly growth.

#include <algorithm>

#include "city/city_life.h"
#include "city/city_model.h"
#include "city/district.h"
#include "city/lot.h"
#include "core/game_state.h"

// Signals wait until the loop ends, so listeners find the whole city at the new day's figures,
// with decay_happened ahead of city_changed. A district without buildings keeps its health and
// counters as they are.
void CityLife::_update_health() {
    const bool in_grace = _state->get_days_elapsed() < grace_days;
    int newly_decaying = 0;
    bool levels_changed = false;
    for (const auto& district : _city->districts()) {
        if (!district->has_buildings()) continue;
        bool crossed = false;
        // The call stands left of the || on purpose: with the operands swapped, the first changed
        // district would short-circuit the update of those after it.
        levels_changed = _update_district_health(*district, in_grace, crossed) || levels_changed;
        if (crossed) ++newly_decaying;
    }
    if (newly_decaying > 0) decay_happened.emit(newly_decaying);
    if (levels_changed) city_changed.emit();
}

// One day of one district; true when a building level changed.
bool CityLife::_update_district_health(District& district, bool in_grace, bool& newly_decaying) {
    // Taken before health moves, so a district is reported on the day it crosses the threshold and
    // not again while it stays below.
    const bool was_healthy = district.health >= Balance::DISTRICT_DECAY_THRESHOLD;
    double health = district.health;
    if (district.access >= Balance::DISTRICT_ACCESS_OK) {
        health += Balance::DISTRICT_RECOVERY_PER_DAY * district.access;
    } else if (!in_grace) {
        // The loss grows with the shortfall: access at half of DISTRICT_ACCESS_OK costs half of
        // DISTRICT_DECAY_PER_DAY, no access costs all of it.
        health -=
            Balance::DISTRICT_DECAY_PER_DAY * (1.0 - district.access / Balance::DISTRICT_ACCESS_OK);
    }
    // Applies to well-served districts too, so heavy congestion can outweigh the recovery above.
    if (!in_grace) health -= Balance::CONGESTION_HEALTH_PENALTY * district.peak_congestion;
    district.health = std::clamp(health, 0.0, 1.0);

    bool changed = false;
    if (district.health < Balance::DISTRICT_DECAY_THRESHOLD) {
        newly_decaying = was_healthy;
        ++district.low_days;
        // The counter rises before this test, so the first building falls after a full interval.
        // An interval of 3 would lower one on low days 3, 6 and 9; one day back at the threshold
        // starts the count again.
        if (district.low_days % Balance::DISTRICT_DECAY_INTERVAL_DAYS == 0)
            changed = _lower_one_building(district);
    } else {
        district.low_days = 0;
    }
    if (district.health > Balance::DISTRICT_THRIVE_THRESHOLD &&
        district.access >= Balance::DISTRICT_THRIVE_ACCESS) {
        ++district.high_days;
        if (district.high_days % Balance::DISTRICT_THRIVE_INTERVAL_DAYS == 0) {
            changed = _raise_one_building(district) || changed;
        }
    } else {
        district.high_days = 0;
    }
    return changed;
}

bool CityLife::_lower_one_building(District& district) {
    std::vector<Lot*> candidates;
    for (Lot* lot : district.lots) {
        if (lot->is_building() && lot->level > 0) candidates.push_back(lot);
    }
    if (candidates.empty()) return false;
    // The list is known to hold something here; the modulo would otherwise divide by zero.
    Lot* lot = candidates[_rng.randi() % candidates.size()];
    _city->set_lot_level(lot, lot->level - 1);
    return true;
}

bool CityLife::_raise_one_building(District& district) {
    // Abandoned buildings are rebuilt before standing ones grow, and thriving
    // alone never builds above the cap; the tallest buildings come from the map.
    const bool any_abandoned = district.abandoned_count() > 0;
    std::vector<Lot*> candidates;
    for (Lot* lot : district.lots) {
        if (!lot->is_building() || lot->level >= Balance::DISTRICT_THRIVE_MAX_LEVEL) continue;
        // With levels 0, 1 and 2 in the district, only the lot at 0 is a candidate.
        if (any_abandoned && lot->level != 0) continue;
        candidates.push_back(lot);
    }
    if (candidates.empty()) return false;
    Lot* lot = candidates[_rng.randi() % candidates.size()];
    _city->set_lot_level(lot, lot->level + 1);
    return true;
}

void CityLife::apply_growth(int year, int month) {
    if (!_city) return;
    bool applied = false;
    for (const auto& district : _city->districts()) {
        for (const GrowthStep& step : district->growth) {
            if (step.year != year || step.month != month) continue;
            _city->apply_growth(district.get(), step);
            applied = true;
            growth_happened.emit(step.message_key);
            if (!_city) return;  // a listener took city life out of the scene
        }
    }
    if (!applied) return;
    city_changed.emit();
    // City life may have been cleared by a listener of the signal just sent, and the update needs
    // its collaborators.
    if (!_city) return;
    _daily_update();
}
