/*
 * Collects tapped stops as an ordered list of weak handles and makes a line of them on confirm.
 * Each change goes through _hand_over, which gives the network the stops and the HUD their count.
 * Both, like confirm, work from pending(), which leaves out stops that are gone.
 */
#include "game/tools/line_tool.h"

#include <algorithm>

#include "game/game.h"
#include "platform/translation.h"

std::vector<Stop*> LineTool::pending() const {
    std::vector<Stop*> list;
    for (const auto& weak : _pending) {
        // The lock ends with each pass, so the raw pointers are for immediate use and must not be
        // stored.
        if (const std::shared_ptr<Stop> stop = weak.lock()) list.push_back(stop.get());
    }
    return list;
}

void LineTool::deactivate() {
    _pending.clear();
    // The network gets an empty list as well, so it does not keep the picked stops.
    _game.network().set_pending_stops({}, _game.line_type());
}

std::string LineTool::_no_route_key() const {
    return _game.line_type() == VehicleType::BUS ? "MSG_NO_ROUTE" : "MSG_NO_ROUTE_INFRA";
}

void LineTool::_hand_over() {
    const std::vector<Stop*> list = pending();
    _game.network().set_pending_stops(list, _game.line_type());
    _game.hud().show_pending_line_count(static_cast<std::int64_t>(list.size()));
}

void LineTool::tap(Vec2 point) {
    TransitNetwork& net = _game.network();
    Stop* stop = net.find_stop_at(point, _game.pick(Game::STOP_PICK_DISTANCE));
    if (stop == nullptr) {
        _game.toast(::tr("MSG_TAP_STOP"));
        return;
    }
    // The same stop is the same owner, not just the same address.
    const std::shared_ptr<Stop> handle = net.shared_stop(stop);
    const auto picked =
        std::find_if(_pending.begin(), _pending.end(), [&handle](const std::weak_ptr<Stop>& weak) {
            // Neither owner ordering before the other means the same owner. This works for expired
            // entries too, so a new stop at a reused address is not mistaken for an old pick.
            return !weak.owner_before(handle) && !handle.owner_before(weak);
        });
    // Tested before the kind check, so a picked stop can be taken out whatever the line type.
    if (picked != _pending.end()) {
        _pending.erase(picked);
        _hand_over();
        _game.toast(::tr("MSG_STOP_LEFT_NEW_LINE"));
        return;
    }
    if (stop->kind != TransitTypes::stop_kind(_game.line_type())) {
        _game.toast(::tr("MSG_WRONG_STOP_KIND"));
        return;
    }
    _pending.push_back(net.shared_stop(stop));
    _hand_over();
    const std::vector<Stop*> list = pending();
    // The stop stays picked when no route is found; a single stop has no route to test.
    if (list.size() >= 2 && net.route_preview(list, _game.line_type()).empty())
        _game.toast(::tr(_no_route_key()));
}

void LineTool::confirm() {
    const std::vector<Stop*> list = pending();
    if (list.size() < 2) {
        _game.toast(::tr("MSG_LINE_NEEDS_TWO"));
        return;
    }
    TransitLine* line = _game.network().create_line(list, _game.line_type());
    if (line == nullptr) {
        _game.toast(::tr(_no_route_key()));
        return;
    }
    const std::shared_ptr<TransitLine> made = _game.network().shared_line(line);
    _game.set_tool(Tool::BROWSE);
    _game.select(Selection::of_line(made));
    _game.toast(trf("MSG_LINE_CREATED", made->display_name()));
}
