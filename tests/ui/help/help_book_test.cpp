// The help pages' markup: how pages are read into chapters and anchors, and
// how one chapter becomes rich text.
#include "ui/help/help_book.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextDocument>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_roots.h"
#include "platform/log.h"
#include "platform/support/temp_dir.h"
#include "platform/translation.h"
#include "support/scoped_file_roots.h"
#include "support/scoped_language.h"

namespace {

// Gives each test an empty asset folder of its own, into which it writes just the pages, icons and
// pictures it needs. Warnings logged meanwhile are collected, so a test can compare them or
// require that there were none.
class HelpBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // From here on the help book looks for pages, icons and pictures under the temporary
        // folder instead of the shipped assets.
        roots.set_asset_root(_dir.path());
        set_warning_sink([this](std::string_view m) { warnings.emplace_back(m); });
    }
    // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed; a later warning would otherwise write into a dead object.
    void TearDown() override { set_warning_sink(nullptr); }

    void write(const std::string& relative, const std::string& text) {
        const auto file = _dir.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps line ends and a leading byte order mark exactly as the test wrote
        // them. The unnamed stream is closed at the end of the statement, so the file is complete
        // before a book is loaded.
        std::ofstream(file, std::ios::binary) << text;
    }
    void page(const std::string& name, const std::string& text, const std::string& lang = "hu") {
        write("help/" + lang + "/" + name, text);
    }
    void icon(const std::string& name) {
        // An empty drawing will do, since the tests only use the icon's path.
        write("ui/icons/" + name + ".svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"/>");
    }
    // Saves a real image, in the format its extension names, because the width is read back from
    // the file. Returns the full path, as the rendered text contains it.
    std::string picture(const std::string& file, int width) {
        const auto path = _dir.path() / "help/images" / file;
        std::filesystem::create_directories(path.parent_path());
        QImage(width, 10, QImage::Format_RGB32).save(QString::fromStdString(path.string()));
        return path.string();
    }
    std::string root() const { return _dir.path().string(); }

    // The rendered chapter of one page, without its heading's paragraph.
    std::string body(const std::string& lines) {
        // Rewrites the same page on every call, so a test can try many texts in turn. The chapter
        // heading is needed because text ahead of the first chapter is dropped.
        page("01.md", "# Chapter {#ch}\n" + lines);
        const std::string all = HelpBook::load_language("hu").render(0).bbcode;
        // The heading is the first paragraph, so what follows the first line break is the body.
        // Without a line break there is no body and the result is empty.
        const std::size_t first = all.find('\n');
        return first == std::string::npos ? std::string() : all.substr(first + 1);
    }

    std::vector<std::string> warnings;

private:
    const test_support::ScopedFileRoots roots;
    TempDir _dir;
};

std::vector<std::string> chapter_ids(const HelpBook& book) {
    std::vector<std::string> ids;
    for (const auto& chapter : book.chapters) ids.push_back(chapter.id);
    return ids;
}

// Names are compared character by character, not as numbers: "10_x.md" comes before "2_y.md", and
// before "10_xa.md" because "." sorts ahead of "a". A file that does not open with a chapter
// heading adds its lines to the chapter before it, and files without the .md ending are not read.
TEST_F(HelpBookTest, PagesAreReadInPlainNameOrderAndFilesContinueTheLastChapter) {
    page("2_y.md", "# Y {#y}\n");
    page("10_x.md", "# X {#x}\nfirst\n");
    page("10_xa.md", "continued\n## Later {#x.later}\n");
    page("01_start.md", "# Start {#start}\n");
    page("notes.txt", "# Not a page {#txt}\n");
    const HelpBook book = HelpBook::load_language("hu");

    EXPECT_EQ(chapter_ids(book), (std::vector<std::string>{"start", "x", "y"}));
    // Lines are kept as written, headings included. The line break that ends a file leaves an
    // empty line, which separates "first" from "continued" when the two files are joined.
    EXPECT_EQ(book.chapters[1].lines,
              (std::vector<std::string>{"# X {#x}", "first", "", "continued", "## Later {#x.later}",
                                        ""}));
    EXPECT_EQ(book.chapter_of("x.later"), 1);
    EXPECT_EQ(book.chapter_id_of("x.later"), "x");
    EXPECT_EQ(book.titles.at("x.later"), "Later");
    EXPECT_FALSE(book.has_anchor("txt"));
    EXPECT_EQ(book.first_anchor(), "start");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(HelpBookTest, MalformedHeadingsAreLoggedAndHandled) {
    page("01.md", "intro dropped\n## Early {#early}\n# One {#one}\n# Two {#one}\nafter\n");
    const HelpBook book = HelpBook::load_language("hu");

    // The text before the first chapter is dropped without a warning. The early section and the
    // repeated id are each reported once, in page order.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Súgó: alfejezet fejezet előtt: early",
                                                  "Súgó: kétszer szereplő azonosító: one"}));
    EXPECT_FALSE(book.has_anchor("early"));
    ASSERT_EQ(book.chapters.size(), 2u);
    EXPECT_EQ(book.chapters[0].lines, (std::vector<std::string>{"# One {#one}"}));
    // For a repeated id the later heading wins, in both the chapter index and the title, though
    // both chapters stay in the book.
    EXPECT_EQ(book.chapter_of("one"), 1);
    EXPECT_EQ(book.titles.at("one"), "Two");
}

TEST_F(HelpBookTest, OnlyWellFormedHeadingsInTheFirstColumnDefineAnchors) {
    struct Case {
        std::string line;
        std::string id;  // "" when the line is no heading
        std::string title;
        int level;
    };
    // An anchor needs two or three "#" in the first column, then a space or tab, a title, and an
    // id in lower case with nothing but spaces after it. The level is the number of "#" signs.
    // Where the id is empty, title and level are not compared.
    const std::vector<Case> cases = {
        {"## Plain {#ch.plain}", "ch.plain", "Plain", 2},
        {"### Spaces around   {#ch.deep-1_x}   ", "ch.deep-1_x", "Spaces around", 3},
        {"##\tTab title {#ch.tab}", "ch.tab", "Tab title", 2},
        {"#### Four {#ch.four}", "", "", 0},
        {"## No anchor", "", "", 0},
        {"  ## Indented {#ch.indented}", "", "", 0},
        {"##Tight {#ch.tight}", "", "", 0},
        {"## Upper {#Ch.Upper}", "", "", 0},
        {"## Trailing {#ch.trailing} text", "", "", 0},
        {"## {#ch.notitle}", "", "", 0},
    };
    for (const Case& c : cases) {
        page("01.md", "# Chapter {#ch}\n" + c.line + "\n");
        const HelpBook book = HelpBook::load_language("hu");
        ASSERT_EQ(book.chapters.size(), 1u) << c.line;
        if (c.id.empty()) {
            // The one anchor left is that of the chapter itself.
            EXPECT_EQ(book.anchors.size(), 1u) << c.line;
            EXPECT_TRUE(book.chapters[0].sections.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(book.chapters[0].sections.size(), 1u) << c.line;
        EXPECT_EQ(book.chapters[0].sections[0].id, c.id);
        EXPECT_EQ(book.chapters[0].sections[0].title, c.title);
        EXPECT_EQ(book.chapters[0].sections[0].level, c.level);
    }
}

TEST_F(HelpBookTest, HeadingsRenderByLevelAndNonHeadingsStayText) {
    // The opening bracket in page text becomes [lb], so it cannot be read as a tag. The "&" stays
    // as it is, because escaping for HTML comes later, in to_html.
    EXPECT_EQ(body("## Two & [x] {#ch.two}\n### Three {#ch.three}"),
              "[font_size=23][color=ffc72c][b]Two & [lb]x][/b][/color][/font_size]\n"
              "[font_size=19][b]Three[/b][/font_size]");
    EXPECT_EQ(body("#### Four {#ch.four}"), "#### Four {#ch.four}");
    EXPECT_EQ(body("## No anchor"), "## No anchor");
    // Drawn as a heading although it defines no anchor.
    EXPECT_EQ(body("   ## Indented {#ch.indented}"),
              "[font_size=23][color=ffc72c][b]Indented[/b][/color][/font_size]");
}

TEST_F(HelpBookTest, ListsAreNumberedFromOneAndEndAtOtherLines) {
    // The numbers in the page are dropped and the list counts from one, so "3." is shown as 1.
    EXPECT_EQ(body("3. three\n4. four\n5.  five"), "[ol type=1]three\nfour\nfive[/ol]");
    EXPECT_EQ(body("1. one\n- dot\n* star"), "[ol type=1]one[/ol]\n[ul]dot\nstar[/ul]");
    // A blank line ends the list without adding a paragraph, so two lists follow each other.
    EXPECT_EQ(body("- a\n\n- b"), "[ul]a[/ul]\n[ul]b[/ul]");
    EXPECT_EQ(body("- a\ntext\n1.no item"), "[ul]a[/ul]\ntext\n1.no item");
    // A bullet item is tested before italics.
    EXPECT_EQ(body("* item*"), "[ul]item*[/ul]");
}

TEST_F(HelpBookTest, TablesDropSeparatorsPadShortRowsAndCutLongOnes) {
    const std::string cell = "[cell padding=4,3,14,3]";
    // The first row sets the number of columns, here two, and its cells are bold. The separator
    // row is left out, the tram row gains an empty cell, and "c" is cut from the last row. The
    // whole table stays on one line of output.
    EXPECT_EQ(body("| Name | Cost |\n|:---|---:|\n| bus | **120** |\n| tram |\n|a|b|c|\nafter"),
              "[table=2]" + cell + "[b]Name[/b][/cell]" + cell + "[b]Cost[/b][/cell]" + cell +
                  "bus[/cell]" + cell + "[b]120[/b][/cell]" + cell + "tram[/cell]" + cell +
                  "[/cell]" + cell + "a[/cell]" + cell + "b[/cell][/table]\nafter");
    EXPECT_EQ(body("|---|\nx"), "\nx");  // only a separator: an empty paragraph
}

TEST_F(HelpBookTest, InlineMarkup) {
    // Only this icon exists, so ":nothing:" has to remain plain text.
    icon("bus");
    const std::string bus = "[img width=22 height=22]" +
                            (std::filesystem::path(root()) / "ui/icons/bus.svg").string() +
                            "[/img]";
    const std::string link = "[url=#money][color=8ec5ff]";
    // A star opens or closes italics only at the edge of a word: in "*a*b* c" the second star is
    // followed by a letter, so the third one closes. Accented letters count as letters too, though
    // they take several bytes. In ":nothing:bus:" the middle colon is used up by the failed name
    // and cannot open ":bus:". A link must point to "#" and a lower-case id, and its text takes no
    // italics.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"**one** and **two**", "[b]one[/b] and [b]two[/b]"},
        {"an *italic* word", "an [i]italic[/i] word"},
        {"(*end*)", "([i]end[/i])"},
        {"*a*b* c", "[i]a*b[/i] c"},
        {"2*3*4", "2*3*4"},
        {"*word*y", "*word*y"},
        {"x*word*", "x*word*"},
        {"ő*szó*", "ő*szó*"},
        {"*szó*ő", "*szó*ő"},
        {"a * b * c", "a * b * c"},
        {"*open only", "*open only"},
        {"**[paid](#money)**", "[b]" + link + "paid[/color][/url][/b]"},
        // A link's text runs to the first "]", other brackets included.
        {"[a *b* [c](#money)", link + "a *b* [lb]c[/color][/url]"},
        {"[*x* y](#money)", link + "*x* y[/color][/url]"},
        {"[plain] [x](http://a) [y](#Bad)", "[lb]plain] [lb]x](http://a) [lb]y](#Bad)"},
        {"[b]not bold[/b]", "[lb]b]not bold[lb]/b]"},
        {":bus: and :nothing:", bus + " and :nothing:"},
        {":nothing:bus:", ":nothing:bus:"},
        {"*:bus:*", "[i]" + bus + "[/i]"},
        {":Bus: :: :bus", ":Bus: :: :bus"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(body(text), expected) << text;
}

TEST_F(HelpBookTest, TipsAndPictures) {
    const std::string wide = picture("wide.png", 1200);
    const std::string small = picture("small.png", 400);
    EXPECT_EQ(body(">  a **tip**"), "[indent][color=a8d8ff]a [b]tip[/b][/color][/indent]");
    // The 1200 pixel picture is drawn at the 780 limit, while the 400 pixel one below keeps its
    // size. A caption becomes a paragraph of its own, with inline markup; an empty caption adds
    // none.
    EXPECT_EQ(
        body("![The *map*](wide)"),
        "[center][img width=780]" + wide +
            "[/img][/center]\n"
            "[center][font_size=14][color=9aa5b8]The [i]map[/i][/color][/font_size][/center]");
    EXPECT_EQ(body("![](small)"), "[center][img width=400]" + small + "[/img][/center]");
    // A missing picture leaves an empty image tag at full width and still shows its caption. The
    // test of the shipped pages searches for exactly this tag.
    EXPECT_EQ(body("![gone](missing)"),
              "[center][img width=780][/img][/center]\n"
              "[center][font_size=14][color=9aa5b8]gone[/color][/font_size][/center]");
    EXPECT_EQ(body("![a](b](small)"),
              "[center][img width=400]" + small +
                  "[/img][/center]\n"
                  "[center][font_size=14][color=9aa5b8]a](b[/color][/font_size][/center]")
        << "the caption runs to the last bracket that leaves a name";
    // A name with dots or slashes, or text after the closing bracket, makes the line ordinary
    // text.
    EXPECT_EQ(body("![x](../x)"), "![lb]x](../x)");
    EXPECT_EQ(body("![x](small) tail"), "![lb]x](small) tail");
}

TEST_F(HelpBookTest, PicturesFallBackByLanguageThenExtension) {
    struct Case {
        std::vector<std::string> files;
        std::string expected;
    };
    // The language is settled before the extension: the book's own language first, then "hu", then
    // the name without a suffix, and within each of them .jpg before .png. So "pic_en.png" beats
    // "pic_hu.jpg", but loses to "pic_en.jpg". A picture in some other language is not used.
    const std::vector<Case> cases = {
        {{"pic_en.png", "pic_hu.jpg", "pic.jpg"}, "pic_en.png"},
        {{"pic_en.png", "pic_en.jpg"}, "pic_en.jpg"},
        {{"pic_hu.png", "pic.jpg"}, "pic_hu.png"},
        {{"pic.png", "pic_de.jpg"}, "pic.png"},
        {{"pic_de.jpg"}, ""},
    };
    // Finding a picture depends on the language alone, so no pages are loaded.
    HelpBook book;
    book.language = "en";
    for (const Case& c : cases) {
        // Files left from the previous case could satisfy this one, so the folder is emptied
        // first.
        std::filesystem::remove_all(std::filesystem::path(root()) / "help/images");
        for (const std::string& file : c.files) picture(file, 20);
        const std::string expected =
            c.expected.empty()
                ? ""
                : (std::filesystem::path(root()) / "help/images" / c.expected).string();
        EXPECT_EQ(book.image_path("pic"), expected) << c.expected;
    }
    EXPECT_EQ(book.image_path("../pic"), "");
}

TEST_F(HelpBookTest, PictureWidthsAreCapped) {
    write("help/images/broken.png", "not a picture");
    // 780 is both the upper limit and the answer when the width cannot be read, as with an empty
    // path, a damaged file or a missing one.
    EXPECT_EQ(HelpBook::image_width(picture("a.png", 1200)), 780);
    EXPECT_EQ(HelpBook::image_width(picture("b.png", 400)), 400);
    EXPECT_EQ(HelpBook::image_width(""), 780);
    EXPECT_EQ(HelpBook::image_width(root() + "/help/images/broken.png"), 780);
    EXPECT_EQ(HelpBook::image_width(root() + "/help/images/none.png"), 780);
}

TEST_F(HelpBookTest, HeadingsKnowTheirParagraphs) {
    page("01.md",
         "# Chapter {#ch}\n\nOne line.\n\n- a\n- b\n- c\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n"
         "## Section {#ch.sec}\n");
    const HelpBook::Rendered rendered = HelpBook::load_language("hu").render(0);
    // Paragraphs count from 0 by line breaks in the rendered text. The chapter is 0, the sentence
    // 1, the three list items 2 to 4, the table 5 and the section 6; blank lines add nothing. A
    // heading's number can be used to jump to it only while both counts agree.
    EXPECT_EQ(rendered.paragraphs, (std::map<std::string, int>{{"ch", 0}, {"ch.sec", 6}}));
    // The section is the last paragraph, so the number of line breaks equals its index.
    EXPECT_EQ(std::count(rendered.bbcode.begin(), rendered.bbcode.end(), '\n'), 6);
}

TEST_F(HelpBookTest, HtmlShowsPageTextLiterallyAndNamesEveryHeading) {
    page("01.md",
         "# Chapter {#ch}\n<b>bold?</b> & \"q\" [url=#x]no[/url]\n- one\n- two\n"
         "## Section {#ch.sec}\n| h |\n| c |\n");
    const HelpBook::Rendered rendered = HelpBook::load_language("hu").render(0);
    const std::string html = HelpBook::to_html(rendered);
    // Parsing the HTML again shows what a reader would see: tags typed into a page come out as
    // plain characters instead of taking effect.
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(html));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains("<b>bold?</b> & \"q\" [url=#x]no[/url]")) << text.toStdString();
    EXPECT_EQ(html.find("<b>bold?"), std::string::npos);
    // Each heading carries a named anchor under its id, which a link to that id can target.
    EXPECT_NE(html.find("<a name=\"ch\">"), std::string::npos);
    EXPECT_NE(html.find("<a name=\"ch.sec\">"), std::string::npos);
    EXPECT_NE(html.find("<ul><li>one</li><li>two</li></ul>"), std::string::npos) << html;
    EXPECT_NE(html.find("<table"), std::string::npos);
}

TEST_F(HelpBookTest, MissingFolderBomAndLanguageChoice) {
    // No page has been written yet, so these loads find nothing and give a book without chapters,
    // whose first anchor is empty.
    EXPECT_TRUE(HelpBook::load_language("de").chapters.empty());
    EXPECT_EQ(HelpBook::load_language("de").first_anchor(), "");
    EXPECT_TRUE(HelpBook::load_language("../hu").chapters.empty());

    // The byte order mark must be removed, or the "#" would not stand in the first column and the
    // chapter would be lost. The carriage return must go too, or the line below would not equal
    // "text".
    page("01.md", "\xEF\xBB\xBF# Magyar {#hu}\r\ntext\r\n");
    page("01.md", "# English {#en}\n", "en");
    const HelpBook hu = HelpBook::load_language("hu");
    EXPECT_EQ(chapter_ids(hu), std::vector<std::string>{"hu"});
    EXPECT_EQ(hu.chapters[0].lines[1], "text");

    const test_support::ScopedLanguage language;
    // The language comes from the first part of the locale name, so "en_GB" selects the English
    // pages. A language without help pages, such as German, falls back to Hungarian.
    language.table().set_locale_name("en_GB");
    EXPECT_EQ(HelpBook::current().language, "en");
    language.table().set_locale_name("de_DE");
    EXPECT_EQ(HelpBook::current().language, "hu");
    EXPECT_EQ(chapter_ids(HelpBook::current()), std::vector<std::string>{"hu"});
}

}  // namespace
