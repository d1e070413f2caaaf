/*
 * Keeps a set of menu locks as bits, one per MenuLock value, and translates between locks and menu
 * ids through a single table.
 */
#include "ui/hud/menu_locks.h"

#include <array>

namespace {

// In MenuLock order.
constexpr std::array<std::string_view, MenuLocks::COUNT> IDS = {
    "stop_tram", "depot_tram", "line_tram", "infra_track", "line_trolley", "infra_wire", "track"};

std::size_t index_of(MenuLock lock) { return static_cast<std::size_t>(lock); }

}  // namespace

MenuLocks::MenuLocks(std::initializer_list<MenuLock> locks) {
    for (MenuLock lock : locks) add(lock);
}

void MenuLocks::add(MenuLock lock) { _locked.set(index_of(lock)); }

bool MenuLocks::has(MenuLock lock) const { return _locked.test(index_of(lock)); }

bool MenuLocks::locks(std::string_view id) const {
    const std::optional<MenuLock> lock = lock_of(id);
    // An unknown id gives no lock and therefore false.
    return lock && has(*lock);
}

std::vector<std::string_view> MenuLocks::ids() const {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < COUNT; ++i) {
        if (_locked.test(i)) out.push_back(IDS[i]);
    }
    return out;
}

std::string_view MenuLocks::id_of(MenuLock lock) { return IDS.at(index_of(lock)); }

std::optional<MenuLock> MenuLocks::lock_of(std::string_view id) {
    for (std::size_t i = 0; i < COUNT; ++i) {
        if (IDS[i] == id) return static_cast<MenuLock>(i);
    }
    return std::nullopt;
}
