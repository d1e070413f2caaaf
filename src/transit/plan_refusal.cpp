/*
 * Maps each refusal to the key of its message. The views point at string literals, so callers may
 * keep them for as long as the program runs.
 */
#include "transit/plan_refusal.h"

std::string_view plan_refusal_key(PlanRefusal refusal) {
    switch (refusal) {
        case PlanRefusal::NONE:
            return {};
        case PlanRefusal::ALREADY_BUILT:
            return "MSG_INFRA_ALREADY_BUILT";
        case PlanRefusal::IN_USE:
            return "MSG_INFRA_IN_USE";
        case PlanRefusal::DEPOT:
            return "MSG_INFRA_DEPOT";
        case PlanRefusal::BUILDING:
            return "MSG_INFRA_BUILDING";
        case PlanRefusal::NOTHING_TO_REMOVE:
            return "MSG_NOTHING_TO_REMOVE";
        case PlanRefusal::TRACK_BOTH_MEDIAN:
            return "MSG_TRACK_BOTH_MEDIAN";
        case PlanRefusal::NO_TRACK_ROUNDABOUT:
            return "MSG_NO_TRACK_ROUNDABOUT";
        case PlanRefusal::SWITCH_EXISTS:
            return "MSG_SWITCH_EXISTS";
        case PlanRefusal::SWITCH_BUILDING:
            return "MSG_SWITCH_BUILDING";
        case PlanRefusal::SWITCH_NOT_HERE:
            return "MSG_SWITCH_NOT_HERE";
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets compilers
    // warn about a new one without a key.
    return {};
}
