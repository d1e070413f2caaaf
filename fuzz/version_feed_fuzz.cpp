// The version feed's answer, as any server on the way could write it: read
// by the test-build button of a build with the link on, which then shows the
// offered version and opens what its link holds.
//
// What must hold: the browser is only ever handed the test-build page or an
// ".apk" file under it, and the version shown is short text without control
// characters.

#include <QApplication>
#include <QEvent>
#include <QString>
#include <cstdlib>
#include <memory>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "platform/file_roots.h"
#include "ui/hud/version_feed.h"
#include "ui/kit/kit_button.h"

namespace {

constexpr const char* PAGE = "https://builds.example.org/quelmora/";

VersionFeed::Settings settings(std::int64_t own_code) {
    VersionFeed::Settings s;
    s.link_enabled = true;
    s.page = PAGE;
    s.headless = true;  // no request of its own: the fuzzer is the answer
    s.version_code = own_code;
    s.version_name = "0.1.0";
    return s;
}

bool under_page(const QUrl& url) {
    const QString text = url.toString(QUrl::FullyEncoded);
    return text == PAGE || (text.startsWith(PAGE) && text.endsWith(".apk"));
}

void check_name(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (text.size() > VersionFeed::MAX_NAME_LENGTH) std::abort();
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    FileRoots::set_asset_root(FUZZ_GAME_ASSETS);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VersionFetcher::Reply reply;
    reply.ok = true;
    reply.status = 200;
    reply.body = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    for (const std::int64_t own_code : {std::int64_t{0}, std::int64_t{100}}) {
        const auto offer = VersionFeed::read_answer(reply, own_code, settings(own_code).page_url());
        if (offer) {
            check_name(offer->version_name);
            if (!offer->download.isEmpty() && !under_page(offer->download)) std::abort();
        }
        QUrl opened;
        VersionFeed feed(settings(own_code), nullptr, [&opened](const QUrl& url) {
            opened = url;
            return true;
        });
        KitButton button;
        if (!feed.start(&button)) std::abort();
        feed.on_answer(reply);
        feed.open_link();
        if (!under_page(opened)) std::abort();
    }
    // Showing the button queues window events that only an event loop hands
    // out; left queued they pile up input after input, and every input would
    // look to the leak check like one that keeps memory.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
