#pragma once

// Synchronous signals with scoped connections.
//
// Long-lived services (game state, profile, banking) outlive the screens that
// listen to them, so every listener holds a Connection that cuts the link when
// the listener goes away. The slots live in a shared control block: a
// Connection only keeps a weak reference to it, so disconnecting after the
// Signal has died is harmless, and an emit keeps the block alive for its own
// duration, so a slot may even destroy the object that owns the Signal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The part of a signal's slot list a Connection needs, independent of the
// argument types.
class SignalControlBase {
public:
    virtual ~SignalControlBase() = default;
    virtual void disconnect(std::uint64_t id) = 0;
    virtual bool is_connected(std::uint64_t id) const = 0;
};

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<SignalControlBase> control, std::uint64_t id)
        : _control(std::move(control)), _id(id) {}
    Connection(Connection&& other) noexcept
        : _control(std::move(other._control)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            _control = std::move(other._control);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto control = _control.lock()) control->disconnect(_id);
        _control.reset();
        _id = 0;
    }
    bool connected() const {
        auto control = _control.lock();
        return control && control->is_connected(_id);
    }

private:
    std::weak_ptr<SignalControlBase> _control;
    std::uint64_t _id = 0;
};

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() : _control(std::make_shared<Control>()) {}
    // Listeners belong to one object: a copy starts with none, and assigning
    // from another signal keeps this signal's own listeners.
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&& other) noexcept
        : _control(std::exchange(other._control, std::make_shared<Control>())) {}
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) {
            _control->disconnect_all();
            _control = std::exchange(other._control, std::make_shared<Control>());
        }
        return *this;
    }
    ~Signal() { _control->disconnect_all(); }

    [[nodiscard]] Connection connect(Slot fn) {
        std::uint64_t id = _control->add(std::move(fn));
        if (id == 0) return Connection();
        return Connection(std::weak_ptr<SignalControlBase>(_control), id);
    }

    // For services that outlive every listener.
    void connect_forever(Slot fn) { _control->add(std::move(fn)); }

    void emit(const Args&... args) {
        // Hold the block: a slot may destroy this Signal's owner.
        std::shared_ptr<Control> control = _control;
        control->emit(args...);
    }

    std::size_t listener_count() const { return _control->live_count(); }

private:
    struct Entry {
        std::uint64_t id = 0;
        bool alive = true;
        Slot fn;
    };

    class Control final : public SignalControlBase {
    public:
        std::uint64_t add(Slot fn) {
            if (!fn) return 0;
            auto entry = std::make_shared<Entry>();
            entry->id = ++_next_id;
            entry->fn = std::move(fn);
            _entries.push_back(entry);
            return entry->id;
        }

        void disconnect(std::uint64_t id) override {
            for (std::size_t i = 0; i < _entries.size(); ++i) {
                if (_entries[i]->id != id) continue;
                _entries[i]->alive = false;
                if (_emit_depth == 0)
                    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }

        bool is_connected(std::uint64_t id) const override {
            if (id == 0) return false;
            for (const auto& entry : _entries)
                if (entry->id == id) return entry->alive;
            return false;
        }

        void disconnect_all() {
            for (auto& entry : _entries) entry->alive = false;
            if (_emit_depth == 0) _entries.clear();
        }

        std::size_t live_count() const {
            std::size_t n = 0;
            for (const auto& entry : _entries)
                if (entry->alive) ++n;
            return n;
        }

        void emit(const Args&... args) {
            // Slots connected during this emit sit past `count` and wait for the next one.
            const std::size_t count = _entries.size();
            ++_emit_depth;
            struct DepthGuard {
                Control& c;
                ~DepthGuard() {
                    if (--c._emit_depth == 0) c.compact();
                }
            } guard{*this};
            for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
                // A local owner keeps the slot's function alive while it runs,
                // even if it disconnects itself.
                std::shared_ptr<Entry> entry = _entries[i];
                if (entry->alive) entry->fn(args...);
            }
        }

    private:
        void compact() {
            std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
        }

        std::vector<std::shared_ptr<Entry>> _entries;
        std::uint64_t _next_id = 0;
        int _emit_depth = 0;
    };

    std::shared_ptr<Control> _control;
};
