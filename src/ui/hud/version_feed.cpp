/*
 * Shows a button that opens the test-build page and asks the feed once whether a newer build
 * exists. Settings checks the page address first, and nothing is shown or fetched unless it
 * passes. A reply is read into an offer, which can change the button's text and, if its download
 * address passes its own checks, the address that the button opens. Failures along the way leave
 * the button pointing at the page.
 */
#include "ui/hud/version_feed.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QUrlQuery>

#include "core/build_info.h"
#include "platform/json_fields.h"
#include "platform/translation.h"
#include "ui/hud/hud_look.h"
#include "ui/kit/kit_button.h"
#include "ui/kit/ui_colors.h"

namespace {

// The page and everything fetched or opened from it travel over TLS only: a
// plain address would let anyone on the way rewrite the feed and its download.
bool is_secure_scheme(const QString& scheme) { return scheme == "https"; }

// Compares whole segments, so "/a/../b" is caught while a name like "a..b" is not.
bool has_dot_segment(const QString& path) {
    const QStringList parts = path.split('/');
    for (const QString& part : parts) {
        if (part == "." || part == "..") return true;
    }
    return false;
}

bool has_unsafe_characters(const std::string& text) {
    // The unsigned type matters: with a signed char, the bytes of non-ASCII text would be negative
    // and count as control characters.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '\\') return true;
    }
    return false;
}

}  // namespace

VersionFeed::Settings VersionFeed::Settings::from_build() {
    Settings s;
    s.link_enabled = BuildInfo::TEST_BUILD_LINK_ENABLED;
    s.page = std::string(BuildInfo::TEST_BUILD_PAGE);
    s.input_log_enabled = BuildInfo::INPUT_LOG_ENABLED;
    const QString platform = QGuiApplication::platformName();
    // These platform plugins draw no window, so start() skips the request under them.
    s.headless = platform == "offscreen" || platform == "minimal";
    s.version_code = BuildInfo::version_code();
    s.version_name = BuildInfo::version_name();
    return s;
}

QUrl VersionFeed::Settings::page_url() const {
    // The closing slash is required because the feed's file name is appended directly and
    // downloads are matched by prefix. Without it, a page at "/app" would also match
    // "/apple/x.apk".
    if (page.empty() || page.back() != '/' || has_unsafe_characters(page)) return {};
    const QUrl url(QString::fromStdString(page), QUrl::StrictMode);
    if (!url.isValid() || !is_secure_scheme(url.scheme()) || url.host().isEmpty()) return {};
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return {};
    return url;
}

bool VersionFeed::Settings::link_active() const {
    return BuildInfo::link_enabled(link_enabled, page) && !page_url().isEmpty();
}

QUrl VersionFeed::Settings::feed_url(std::int64_t unix_seconds) const {
    if (page_url().isEmpty()) return {};
    QUrl url(QString::fromStdString(page + "latest.json"), QUrl::StrictMode);
    QUrlQuery query;
    // The time changes the address from one second to the next, so a cached copy of an earlier
    // answer does not match.
    query.addQueryItem("t", QString::number(unix_seconds));
    url.setQuery(query);
    return url;
}

VersionFeed::VersionFeed(Settings settings, std::unique_ptr<VersionFetcher> fetcher,
                         OpenUrl open_url, QObject* parent)
    : QObject(parent),
      _settings(std::move(settings)),
      _fetcher(std::move(fetcher)),
      _open_url(std::move(open_url)) {
    if (!_open_url) _open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The button starts out on the page itself; this stays empty when the page is refused.
    _link = _settings.page_url();
}

VersionFeed::~VersionFeed() = default;

// The button is shown and wired before the request goes out, so it works while the answer is
// pending and if none comes. True means that the button is on show, not that a feed was asked.
bool VersionFeed::start(KitButton* button) {
    if (!_settings.link_active() || button == nullptr) return false;
    _button = button;
    _button->setText(QString::fromStdString(trf("TEST_BUILD_CURRENT", _settings.version_name)));
    _button->show();
    connect(_button, &KitButton::clicked, this, &VersionFeed::open_link);
    if (_settings.headless || _fetcher == nullptr) return true;
    // The answer may arrive after this object is destroyed; the guarded pointer is null by then
    // and the reply is dropped.
    QPointer<VersionFeed> self(this);
    _fetcher->fetch(_settings.feed_url(QDateTime::currentSecsSinceEpoch()),
                    [self](const VersionFetcher::Reply& reply) {
                        if (self) self->on_answer(reply);
                    });
    return true;
}

void VersionFeed::open_link() {
    // The address is the page or a download checked against it, never
    // anything the feed wrote unchecked.
    if (!_link.isEmpty() && is_secure_scheme(_link.scheme())) _open_url(_link);
}

void VersionFeed::on_answer(const VersionFetcher::Reply& reply) {
    const std::optional<Offer> offer =
        read_answer(reply, _settings.version_code, _settings.page_url());
    // The button is also missing when an answer is handed in before start().
    if (!offer || _button == nullptr) return;
    // Without an accepted download the button still announces the new build, but goes on opening
    // the page.
    if (!offer->download.isEmpty()) _link = offer->download;
    _button->setText(QString::fromStdString(trf("TEST_BUILD_NEW", offer->version_name)));
    HudLook::set_button_text_color(_button, UiColors::YELLOW);
}

std::optional<VersionFeed::Offer> VersionFeed::read_answer(const VersionFetcher::Reply& reply,
                                                           std::int64_t own_code,
                                                           const QUrl& page) {
    if (!reply.ok || reply.status != 200) return std::nullopt;
    const std::optional<Json> answer = parse_json(
        std::string_view(reply.body.constData(), static_cast<std::size_t>(reply.body.size())));
    if (!answer || !answer->is_object()) return std::nullopt;
    // A version code that is missing, not a whole number or not convertible becomes 0, which a
    // build with a code of zero or more never takes as newer.
    const auto code_field = answer->find("version_code");
    const std::int64_t code = (code_field != answer->end() && code_field->is_number_integer())
                                  ? json_to_int(*code_field).value_or(0)
                                  : 0;
    // With an own code of 41, an answer of 41 offers nothing and 42 does.
    if (code <= own_code) return std::nullopt;
    Offer offer;
    const auto name_field = answer->find("version_name");
    offer.version_name = (name_field != answer->end() && name_field->is_string())
                             ? clean_name(name_field->get<std::string>())
                             : "?";
    const std::string apk = read_text(*answer, "apk_url", "");
    // A refused address does not cancel the offer; its download just stays empty.
    if (acceptable_download(apk, page))
        offer.download = QUrl(QString::fromStdString(apk), QUrl::StrictMode);
    return offer;
}

// Tests the raw text first and the parsed address second, since a matching prefix alone proves too
// little: "/builds/../x.apk" begins with "/builds/" and yet leads out of it. An empty page refuses
// everything.
bool VersionFeed::acceptable_download(const std::string& address, const QUrl& page) {
    if (page.isEmpty() || address.empty() || has_unsafe_characters(address)) return false;
    const std::string page_text = page.toString(QUrl::FullyEncoded).toStdString();
    if (address.rfind(page_text, 0) != 0) return false;
    if (address.size() < 4 || address.compare(address.size() - 4, 4, ".apk") != 0) return false;
    if (address.find('%') != std::string::npos) return false;  // no encoded dots or slashes
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != page.scheme() || url.host() != page.host() ||
        url.port() != page.port()) {
        return false;
    }
    // The suffix test looks at the whole text, so a query ending in ".apk" would pass it and has
    // to be refused here.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    const QString path = url.path(QUrl::FullyEncoded);
    // The path must be longer than the page's own, so that it names something below the page.
    return !has_dot_segment(path) && path.startsWith(page.path(QUrl::FullyEncoded)) &&
           path.size() > page.path(QUrl::FullyEncoded).size();
}

// Drops control and format characters, such as line breaks and marks that reverse the text
// direction, without putting a space in their place. The cut to MAX_NAME_LENGTH comes before the
// trim, so outer spaces count towards the limit and the result can be shorter, or even empty.
std::string VersionFeed::clean_name(const std::string& name) {
    QString text = QString::fromStdString(name);
    QString kept;
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) continue;
        kept.append(c);
    }
    if (kept.size() > MAX_NAME_LENGTH) kept = kept.left(MAX_NAME_LENGTH);
    return kept.trimmed().toStdString();
}
