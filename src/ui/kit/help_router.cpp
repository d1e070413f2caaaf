/*
 * Keeps a list of objects able to open the help and passes each request to the one that joined
 * first among those still alive.
 */
#include "ui/kit/help_router.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

struct Member {
    // Turns null when the object is destroyed, so a member that never called `leave` is dropped by
    // `forget_dead`.
    QPointer<QObject> object;
    HelpRouter::OpenHelp open_help;
};

std::vector<Member>& members() {
    static std::vector<Member> list;
    return list;
}

void forget_dead() {
    std::erase_if(members(), [](const Member& m) { return m.object.isNull(); });
}

}  // namespace

void HelpRouter::join(QObject* member, OpenHelp open_help) {
    if (member == nullptr) return;
    // Joining again replaces the old entry and moves the member to the end of the line.
    leave(member);
    members().push_back({QPointer<QObject>(member), std::move(open_help)});
}

void HelpRouter::leave(QObject* member) {
    std::erase_if(members(), [member](const Member& m) { return m.object == member; });
    forget_dead();
}

bool HelpRouter::has_member() {
    forget_dead();
    return !members().empty();
}

bool HelpRouter::open_help(const std::string& topic) {
    forget_dead();
    if (members().empty()) return false;
    // A copy: the call may make the member leave.
    const OpenHelp call = members().front().open_help;
    if (!call) return false;
    call(topic);
    return true;
}
