/*
 * Writes a lane key as text, such as "2:0" or "r1:3:40".
 */
#include "roads/junction_lane_key.h"

std::string JunctionLaneKey::text() const {
    std::string out = reversal ? "r" : "";
    out += std::to_string(from_lane) + ":" + std::to_string(to_lane);
    if (reversal) out += ":" + std::to_string(run);
    return out;
}
