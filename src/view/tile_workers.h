#pragma once

// A few threads of our own that draw map pictures off the GUI thread. A job
// gets the number of the worker that runs it, so that whatever a worker keeps
// for itself (its copy of the city's outlines, its sprite pictures) is never
// touched by two threads at once. Jobs wait in order of priority (lowest
// first, then in the order they came); the queue can be emptied at any time,
// while a running job always runs to its end.
//
// What a job reads must not change while it runs: jobs are handed immutable
// snapshots, never the live model.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TileWorkers {
public:
    using Job = std::function<void(int worker)>;

    // At least one worker.
    explicit TileWorkers(int count);
    // Drops the waiting jobs and waits for the running ones.
    ~TileWorkers();
    TileWorkers(const TileWorkers&) = delete;
    TileWorkers& operator=(const TileWorkers&) = delete;

    // How many threads to draw with on this machine: leave the GUI thread and
    // Qt's own fill threads a share of the cores.
    static int default_count();

    int count() const { return static_cast<int>(_threads.size()); }
    // `tag` names the job to its owner.
    void submit(double priority, std::uint64_t tag, Job job);
    // Drops the jobs not yet started whose tag, masked, is `value`, and gives their tags.
    std::vector<std::uint64_t> take_queued(std::uint64_t mask = 0, std::uint64_t value = 0);
    std::size_t queued() const;
    // Blocks until no job waits or runs.
    void wait_idle();

private:
    struct Entry {
        double priority;
        std::uint64_t order;
        std::uint64_t tag;
        Job job;
    };
    void _run(int worker);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<Entry> _queue;
    std::uint64_t _next_order = 0;
    int _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};
