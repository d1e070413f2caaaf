/*
 * These functions hold no state: they read the depot, network, line or vehicles they are given and
 * return plain values. The depot functions build on vehicles_of_type, which turns the depot's weak
 * handles into raw pointers for filtered_vehicles, opening_type and served_lines. Such pointers
 * own nothing, so they are good only while something else keeps the vehicle or line alive. The key
 * functions pack what a window shows into a string that can be compared with an earlier one.
 */
#include "ui/windows/fleet_view.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/game_state.h"
#include "platform/text_format.h"
#include "transit/handle.h"
#include "transit/transit_network.h"
#include "transit/vehicle_models.h"
#include "ui/kit/ui_colors.h"

namespace {

constexpr std::array<VehicleType, 3> TYPE_ORDER = {VehicleType::BUS, VehicleType::TROLLEY,
                                                   VehicleType::TRAM};

// Digits of other scripts are left out and compare as ordinary characters.
bool is_ascii_digit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The digit run starting at `at`, without its leading zeros; `at` moves past it.
QStringView digit_run(const QString& text, qsizetype& at) {
    // "007" gives "7" and "000" gives "0", because the last digit is kept even if it is zero. The
    // result is a view into `text`, which must outlive it.
    const qsizetype start = at;
    while (at < text.size() && is_ascii_digit(text[at])) ++at;
    qsizetype first = start;
    while (first + 1 < at && text[first] == QLatin1Char('0')) ++first;
    return QStringView(text).mid(first, at - first);
}

// Rounding a NaN or an infinity to an integer has no defined result, so those count as 0.
long long whole_percent(double share) {
    return std::isfinite(share) ? std::llround(share * 100.0) : 0;
}

}  // namespace

// ---- Depot vehicles ----

FleetBreakdown fleet_breakdown(const std::vector<Bus*>& vehicles) {
    FleetBreakdown out;
    out.total = static_cast<std::int64_t>(vehicles.size());
    for (const Bus* bus : vehicles) {
        // The status is tested before the line: a broken vehicle that still has a line counts
        // under repair. Each vehicle lands in one group, so the three groups add up to the total.
        if (bus->status == Bus::REPAIR || bus->status == Bus::BROKEN) {
            ++out.repair;
        } else if (!bus->is_spare()) {
            ++out.on_line;
        } else {
            ++out.spare;
        }
    }
    return out;
}

std::vector<Bus*> vehicles_of_type(const Depot& depot, VehicleType type) {
    std::vector<Bus*> out;
    for (const auto& weak : depot.vehicles) {
        // A handle whose vehicle is gone locks to null and is skipped.
        const std::shared_ptr<Bus> bus = weak.lock();
        if (bus && bus->type == type) out.push_back(bus.get());
    }
    return out;
}

RgbColor vehicle_state_color(const Bus& bus) {
    switch (bus.status) {
        case Bus::RUNNING:
            return UiColors::GREEN;
        case Bus::REPAIR:
            return UiColors::YELLOW;
        case Bus::BROKEN:
            return UiColors::RED;
        case Bus::PARKED:
            break;
    }
    // Only a parked vehicle gets here: blue when it has a line, the hint colour when it is a
    // spare.
    return !bus.is_spare() ? UiColors::BLUE : UiColors::HINT;
}

bool natural_less(std::string_view a, std::string_view b) {
    // Case is folded over the whole text first, so "b2" and "B2" are equal and neither is less
    // than the other.
    const QString x = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())).toCaseFolded();
    const QString y = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())).toCaseFolded();
    qsizetype i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (is_ascii_digit(x[i]) && is_ascii_digit(y[j])) {
            const QStringView left = digit_run(x, i);
            const QStringView right = digit_run(y, j);
            // Without leading zeros a longer run is the larger number.
            if (left.size() != right.size()) return left.size() < right.size();
            // Runs of equal length compare as numbers when compared digit by digit. Nothing is
            // converted to an integer, so a very long run cannot overflow.
            const int order = left.compare(right);
            if (order != 0) return order < 0;
            // digit_run has already moved both positions past the runs.
            continue;
        }
        if (x[i] != y[j]) return x[i] < y[j];
        ++i;
        ++j;
    }
    // One text has run out: the one with less left comes first, as "A" before "A1". "B07" and "B7"
    // both end here with nothing left and count as equal.
    return x.size() - i < y.size() - j;
}

std::vector<VehicleType> accepted_types(const Depot& depot) {
    std::vector<VehicleType> out;
    for (VehicleType type : TYPE_ORDER) {
        if (depot.accepts(type)) out.push_back(type);
    }
    return out;
}

VehicleType opening_type(const Depot& depot) {
    const std::vector<VehicleType> types = accepted_types(depot);
    for (VehicleType type : types) {
        if (!vehicles_of_type(depot, type).empty()) return type;
    }
    // A depot that accepts no type still yields a valid value, BUS.
    return types.empty() ? VehicleType::BUS : types.front();
}

std::vector<Bus*> filtered_vehicles(const Depot& depot, VehicleType type, const TransitLine* line,
                                    bool spare_only) {
    std::vector<Bus*> out = vehicles_of_type(depot, type);
    std::erase_if(out, [&](const Bus* bus) {
        // A null line means no line filter. Both filters must pass when both are set.
        if (line != nullptr && !bus->serves(*line)) return true;
        return spare_only && !bus->is_spare();
    });
    return out;
}

std::vector<TransitLine*> served_lines(const Depot& depot, VehicleType type) {
    std::vector<TransitLine*> out;
    // Holds the lines found so far, so that they stay alive while later vehicles are compared with
    // them.
    std::vector<std::shared_ptr<TransitLine>> held;
    for (const Bus* bus : vehicles_of_type(depot, type)) {
        std::shared_ptr<TransitLine> line = bus->line.lock();
        if (!line) continue;
        const auto listed = [&line](const auto& other) { return handle::same(other, line); };
        if (std::any_of(held.begin(), held.end(), listed)) continue;
        out.push_back(line.get());
        held.push_back(std::move(line));
    }
    // Lines with equal names keep the order in which the vehicles brought them up.
    std::stable_sort(out.begin(), out.end(), [](const TransitLine* a, const TransitLine* b) {
        return natural_less(a->short_name(), b->short_name());
    });
    return out;
}

std::string tiles_key(const std::vector<Bus*>& vehicles) {
    std::string key;
    for (const Bus* bus : vehicles) {
        // The order of the vehicles is part of the key, so a mere reordering changes it too.
        key += format("%d:%d:%d;", static_cast<long long>(bus->number),
                      static_cast<int>(bus->status), bus->is_spare() ? 0 : 1);
    }
    return key;
}

std::string filter_key(VehicleType type, bool spare_only, const TransitLine* line,
                       const std::vector<TransitLine*>& served) {
    std::string key = format("%d|%d|", static_cast<int>(type), spare_only ? 1 : 0);
    // The type stands beside the number so that lines of different types with the same number give
    // different keys.
    key += line != nullptr ? format("%d.%d", static_cast<int>(line->vehicle_type),
                                    static_cast<long long>(line->number))
                           : std::string("-");
    for (const TransitLine* l : served) key += "|" + l->short_name();
    return key;
}

// ---- Vehicle picker ----

std::vector<Bus*> picker_candidates(const TransitNetwork& network, const TransitLine& line,
                                    bool add_mode) {
    // Spares keep the network's order; vehicles already on the line are sorted with the worst
    // condition first.
    if (add_mode) return network.spares_for(line);
    std::vector<Bus*> out = network.line_vehicles(line);
    std::stable_sort(out.begin(), out.end(),
                     [](const Bus* a, const Bus* b) { return a->condition < b->condition; });
    return out;
}

std::string picker_key(std::string_view mode, const std::vector<Bus*>& vehicles) {
    std::string key(mode);
    for (const Bus* bus : vehicles) {
        const auto home = bus->depot.lock();
        // Shares enter as whole percents, so a change too small to show leaves the key alone:
        // 0.871 and 0.874 both give 87.
        key += format("|%d:%d:%d:%d:%s", static_cast<long long>(bus->number),
                      whole_percent(bus->condition), static_cast<long long>(bus->passenger_count()),
                      whole_percent(bus->satisfaction),
                      home ? home->display_name() : std::string("-"));
    }
    return key;
}

bool still_pickable(const Bus& bus, const TransitLine& line, bool add_mode, double now_minutes) {
    // A vehicle on the line only has to serve it still. A spare must match the line's type and be
    // free at this very minute.
    if (!add_mode) return bus.serves(line);
    return bus.type == line.vehicle_type && bus.is_available(now_minutes);
}

// ---- Vehicle sheet ----

std::string sheet_actions_key(const Bus& bus, double now_minutes) {
    const auto served = bus.line.lock();
    const std::string line = served ? format("%d.%d", static_cast<int>(served->vehicle_type),
                                             static_cast<long long>(served->number))
                                    : std::string("-");
    // Availability depends on the time passed in, so the key can change while line and status stay
    // the same.
    return format("%s|%d|%d", line, static_cast<int>(bus.status),
                  bus.is_available(now_minutes) ? 1 : 0);
}

bool maintenance_allowed(const Bus& bus) {
    // The limit lies just below full condition, so a value a rounding error short of 1.0 does not
    // count as worn.
    return bus.status != Bus::REPAIR && !bus.depot.expired() && bus.condition < 0.999;
}

std::vector<TransitLine*> lines_of_type(const TransitNetwork& network, VehicleType type,
                                        std::size_t limit) {
    std::vector<TransitLine*> out;
    for (const auto& line : network.lines()) {
        // Tested before adding, so a limit of 0 gives an empty list.
        if (out.size() >= limit) break;
        if (line->vehicle_type == type) out.push_back(line.get());
    }
    return out;
}

// ---- Vehicle shop ----

ShopModels shop_models(VehicleType type, const DateTime& today) {
    ShopModels out;
    bool has_specials = false;
    bool special_shown = false;
    for (std::string_view id : VehicleModels::models_for(type)) {
        if (VehicleModels::is_special(id)) {
            // Noted before the date check, so a special that is not on sale still counts as
            // existing. With two specials and one on sale, the hint stays off.
            has_specials = true;
            if (!VehicleModels::available_on(id, today)) continue;
            special_shown = true;
        }
        out.shown.emplace_back(id);
    }
    out.specials_hint = has_specials && !special_shown;
    return out;
}

std::string card_problem(const TransitNetwork* network, const Depot* depot, std::string_view model,
                         bool type_allowed) {
    // The locked type wins over any refusal of the network. Without a network there is nothing to
    // ask, and the card shows no problem.
    if (!type_allowed) return "MSG_TYPE_LOCKED";
    if (network == nullptr) return "";
    return network->purchase_problem(depot, model);
}
