#pragma once

// Wires the management windows' requests to the player's commands. The
// windows live in the HUD and know nothing of the controller; once the host
// has made them, it connects each window found under the HUD to the commands
// and keeps the answer's connections as long as the controller lives. A
// window that is missing simply gets no connections, and one whose requests
// are not connected does nothing when pressed.

#include <vector>

#include "platform/signal.h"

class PlayerCommands;
class QWidget;

[[nodiscard]] std::vector<Connection> connect_window_requests(QWidget& hud_root,
                                                              PlayerCommands& commands);
