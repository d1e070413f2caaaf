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
//
// Pictures the workers drew are let go by a worker too (dispose): the GUI
// thread freeing a large block a worker allocated waits for that worker's
// allocator, and a worker that is descheduled meanwhile stalls a frame.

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
    struct Request {
        double priority;
        std::uint64_t tag;
        Job job;
    };
    // Many jobs in one hand-over: a frame that asks for a screenful of
    // pictures takes the queue's lock and wakes the workers once.
    void submit_all(std::vector<Request> requests);
    // The same if the queue is free at once (a worker may hold it, and a
    // worker may be descheduled while it does): else `requests` stay as they
    // are, to be handed over later, and the answer is false.
    bool try_submit_all(std::vector<Request>& requests);
    // Drops the jobs not yet started whose tag, masked, is `value`, and gives their tags.
    std::vector<std::uint64_t> take_queued(std::uint64_t mask = 0, std::uint64_t value = 0);
    std::size_t queued() const;
    // Hands over whatever `garbage` holds, to be destroyed by a worker before
    // its next job; it is never run, and take_queued never gives it back.
    void dispose(Job garbage);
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
    std::vector<Job> _garbage;
    std::uint64_t _next_order = 0;
    int _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};
