// The rich texts of the sheets and windows: any text the player or a save can
// put into an info label (a station or line name, a translated line with its
// values), turned into captions and values, into Qt rich text, and shown in
// a real label; and the bracket-tag markup itself, written by the game's
// screens, as its converter reads it.
//
// What must hold: plain text never becomes markup, whatever brackets, tags
// or HTML it carries; and every tag the converter opens it also closes.

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/file_roots.h"
#include "ui/kit/bbcode.h"
#include "ui/kit/info_label.h"

namespace {

constexpr std::string_view DIV_OPEN = "<div style=\"white-space:pre-wrap;\">";
constexpr std::string_view DIV_CLOSE = "</div>";

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

void check_balanced(std::string_view html) {
    for (const auto& [open, close] : {std::pair{"<span ", "</span>"}, std::pair{"<b>", "</b>"},
                                      std::pair{"<i>", "</i>"}, std::pair{"<a ", "</a>"}}) {
        if (count(html, open) != count(html, close)) std::abort();
    }
}

InfoLabel& label() {
    static InfoLabel shown;
    return shown;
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
    const std::string_view text = fuzz::text_of(data, size);

    // Escaped text shows exactly as written: not one tag survives.
    const std::string plain = Bbcode::to_html(Bbcode::escape(text));
    if (plain != std::string(DIV_OPEN) + Bbcode::html_escape(text) + std::string(DIV_CLOSE))
        std::abort();

    const std::string markup = InfoLabel::to_bbcode(text);
    const std::string html = Bbcode::to_html(markup);
    check_balanced(html);
    check_balanced(Bbcode::to_html(text));

    label().set_info(std::string(text));
    if (label().info() != text) std::abort();
    (void)label().sizeHint();
    return 0;
}
