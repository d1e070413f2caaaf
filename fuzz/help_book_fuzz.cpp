// The help pages: the input is a language's page folder (pages separated by
// form feeds, written as 01.md, 02.md, ...), read into a book as the help
// window reads it, every chapter rendered into markup and then into the rich
// text the window shows. The game's icons and pictures are there to be named.
//
// What must hold: every anchor leads to a chapter of the book, every section
// of a chapter has its anchor, a rendered heading's paragraph lies inside its
// chapter, and page text never becomes markup of its own.

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "platform/file_io.h"
#include "platform/file_roots.h"
#include "ui/help/help_book.h"
#include "ui/kit/bbcode.h"

namespace {

constexpr std::string_view LANGUAGE = "fz";
constexpr char PAGE_BREAK = '\f';
constexpr std::size_t MAX_PAGES = 8;

fuzz::ScratchFolder& assets() {
    static fuzz::ScratchFolder scratch("help_book_fuzz");
    return scratch;
}

std::filesystem::path page_folder() { return assets().path() / "help" / std::string(LANGUAGE); }

// The book reads icons and pictures from beside its pages.
void link_game_assets() {
    const std::filesystem::path game(FUZZ_GAME_ASSETS);
    std::filesystem::create_directories(page_folder());
    std::filesystem::create_directory_symlink(game / "ui", assets().path() / "ui");
    std::filesystem::create_directory_symlink(game / "help" / "images",
                                              assets().path() / "help" / "images");
}

void write_pages(std::string_view input) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(page_folder(), ignored))
        std::filesystem::remove(entry.path(), ignored);
    for (std::size_t page = 1; page <= MAX_PAGES; ++page) {
        const std::size_t end = page == MAX_PAGES ? std::string_view::npos : input.find(PAGE_BREAK);
        const std::string name = (page < 10 ? "0" : "") + std::to_string(page) + ".md";
        if (!write_file_atomic(page_folder() / name, std::string(input.substr(0, end))))
            std::abort();
        if (end == std::string_view::npos) return;
        input.remove_prefix(end + 1);
    }
}

void check_anchors(const HelpBook& book) {
    const int chapters = static_cast<int>(book.chapters.size());
    for (const auto& [id, chapter] : book.anchors) {
        if (chapter < 0 || chapter >= chapters || book.titles.count(id) == 0) std::abort();
    }
    for (const HelpBook::Chapter& chapter : book.chapters) {
        if (!book.has_anchor(chapter.id)) std::abort();
        for (const HelpBook::Section& section : chapter.sections) {
            if (!book.has_anchor(section.id)) std::abort();
        }
    }
    if (chapters > 0 && book.chapter_of(book.first_anchor()) < 0) std::abort();
}

// Every "[" of page text is escaped, so each one left in the markup opens a
// tag the renderer wrote itself.
void check_tags(std::string_view bbcode) {
    static const std::set<std::string_view> written = {
        "b",       "/b",        "i",          "/i",    "url", "/url", "color",
        "/color",  "font_size", "/font_size", "ul",    "/ul", "ol",   "/ol",
        "table",   "/table",    "cell",       "/cell", "img", "/img", "center",
        "/center", "indent",    "/indent",    "lb"};
    for (std::size_t open = bbcode.find('['); open != std::string_view::npos;
         open = bbcode.find('[', open + 1)) {
        const std::size_t close = bbcode.find(']', open);
        if (close == std::string_view::npos) std::abort();
        const std::string_view tag = bbcode.substr(open + 1, close - open - 1);
        if (written.count(tag.substr(0, tag.find_first_of("= "))) == 0) std::abort();
    }
}

void check_rendered(const HelpBook::Rendered& rendered) {
    check_tags(rendered.bbcode);
    const int paragraphs =
        1 + static_cast<int>(std::count(rendered.bbcode.begin(), rendered.bbcode.end(), '\n'));
    for (const auto& [id, paragraph] : rendered.paragraphs) {
        if (paragraph < 0 || paragraph >= paragraphs) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::refuse_committed_corpus(*argc, *argv);
    fuzz::quiet_warnings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    link_game_assets();
    FileRoots::set_asset_root(assets().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write_pages(fuzz::text_of(data, size));
    const HelpBook book = HelpBook::load_language(LANGUAGE);
    check_anchors(book);
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        const HelpBook::Rendered rendered = book.render(static_cast<int>(i));
        check_rendered(rendered);
        (void)HelpBook::to_html(rendered);
        (void)Bbcode::to_html(rendered.bbcode);
    }
    return 0;
}
