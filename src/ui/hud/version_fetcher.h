#pragma once

// How the HUD asks the version feed: one GET, answered once on the main loop.
// The game uses the network; tests hand in a fetcher that answers by hand.

#include <QByteArray>
#include <QUrl>
#include <functional>

class VersionFetcher {
public:
    struct Reply {
        bool ok = false;  // false: no connection, time-out, refused or any other failure
        int status = 0;   // the HTTP status of an answer that arrived
        QByteArray body;
    };
    using Done = std::function<void(const Reply&)>;

    virtual ~VersionFetcher() = default;
    // A new request abandons the one still running. `done` is never called
    // after the fetcher is destroyed.
    virtual void fetch(const QUrl& address, Done done) = 0;
};
