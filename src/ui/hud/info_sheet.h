#pragma once

// One sheet of the information panel: what it shows of one object of the
// world and the controls that act on it. A sheet keeps its object weakly and
// asks the network whether it is still there before every use, so a sold
// vehicle or a demolished depot closes the panel instead of being read.
// Presses leave as the HUD's command signals; the game controller acts and
// shows the sheet again.

#include <string>

class Depot;
class GameState;
class Hud;
class SheetFrame;
class TransitLine;
class TransitNetwork;

struct SheetContext {
    Hud& hud;
    GameState& state;
    TransitNetwork* network = nullptr;
};

class InfoSheet {
public:
    explicit InfoSheet(SheetContext context) : _context(context) {}
    virtual ~InfoSheet() = default;
    InfoSheet(const InfoSheet&) = delete;
    InfoSheet& operator=(const InfoSheet&) = delete;

    // Whether the object is still part of the game.
    virtual bool alive() const = 0;
    virtual void build(SheetFrame& frame) = 0;
    // Rewrites texts and enabled states; false when the sheet must be built
    // again because its form changed (an upgrade began or ended).
    virtual bool refresh(SheetFrame& frame) = 0;
    virtual std::string help_topic() const = 0;
    // The line or depot shown, so that their side windows may stay open.
    virtual const TransitLine* shown_line() const { return nullptr; }
    virtual const Depot* shown_depot() const { return nullptr; }

protected:
    Hud& hud() const { return _context.hud; }
    GameState& state() const { return _context.state; }
    TransitNetwork* network() const { return _context.network; }

private:
    SheetContext _context;
};
