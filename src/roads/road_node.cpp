/*
 * Looks up signal groups and their lights; an unlisted direction gets -1, which is_green takes as
 * green.
 */
#include "roads/road_node.h"

bool RoadNode::is_green(int group, double sim_seconds) const {
    if (!traffic_signal || group < 0) return true;
    return traffic_signal->is_green(group, sim_seconds);
}

int RoadNode::approach_group(int dir_id) const {
    for (const auto& [dir, group] : approach_groups) {
        if (dir == dir_id) return group;
    }
    return -1;
}
