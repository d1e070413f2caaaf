#pragma once

// The stop tool: a tap proposes a stop of the chosen kind there, confirm
// builds it and follows its construction; the tool stays for the next stop.

#include "game/tools/map_tool.h"
#include "game/tools/stop_site.h"

class StopTool final : public MapTool {
public:
    explicit StopTool(Game& game) : MapTool(game), _site(game) {}

    void deactivate() override { _site.cancel(); }
    void tap(Vec2 point) override;
    void confirm() override;
    void follow_money() override { _site.follow_money(); }
    std::optional<Mark> mark() const override { return _site.mark(); }

private:
    StopSite _site;
};
