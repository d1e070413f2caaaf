#pragma once

// The version feed over HTTPS: a 10-second limit for the whole transfer, no
// redirect to a less safe address, TLS checked as usual, and an answer larger
// than a small JSON file could be is cut off as a failure. An address that is
// not https is never asked: it is answered at once as a failed request.

#include <QObject>
#include <QPointer>

#include "ui/hud/version_fetcher.h"

class QNetworkAccessManager;
class QNetworkReply;

class NetworkVersionFetcher : public QObject, public VersionFetcher {
    Q_OBJECT
public:
    static constexpr int TIMEOUT_MILLISECONDS = 10000;
    static constexpr qint64 MAX_BODY_BYTES = 64 * 1024;

    explicit NetworkVersionFetcher(QObject* parent = nullptr);
    ~NetworkVersionFetcher() override;

    void fetch(const QUrl& address, Done done) override;

private:
    void _finish(QNetworkReply* reply);
    void _abort();

    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    Done _done;
};
