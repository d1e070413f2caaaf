/*
 * Runs prioritised jobs on a fixed set of threads that share one queue and one garbage list, both
 * guarded by _mutex. Submitting adds entries under the lock and signals _wake; a worker in _run
 * sleeps on that, clears garbage first, then takes the best entry and runs it unlocked. _running
 * and _idle tell wait_idle when the queue is empty and the last job has ended. Destruction sets
 * _stopping, which ends the loops, and joins the threads.
 */
#include "view/tile_workers.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Workers yield to the GUI thread: a frame must not wait because tiles are
// being drawn. On Linux (and Android) a thread has a nice value of its own.
void lower_own_priority() {
#if defined(__linux__)
    constexpr int WORKER_NICENESS = 8;
    // On Linux, setpriority with a thread id changes that thread alone, so the GUI thread keeps
    // its nice value.
    const auto thread_id = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread_id,
                  ::getpriority(PRIO_PROCESS, thread_id) + WORKER_NICENESS);
#endif
}

}  // namespace

TileWorkers::TileWorkers(int count) {
    const int n = std::max(count, 1);
    _threads.reserve(static_cast<std::size_t>(n));
    // A thread may enter _run at once; _threads is declared last, so the mutex, queue and flags it
    // uses already exist.
    for (int i = 0; i < n; ++i) _threads.emplace_back([this, i] { _run(i); });
}

TileWorkers::~TileWorkers() {
    {
        const std::lock_guard lock(_mutex);
        // Set under the lock, so that a worker that has just tested its wait condition can't fall
        // asleep and miss the wake-up.
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

int TileWorkers::default_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Eight cores give 2 workers, 12 are held at 3, and an unknown count, reported as 0, gives 1.
    return std::clamp(static_cast<int>(cores) / 3, 1, 3);
}

void TileWorkers::dispose(Job garbage) {
    if (!garbage) return;
    {
        const std::lock_guard lock(_mutex);
        if (_stopping) return;  // goes here, at the end
        _garbage.push_back(std::move(garbage));
    }
    _wake.notify_one();
}

void TileWorkers::submit(double priority, std::uint64_t tag, Job job) {
    {
        const std::lock_guard lock(_mutex);
        if (_stopping) return;
        _queue.push_back({priority, _next_order++, tag, std::move(job)});
    }
    _wake.notify_one();
}

void TileWorkers::submit_all(std::vector<Request> requests) {
    if (requests.empty()) return;
    {
        const std::lock_guard lock(_mutex);
        if (_stopping) return;
        _queue.reserve(_queue.size() + requests.size());
        for (Request& r : requests)
            _queue.push_back({r.priority, _next_order++, r.tag, std::move(r.job)});
    }
    _wake.notify_all();
}

bool TileWorkers::try_submit_all(std::vector<Request>& requests) {
    if (requests.empty()) return true;
    {
        const std::unique_lock lock(_mutex, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        if (!_stopping) {
            _queue.reserve(_queue.size() + requests.size());
            for (Request& r : requests)
                _queue.push_back({r.priority, _next_order++, r.tag, std::move(r.job)});
        }
    }
    requests.clear();
    _wake.notify_all();
    return true;
}

std::vector<std::uint64_t> TileWorkers::take_queued(std::uint64_t mask, std::uint64_t value) {
    std::vector<std::uint64_t> tags;
    bool dropped = false;
    {
        const std::lock_guard lock(_mutex);
        // With mask 0xff and value 2, tag 0x102 goes and 0x103 stays; the default zeros match
        // every tag. Partitioning may shuffle the entries, which doesn't matter because _run picks
        // by priority and order.
        const auto keep = std::partition(_queue.begin(), _queue.end(),
                                         [&](const Entry& e) { return (e.tag & mask) != value; });
        for (auto it = keep; it != _queue.end(); ++it) {
            tags.push_back(it->tag);
            _garbage.push_back(std::move(it->job));  // what they hold goes on a worker
        }
        dropped = keep != _queue.end();
        _queue.erase(keep, _queue.end());
        if (_queue.empty() && _running == 0) _idle.notify_all();
    }
    if (dropped) _wake.notify_one();
    return tags;
}

std::size_t TileWorkers::queued() const {
    const std::lock_guard lock(_mutex);
    return _queue.size();
}

void TileWorkers::wait_idle() {
    std::unique_lock lock(_mutex);
    // Garbage isn't counted, so disposed objects may still await destruction when this returns.
    _idle.wait(lock, [this] { return _queue.empty() && _running == 0; });
}

void TileWorkers::_run(int worker) {
    lower_own_priority();
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty() || !_garbage.empty(); });
        if (_stopping) return;
        if (!_garbage.empty()) {
            std::vector<Job> garbage;
            garbage.swap(_garbage);
            lock.unlock();
            // Destructors run here without the lock, so slow ones don't hold up submitters.
            garbage.clear();
            lock.lock();
            continue;
        }
        const auto best =
            std::min_element(_queue.begin(), _queue.end(), [](const Entry& a, const Entry& b) {
                return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
            });
        Job job = std::move(best->job);
        _queue.erase(best);
        // Counted in the same locked stretch as the erase; otherwise wait_idle could find the
        // queue empty and nothing running just before this job starts.
        ++_running;
        lock.unlock();
        job(worker);
        // It also goes before _running drops, so wait_idle doesn't return while a finished job
        // still holds its data.
        job = nullptr;  // whatever the job held goes before the next one starts
        lock.lock();
        --_running;
        if (_queue.empty() && _running == 0) _idle.notify_all();
    }
}
