/*
 * Hands out stop ids by counting up atomically from NO_STOP, starting at 1.
 */
#include "transit/stop_id.h"

#include <atomic>

StopId stop_id::next() {
    static std::atomic<StopId> last{NO_STOP};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
