#pragma once

// The test-build link: a button that opens the test-build page in the
// browser, and one look at the version feed that may turn it into a link to a
// newer build. The feed is outside input: only a JSON object is read, the
// version code must be a whole number, the name is cut to plain short text,
// and a download address is taken only when it lies under the test-build page.

#include <QObject>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/hud/version_fetcher.h"

class KitButton;

class VersionFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int MAX_NAME_LENGTH = 32;

    struct Settings {
        bool link_enabled = false;
        std::string page;  // ends with "/"
        bool input_log_enabled = false;
        bool headless = false;
        std::int64_t version_code = 0;
        std::string version_name = "dev";

        // The build's own settings and version, and whether this run has a display.
        static Settings from_build();
        // The page as an address the browser may open, always https; empty
        // when it is none.
        QUrl page_url() const;
        // The link is on only with a page the browser may open: a page that is
        // not https leaves it off, with no request and no button.
        bool link_active() const;
        // The feed beside the page, with a query that keeps caches from
        // answering; empty without a page the browser may open.
        QUrl feed_url(std::int64_t unix_seconds) const;
    };

    // What a newer build's answer offers.
    struct Offer {
        std::string version_name;
        QUrl download;  // empty: keep opening the page
    };

    using OpenUrl = std::function<bool(const QUrl&)>;

    // Without `open_url` the system's browser opens the address.
    VersionFeed(Settings settings, std::unique_ptr<VersionFetcher> fetcher, OpenUrl open_url = {},
                QObject* parent = nullptr);
    ~VersionFeed() override;

    // Shows and wires the button and asks the feed once (not in a run
    // without a display). False when the link is off: nothing is shown.
    bool start(KitButton* button);
    // Hands the current address to the browser.
    void open_link();
    const QUrl& link() const { return _link; }
    const Settings& settings() const { return _settings; }

    void on_answer(const VersionFetcher::Reply& reply);

    // The offer of an answer that names a newer build than `own_code`; none
    // for a failure, a bad status, a body that is no JSON object, or an equal
    // or older code.
    static std::optional<Offer> read_answer(const VersionFetcher::Reply& reply,
                                            std::int64_t own_code, const QUrl& page);
    // A download address is accepted only as an ".apk" file under the page:
    // same scheme, host and port, no user, query or fragment, no dot segments.
    static bool acceptable_download(const std::string& address, const QUrl& page);
    static std::string clean_name(const std::string& name);

private:
    Settings _settings;
    std::unique_ptr<VersionFetcher> _fetcher;
    OpenUrl _open_url;
    KitButton* _button = nullptr;
    QUrl _link;
};
