#pragma once

// Why a tap on the track-and-wire plan changed nothing. The controller shows
// the refusal's problem key, filled with the blocking line or depot where the
// refusal names one.

#include <string_view>

enum class PlanRefusal {
    NONE,                 // the tap changed the plan
    ALREADY_BUILT,        // the kind already lies there in the planned layout
    IN_USE,               // a line runs on it (or on a switch the plan would cost)
    DEPOT,                // a tram depot's gate lies on the track
    BUILDING,             // works on it are still under way
    NOTHING_TO_REMOVE,    // removal mode, and nothing of the kind is there
    TRACK_BOTH_MEDIAN,    // two-way single track needs a tram median
    NO_TRACK_ROUNDABOUT,  // no track on a roundabout
    SWITCH_EXISTS,
    SWITCH_BUILDING,
    SWITCH_NOT_HERE,  // the track at the junction fits no switch
};

// The problem key of a refusal ("MSG_INFRA_IN_USE", ...); empty for NONE.
std::string_view plan_refusal_key(PlanRefusal refusal);
