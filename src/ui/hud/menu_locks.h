#pragma once

// The build items a running mission holds back until its vehicle kinds are
// allowed. The menu dock and the track-and-wire panel know their items by
// menu id; each lock knows the id of the item (or menu) it closes.

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

enum class MenuLock {
    STOP_TRAM,
    DEPOT_TRAM,
    LINE_TRAM,
    INFRA_TRACK,
    LINE_TROLLEY,
    INFRA_WIRE,
    TRACK_MENU,  // the whole track-and-wire menu
};

class MenuLocks {
public:
    static constexpr std::size_t COUNT = 7;

    MenuLocks() = default;
    MenuLocks(std::initializer_list<MenuLock> locks);

    void add(MenuLock lock);
    bool has(MenuLock lock) const;
    bool empty() const { return _locked.none(); }
    // Whether the item or menu with this id is closed; an id no lock names is open.
    bool locks(std::string_view id) const;
    // The ids of the closed items, in lock order.
    std::vector<std::string_view> ids() const;

    static std::string_view id_of(MenuLock lock);
    static std::optional<MenuLock> lock_of(std::string_view id);

    bool operator==(const MenuLocks&) const = default;

private:
    std::bitset<COUNT> _locked;
};
