/*
 * Holds the costs, parents and open heap of one search at a time. begin must come first, as it
 * sizes the slots and makes earlier entries stale. Costs and heap are separate: set_cost queues
 * nothing, and a direction may sit in the heap more than once.
 */
#include "roads/route_search.h"

void RouteSearch::begin(std::size_t direction_count) {
    if (_slots.size() < direction_count) _slots.resize(direction_count);
    ++_generation;
    if (_generation == 0) {
        // The counter wrapped: old slots could pass for fresh ones.
        for (Slot& slot : _slots) slot.generation = 0;
        // Starts at 1 because cleared slots hold 0 and must not look current.
        _generation = 1;
    }
    _heap.clear();
}

void RouteSearch::set_cost(int dir, double cost, int parent) {
    Slot& slot = _slots[static_cast<std::size_t>(dir)];
    slot.cost = cost;
    slot.parent = parent;
    slot.generation = _generation;
    slot.settled = false;
}

bool RouteSearch::is_settled(int dir) const {
    const Slot& slot = _slots[static_cast<std::size_t>(dir)];
    // The generation is compared too, since a settled flag may be left from an earlier search.
    return slot.generation == _generation && slot.settled;
}

void RouteSearch::heap_push(double priority, int dir) {
    _heap.push_back({priority, dir});
    std::size_t i = _heap.size() - 1;
    while (i > 0) {
        const std::size_t up = (i - 1) / 2;
        if (!(_heap[up].priority > _heap[i].priority)) break;
        std::swap(_heap[up], _heap[i]);
        i = up;
    }
}

RouteHeapEntry RouteSearch::heap_pop() {
    const RouteHeapEntry top = _heap.front();
    // With a single entry this changes nothing; the heap then empties and the loop ends at its
    // first test.
    _heap.front() = _heap.back();
    _heap.pop_back();
    const std::size_t n = _heap.size();
    std::size_t i = 0;
    while (true) {
        const std::size_t left = 2 * i + 1;
        if (left >= n) break;
        const std::size_t right = left + 1;
        std::size_t child = left;
        if (right < n && _heap[right].priority < _heap[left].priority) child = right;
        if (!(_heap[child].priority < _heap[i].priority)) break;
        std::swap(_heap[child], _heap[i]);
        i = child;
    }
    return top;
}
