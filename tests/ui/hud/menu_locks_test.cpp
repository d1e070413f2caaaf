// The mission's menu locks: a set of build items closed by name, and the menu
// ids they close.
#include "ui/hud/menu_locks.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "ui/hud/menu_dock.h"

namespace {

// Holds the locks against the dock's real menus: the ids of all menu levels are gathered into a
// set, and each lock must name one of them, share it with no other lock and be found again from
// it. The second test then fills a lock set and reads it back by lock, by id and as a list.
const MenuLock ALL[] = {MenuLock::STOP_TRAM,   MenuLock::DEPOT_TRAM,   MenuLock::LINE_TRAM,
                        MenuLock::INFRA_TRACK, MenuLock::LINE_TROLLEY, MenuLock::INFRA_WIRE,
                        MenuLock::TRACK_MENU};

std::set<std::string_view> dock_ids() {
    std::set<std::string_view> ids;
    // A lambda cannot name itself, so it recurses through this std::function, captured by
    // reference. An item with an empty list ends the descent.
    const std::function<void(const std::vector<MenuDock::Item>&)> collect =
        [&](const std::vector<MenuDock::Item>& items) {
            for (const MenuDock::Item& item : items) {
                ids.insert(item.id);
                collect(item.items);
            }
        };
    collect(MenuDock::MENUS());
    return ids;
}

// A lock whose id the dock does not know would leave its item open.
TEST(MenuLocksTest, EveryLockClosesAnItemOfTheDockAndReadsBackFromItsId) {
    // The build stops when this list and the count differ, so the loop below cannot silently skip
    // a lock.
    static_assert(std::size(ALL) == MenuLocks::COUNT);
    const std::set<std::string_view> known = dock_ids();
    std::set<std::string_view> seen;
    for (MenuLock lock : ALL) {
        const std::string_view id = MenuLocks::id_of(lock);
        EXPECT_TRUE(known.contains(id)) << id;
        // insert() reports false for an id already in the set, which means two locks share it.
        EXPECT_TRUE(seen.insert(id).second) << id;
        EXPECT_EQ(MenuLocks::lock_of(id), lock) << id;
    }
    EXPECT_EQ(MenuLocks::id_of(MenuLock::TRACK_MENU), "track");
    // An item without a lock and an empty id both give an empty optional, not some default lock.
    EXPECT_FALSE(MenuLocks::lock_of("stop_bus").has_value());
    EXPECT_FALSE(MenuLocks::lock_of("").has_value());
}

TEST(MenuLocksTest, OnlyTheAddedLocksCloseTheirItemsAndListInLockOrder) {
    MenuLocks locks;
    EXPECT_TRUE(locks.empty());
    EXPECT_TRUE(locks.ids().empty());
    locks.add(MenuLock::INFRA_WIRE);
    locks.add(MenuLock::STOP_TRAM);
    locks.add(MenuLock::INFRA_WIRE);  // twice is once
    EXPECT_FALSE(locks.empty());
    EXPECT_TRUE(locks.has(MenuLock::STOP_TRAM));
    EXPECT_FALSE(locks.has(MenuLock::LINE_TRAM));
    EXPECT_TRUE(locks.locks("infra_wire"));
    EXPECT_FALSE(locks.locks("infra_track"));
    EXPECT_FALSE(locks.locks("no_such_item"));
    // INFRA_WIRE was added first, yet "stop_tram" leads: the list follows the lock order, not the
    // order of adding.
    EXPECT_EQ(locks.ids(), (std::vector<std::string_view>{"stop_tram", "infra_wire"}));
    EXPECT_EQ(locks, (MenuLocks{MenuLock::STOP_TRAM, MenuLock::INFRA_WIRE}));
    EXPECT_NE(locks, MenuLocks{MenuLock::STOP_TRAM});
}

}  // namespace
