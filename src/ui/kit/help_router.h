#pragma once

// How a help button reaches the HUD without knowing its type: the HUD joins
// as a member when it is ready and offers its open_help; a press asks the
// first member still alive. Without a member a press does nothing.

#include <functional>
#include <string>

class QObject;

class HelpRouter {
public:
    using OpenHelp = std::function<void(const std::string& topic)>;

    HelpRouter() = delete;

    // The member leaves by itself when it is destroyed.
    static void join(QObject* member, OpenHelp open_help);
    static void leave(QObject* member);
    // Calls open_help of the first live member; false when there is none.
    static bool open_help(const std::string& topic);
    static bool has_member();
};
