/*
 * Fetches one address at a time and hands the outcome to a callback. A new fetch() or destruction
 * drops the running request, and its callback is then never called.
 */
#include "ui/hud/network_version_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkVersionFetcher::NetworkVersionFetcher(QObject* parent) : QObject(parent) {
    _manager = new QNetworkAccessManager(this);
}

NetworkVersionFetcher::~NetworkVersionFetcher() { _abort(); }

void NetworkVersionFetcher::_abort() {
    // Callback and reply are cleared and the signals disconnected before abort(), because abort()
    // emits finished() at once and would otherwise run _finish() for a dropped request.
    _done = nullptr;
    if (_reply == nullptr) return;
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkVersionFetcher::fetch(const QUrl& address, Done done) {
    _abort();
    // A plain address would hand the feed, and the download it names, to
    // anyone on the way; the player sees the same as with no network at all.
    if (!address.isValid() || address.scheme() != "https") {
        if (done) done(Reply{});
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(TIMEOUT_MILLISECONDS);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    _done = std::move(done);
    QNetworkReply* reply = _manager->get(request);
    _reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        // Aborting ends in finished() with an error, so _finish() reports a failure.
        if (received > MAX_BODY_BYTES) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { _finish(reply); });
}

void NetworkVersionFetcher::_finish(QNetworkReply* reply) {
    if (reply != _reply) return;
    _reply = nullptr;
    Reply answer;
    answer.ok = reply->error() == QNetworkReply::NoError;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Reads one byte past the limit so that an oversized body shows: 65537 bytes fail, 65536 pass.
    if (answer.ok) answer.body = reply->read(MAX_BODY_BYTES + 1);
    if (answer.body.size() > MAX_BODY_BYTES) answer.ok = false;
    reply->deleteLater();
    // The callback is moved out first, because it may call fetch() again, which resets _done.
    Done done = std::move(_done);
    _done = nullptr;
    if (done) done(answer);
}
