// The test-build link and the version feed, with a fetcher that answers by
// hand: a newer build changes the button, everything else leaves it alone, and
// only download addresses under the test-build page are ever opened.
#include "ui/hud/version_feed.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QUrlQuery>
#include <memory>
#include <optional>
#include <vector>

#include "platform/translation.h"
#include "support/hud_test_support.h"
#include "ui/hud/network_version_fetcher.h"
#include "ui/kit/ui_colors.h"

namespace {

using hud_test::HudFixture;

// Builds a HUD with chosen test-build settings and a fetcher that holds on to its callback, then
// hands it feed answers and looks at the button's text, colour and the address a click opens.
// Requests and opened addresses land in two lists in the fixture, so nothing leaves the process in
// these tests. The order is make(), then reply(), then a click, since the request goes out while
// the HUD is being set up. The last fixture tries the real fetcher against a local listener.
constexpr const char* PAGE = "https://builds.example.org/city/";

// Keeps the request and answers when the test says so.
class FakeFetcher : public VersionFetcher {
public:
    // The HUD takes ownership of the fetcher, so requests are written to a list that belongs to
    // the test and must outlive the HUD.
    explicit FakeFetcher(std::vector<QUrl>* asked) : _asked(asked) {}
    void fetch(const QUrl& address, Done done) override {
        _asked->push_back(address);
        pending = std::move(done);
    }
    // Static because the test has no pointer to the fetcher once the HUD owns it. It is therefore
    // shared between tests and has to be cleared for each new HUD.
    static inline Done pending;

private:
    std::vector<QUrl>* _asked;
};

// By default a successful answer with status 200, so a test names a status or failure only when
// that is its subject.
VersionFetcher::Reply answer(const std::string& body, int status = 200, bool ok = true) {
    return {ok, status, QByteArray::fromStdString(body)};
}

class VersionFeedTest : public HudFixture {
protected:
    Hud& make(VersionFeed::Settings settings) {
        Hud::Options options;
        options.test_build = std::move(settings);
        options.fetcher = std::make_unique<FakeFetcher>(&asked);
        // Stands in for the system's browser: a click leaves its address in the list and is
        // reported as opened.
        options.open_url = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        // Must come before the HUD is built: the request is made during set-up, and clearing
        // afterwards would throw its callback away.
        FakeFetcher::pending = nullptr;
        return make_hud(QSize(1280, 720), std::move(options));
    }
    // The running build is code 7 unless told otherwise, so a feed with 8 is newer, 7 is equal and
    // 3 is older.
    static VersionFeed::Settings on(std::int64_t code = 7, std::string name = "0.7") {
        VersionFeed::Settings s;
        s.link_enabled = true;
        s.page = PAGE;
        s.version_code = code;
        s.version_name = std::move(name);
        return s;
    }
    void reply(const VersionFetcher::Reply& r) {
        // Keeps an empty callback from being called when no request was made. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_TRUE(FakeFetcher::pending);
        FakeFetcher::pending(r);
    }
    QString button_text() const { return button("TestBuildButton")->text(); }
    QColor button_color() const { return to_qcolor(button("TestBuildButton")->look().text_idle); }

    // The HUD's fetcher and open_url hook write to these lists; the base TearDown destroys the HUD
    // before they go.
    std::vector<QUrl> asked;
    std::vector<QUrl> opened;
};

TEST_F(VersionFeedTest, TheButtonShowsTheBuildAndAsksTheFeedOnce) {
    make(on());
    EXPECT_FALSE(button("TestBuildButton")->isHidden());
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_CURRENT", "0.7"));
    ASSERT_EQ(asked.size(), 1u);
    // The query is left out here because its t value isn't fixed; it is checked on its own below,
    // against a lower bound.
    EXPECT_EQ(asked[0].toString(QUrl::RemoveQuery).toStdString(),
              std::string(PAGE) + "latest.json");
    const QString t = QUrlQuery(asked[0]).queryItemValue("t");
    EXPECT_GT(t.toLongLong(), 1'600'000'000);
    kit_test::click(button("TestBuildButton"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), PAGE);
}

TEST_F(VersionFeedTest, ANewerBuildTurnsTheButtonYellowAndLinksItsDownload) {
    make(on());
    reply(answer(
        R"({"version_code": 8, "version_name": "0.8", "apk_url": "https://builds.example.org/city/city-0.8.apk"})"));
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_NEW", "0.8"));
    EXPECT_EQ(button_color(), to_qcolor(UiColors::YELLOW));
    kit_test::click(button("TestBuildButton"));
    // The click must open the download from the feed in place of the page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), "https://builds.example.org/city/city-0.8.apk");
}

struct IgnoredCase {
    const char* name;
    VersionFetcher::Reply reply;
};

class VersionFeedIgnoredTest : public VersionFeedTest,
                               public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(VersionFeedIgnoredTest, LeavesTheButtonAsSetUp) {
    make(on());
    // Taken after set-up and before the answer, so that any change found later comes from the
    // answer. The click at the end shows that the link stayed the same too.
    const QString before = button_text();
    const QColor color = button_color();
    reply(GetParam().reply);
    EXPECT_EQ(button_text(), before);
    EXPECT_EQ(button_color(), color);
    kit_test::click(button("TestBuildButton"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), PAGE);
}

// Most answers carry a code above the running 7, so the flaw under test is the only reason to
// ignore them. 8.5 would count as newer if it were rounded or cut to 8, and 1e400 is beyond the
// range of a double. The equal and older cases are well formed and fail on the comparison alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionFeedIgnoredTest,
    ::testing::Values(IgnoredCase{"failed", answer(R"({"version_code": 9})", 0, false)},
                      IgnoredCase{"not_found", answer(R"({"version_code": 9})", 404)},
                      IgnoredCase{"not_json", answer("<html>latest</html>")},
                      IgnoredCase{"array", answer(R"([{"version_code": 9}])")},
                      IgnoredCase{"equal", answer(R"({"version_code": 7, "version_name": "0.7"})")},
                      IgnoredCase{"older", answer(R"({"version_code": 3})")},
                      IgnoredCase{"code_as_text", answer(R"({"version_code": "99"})")},
                      IgnoredCase{"code_fraction", answer(R"({"version_code": 8.5})")},
                      IgnoredCase{"code_huge", answer(R"({"version_code": 1e400})")},
                      IgnoredCase{"truncated", answer(R"({"version_code": 9, "version_na)")}),
    [](const auto& info) { return std::string(info.param.name); });

// The address is put into the JSON text as it stands, so it must already be escaped for JSON.
struct DownloadCase {
    const char* name;
    const char* apk_url;
};

class VersionFeedDownloadTest : public VersionFeedTest,
                                public ::testing::WithParamInterface<DownloadCase> {};

// A newer build is still announced, but the button keeps opening the page.
TEST_P(VersionFeedDownloadTest, AnUnacceptableDownloadKeepsThePage) {
    make(on());
    // Nothing is escaped here: the control_char case holds a backslash, u and four zeros, which
    // only the JSON parser turns into a null character.
    reply(answer(std::string(R"({"version_code": 8, "version_name": "0.8", "apk_url": ")") +
                 GetParam().apk_url + "\"}"));
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_NEW", "0.8"));
    EXPECT_EQ(button_color(), to_qcolor(UiColors::YELLOW));
    kit_test::click(button("TestBuildButton"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), PAGE);
}

// Addresses that come close to an accepted one. The dot segments begin with the page's own text
// but lead out of its folder, plainly or percent-encoded. With user_info the page's host stands
// before the @ and the real host comes after it. The query and fragment cases end in .apk and are
// still refused, as is the suffix in capitals.
INSTANTIATE_TEST_SUITE_P(
    Addresses, VersionFeedDownloadTest,
    ::testing::Values(DownloadCase{"other_host", "https://evil.example.com/city/city.apk"},
                      DownloadCase{"capital_suffix", "https://builds.example.org/city/city.APK"},
                      DownloadCase{"not_apk", "https://builds.example.org/city/city.exe"},
                      DownloadCase{"dot_segments", "https://builds.example.org/city/../../x.apk"},
                      DownloadCase{"encoded_dots", "https://builds.example.org/city/%2e%2e/x.apk"},
                      DownloadCase{"user_info", "https://builds.example.org@evil.com/city/x.apk"},
                      DownloadCase{"fragment", "https://builds.example.org/city/x.apk#y.apk"},
                      DownloadCase{"query", "https://builds.example.org/city/x.apk?y.apk"},
                      DownloadCase{"plain_http", "http://builds.example.org/city/x.apk"},
                      DownloadCase{"script", "javascript:alert(1)//.apk"},
                      DownloadCase{"control_char", "https://builds.example.org/city/x\\u0000.apk"},
                      DownloadCase{"empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The code alone decides that a build is newer; a missing name changes only what is shown.
TEST_F(VersionFeedTest, AFeedWithoutANameShowsAQuestionMark) {
    make(on());
    reply(answer(R"({"version_code": 8})"));
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_NEW", "?"));
}

TEST_F(VersionFeedTest, ANameFromTheFeedIsCutToShortPlainText) {
    make(on());
    reply(answer(
        R"({"version_code": 8, "version_name": "0.8\u0007<b>%s</b>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"})"));
    // The same name as in the feed, where the JSON escape for character 7 is written as \a here.
    // It is cleaned by the same function, so the button's text can be compared with the result.
    const std::string shown_name =
        VersionFeed::clean_name("0.8\a<b>%s</b>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The input is longer than the limit even without its control character, so the cut must give
    // exactly the limit.
    EXPECT_EQ(shown_name.size(), std::size_t(VersionFeed::MAX_NAME_LENGTH));
    EXPECT_EQ(shown_name.find('\a'), std::string::npos);
    // The name holds a %s of its own, which must come through as text when it is put into the
    // caption.
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_NEW", shown_name));
}

TEST_F(VersionFeedTest, ABuildWithoutInformationTakesAnyCodeAsNewer) {
    // With code 0 as the running build, even a feed with code 1 is ahead.
    make(on(0, "dev"));
    reply(answer(R"({"version_code": 1, "version_name": "0.1"})"));
    EXPECT_EQ(button_text().toStdString(), trf("TEST_BUILD_NEW", "0.1"));
}

// input_log is on in some cases to show that the log button depends on the link being active as
// well.
struct OffCase {
    const char* name;
    bool link_enabled;
    const char* page;
    bool input_log;
};

class VersionFeedOffTest : public VersionFeedTest, public ::testing::WithParamInterface<OffCase> {};

// Without a usable page nothing shows and nothing is asked, whatever the
// input-log setting says.
TEST_P(VersionFeedOffTest, NothingShowsAndNothingIsAsked) {
    const OffCase& c = GetParam();
    VersionFeed::Settings s = on();
    s.link_enabled = c.link_enabled;
    s.page = c.page;
    s.input_log_enabled = c.input_log;
    make(s);
    EXPECT_TRUE(button("TestBuildButton")->isHidden());
    EXPECT_TRUE(button("LogButton")->isHidden());
    EXPECT_TRUE(asked.empty());
}

// The no_slash case matters because the feed address is the page with latest.json put straight
// after it: without the slash the name would run into the folder, as in citylatest.json.
INSTANTIATE_TEST_SUITE_P(
    Settings, VersionFeedOffTest,
    ::testing::Values(OffCase{"switched_off", false, PAGE, true},
                      OffCase{"no_page", true, "", false},
                      OffCase{"not_web", true, "file:///etc/", false},
                      OffCase{"plain_http", true, "http://builds.example.org/city/", true},
                      OffCase{"no_slash", true, "https://builds.example.org/city", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionFeedTest, WithoutADisplayTheButtonShowsButNothingIsAsked) {
    VersionFeed::Settings s = on();
    // Headless holds back only the request; the link itself stays active, so the button is still
    // there.
    s.headless = true;
    make(s);
    EXPECT_FALSE(button("TestBuildButton")->isHidden());
    EXPECT_TRUE(asked.empty());
}

TEST_F(VersionFeedTest, TheLogButtonShowsOnlyWithTheInputLogSetting) {
    VersionFeed::Settings s = on();
    s.input_log_enabled = true;
    make(s);
    auto* log_button = button("LogButton");
    // isHidden() reads the widget's own flag, whereas isVisible() would also depend on its parents
    // being shown.
    ASSERT_FALSE(log_button->isHidden());
    kit_test::click(log_button);
    EXPECT_FALSE(node("InputLog")->isHidden());
    kit_test::click(log_button);
    EXPECT_TRUE(node("InputLog")->isHidden());
}

TEST(VersionFeedSettingsTest, OnlyAnHttpsPageGivesAddressesToFetchAndOpen) {
    VersionFeed::Settings s;
    s.link_enabled = true;
    s.page = PAGE;
    EXPECT_TRUE(s.link_active());
    EXPECT_EQ(s.feed_url(5).toString(QUrl::RemoveQuery).toStdString(),
              std::string(PAGE) + "latest.json");
    // The scheme in capitals is there because schemes don't depend on letter case: HTTP must be
    // refused just like http.
    for (const char* page : {"http://builds.example.org/city/", "HTTP://builds.example.org/city/",
                             "ftp://builds.example.org/city/"}) {
        SCOPED_TRACE(page);
        s.page = page;
        EXPECT_FALSE(s.link_active());
        // Empty addresses, and not merely an inactive link, so a caller that skips link_active()
        // still gets nothing to fetch or open.
        EXPECT_TRUE(s.page_url().isEmpty());
        EXPECT_TRUE(s.feed_url(5).isEmpty());
    }
}

// The real fetcher against a listener on this machine: only an https address
// ever opens a connection.
class NetworkVersionFetcherTest : public ::testing::Test {
protected:
    // With no port given the system picks a free one, so runs side by side don't collide;
    // address() asks for it afterwards.
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }

    QUrl address(const QString& scheme) const {
        return QUrl(
            QString("%1://127.0.0.1:%2/city/latest.json?t=1").arg(scheme).arg(server.serverPort()));
    }
    // Both the fetcher and the server need the event loop, so the wait runs it in slices of up to
    // 20 ms. It returns at the first connection; a false result takes the whole time given.
    bool connected_within(int milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (server.hasPendingConnections()) return true;
        }
        return false;
    }

    QTcpServer server;
    NetworkVersionFetcher fetcher;
};

TEST_F(NetworkVersionFetcherTest, AnAddressThatIsNotHttpsIsAnsweredAsAFailureUnasked) {
    for (const QUrl& refused :
         {address("http"), address("ftp"), QUrl("file:///etc/hosts"), QUrl()}) {
        SCOPED_TRACE(refused.toString().toStdString());
        std::vector<VersionFetcher::Reply> replies;
        fetcher.fetch(refused, [&](const VersionFetcher::Reply& r) { replies.push_back(r); });
        // No events have run since fetch(), so the refusal must have been delivered before that
        // call returned.
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_FALSE(replies[0].ok);
        EXPECT_EQ(replies[0].status, 0);
        EXPECT_TRUE(replies[0].body.isEmpty());
    }
    // One wait after the loop covers all four addresses, as any connection would still be pending
    // on the server.
    EXPECT_FALSE(connected_within(300));
}

TEST_F(NetworkVersionFetcherTest, AnHttpsAddressIsAsked) {
    int replies = 0;
    fetcher.fetch(address("https"), [&](const VersionFetcher::Reply&) { ++replies; });
    EXPECT_EQ(replies, 0);  // the answer comes later, from the network
    // The listener speaks no TLS, so the request can't succeed; the attempt to connect is what
    // counts. The 5 s are a limit and not a fixed delay.
    EXPECT_TRUE(connected_within(5000));
}

// The build's own settings keep the link off until a page is configured.
TEST(VersionFeedSettingsTest, TheDefaultBuildHasNoTestBuildLink) {
    const VersionFeed::Settings s = VersionFeed::Settings::from_build();
    // A build configured with a page may have an active link, so this is checked only without one.
    if (s.page.empty()) {
        EXPECT_FALSE(s.link_active());
    }
    EXPECT_TRUE(s.headless);  // the tests run on the offscreen platform
}

}  // namespace
