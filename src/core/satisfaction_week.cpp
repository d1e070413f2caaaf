/*
 * Converts one week's satisfaction to JSON and back, with zeros as defaults.
 */
#include "core/satisfaction_week.h"

Json SatisfactionWeek::to_json() const { return Json{{"day", day}, {"value", value}}; }

SatisfactionWeek SatisfactionWeek::from_json(const Json& entry) {
    return {read_days(entry, "day", 0), read_real(entry, "value", 0.0)};
}
