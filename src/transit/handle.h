#pragma once

// Questions asked of the weak handles that the network hands out for its
// stops, lines, vehicles and depots. A handle is a `std::weak_ptr`; these
// helpers only answer "the same object?" without looking at addresses, since
// the address of an object that left the game may already belong to a new one.
// Two handles name the same object when they share its owner, and a handle to
// a removed object shares it with nothing the network still holds.

#include <memory>

namespace handle {

// Whether both handles (weak or shared, of any object type) were taken from
// the same owner. Two empty handles count as the same: neither names anything.
template <class A, class B>
bool same(const A& a, const B& b) noexcept {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Whether the handle names this very object. The object must know its own
// owner (std::enable_shared_from_this); one held by no shared pointer is
// named by no handle.
template <class H, class T>
bool names(const H& handle, const T& object) noexcept {
    const auto own = object.weak_from_this();
    return !own.expired() && same(handle, own);
}

// The handle of an object that knows its owner; empty for none.
template <class T>
auto of(T* object) noexcept {
    return object != nullptr ? object->weak_from_this() : decltype(object->weak_from_this()){};
}

}  // namespace handle
