// The shipped help pages and pictures: every topic a help button asks for
// has a page in every language, the pages are well formed, and the pictures
// they show are there. The icons are checked with the whole icon set
// (icon_set_test.cpp).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_roots.h"
#include "platform/log.h"
#include "support/scoped_file_roots.h"
#include "ui/help/help_book.h"
#include "ui/kit/help_button.h"

namespace {

// The picture names a page's picture lines ask for, in page order.
std::vector<std::string> pictures_of(const HelpBook& book) {
    static const std::regex PICTURE(R"(^!\[.*\]\(([a-z0-9_-]+)\)\s*$)");
    std::vector<std::string> names;
    for (const HelpBook::Chapter& chapter : book.chapters) {
        for (const std::string& line : chapter.lines) {
            std::smatch match;
            if (std::regex_match(line, match, PICTURE)) names.push_back(match[1]);
        }
    }
    return names;
}

class HelpAssetsTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        roots.set_asset_root(TEST_SOURCE_ASSET_DIR);
        set_warning_sink([this](std::string_view m) { warnings.emplace_back(m); });
        book = HelpBook::load_language(GetParam());
    }
    void TearDown() override { set_warning_sink(nullptr); }

    const test_support::ScopedFileRoots roots;
    HelpBook book;
    std::vector<std::string> warnings;
};

TEST_P(HelpAssetsTest, PagesReadWithoutErrorsAndDefineEveryTopic) {
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_FALSE(book.chapters.empty());
    EXPECT_EQ(book.first_anchor(), "start") << "an unknown topic opens the introduction";
    for (std::string_view topic : HelpButton::TOPICS) {
        if (topic.empty()) continue;
        EXPECT_TRUE(book.has_anchor(topic)) << topic;
    }
}

TEST_P(HelpAssetsTest, SectionsBelongToTheirChapterAndChaptersHaveNoDot) {
    for (const HelpBook::Chapter& chapter : book.chapters) {
        EXPECT_EQ(chapter.id.find('.'), std::string::npos) << chapter.id;
        for (const HelpBook::Section& section : chapter.sections) {
            EXPECT_TRUE(section.id.starts_with(chapter.id + ".")) << section.id;
        }
    }
}

// Links, icons and pictures as rendered: a link to a missing id, an icon left
// as ":name:" text or a picture without a file would all show as mistakes.
TEST_P(HelpAssetsTest, EveryLinkIconAndPictureResolves) {
    for (std::size_t i = 0; i < book.chapters.size(); ++i) {
        const std::string bbcode = book.render(static_cast<int>(i)).bbcode;
        for (std::size_t at = bbcode.find("[url=#"); at != std::string::npos;
             at = bbcode.find("[url=#", at + 1)) {
            const std::size_t end = bbcode.find(']', at);
            const std::string id = bbcode.substr(at + 6, end - at - 6);
            EXPECT_TRUE(book.has_anchor(id)) << book.chapters[i].id << " links to " << id;
        }
        EXPECT_EQ(bbcode.find("[img width=780][/img]"), std::string::npos) << book.chapters[i].id;
        for (const std::string& line : book.chapters[i].lines) {
            std::size_t colon = line.find(':');
            while (colon != std::string::npos) {
                std::size_t end = colon + 1;
                while (end < line.size() && HelpBook::is_icon_name(line.substr(end, 1))) ++end;
                if (end > colon + 1 && end < line.size() && line[end] == ':') {
                    const std::string name = line.substr(colon + 1, end - colon - 1);
                    EXPECT_TRUE(std::filesystem::is_regular_file(
                        FileRoots::asset("ui/icons/" + name + ".svg")))
                        << book.chapters[i].id << ": " << name;
                    colon = line.find(':', end + 1);
                } else {
                    colon = line.find(':', colon + 1);
                }
            }
        }
    }
}

TEST_P(HelpAssetsTest, BothLanguagesHaveTheSameAnchors) {
    const HelpBook other = HelpBook::load_language(GetParam() == "hu" ? "en" : "hu");
    std::set<std::string> mine;
    std::set<std::string> theirs;
    for (const auto& entry : book.anchors) mine.insert(entry.first);
    for (const auto& entry : other.anchors) theirs.insert(entry.first);
    EXPECT_EQ(mine, theirs);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpAssetsTest, ::testing::Values("hu", "en"),
                         [](const auto& info) { return info.param; });

// Pictures show the screens with their texts, so each language has its own
// and none falls back to the other's; each is drawn one to one.
TEST_P(HelpAssetsTest, EveryPictureAPageShowsIsItsLanguagesOwnAtFullSize) {
    const std::vector<std::string> names = pictures_of(book);
    EXPECT_FALSE(names.empty()) << "the pages show no pictures";
    for (const std::string& name : names) {
        const std::string path = book.image_path(name);
        ASSERT_FALSE(path.empty()) << "no picture " << name;
        EXPECT_TRUE(path.ends_with(name + "_" + GetParam() + ".png")) << path;
        const QImage picture(QString::fromStdString(path));
        ASSERT_FALSE(picture.isNull()) << path;
        EXPECT_LE(picture.width(), HelpBook::MAX_IMAGE_WIDTH) << path;
        EXPECT_EQ(HelpBook::image_width(path), picture.width()) << path;
    }
}

// A picture no page shows is dead weight in the game's assets.
TEST(HelpPicturesTest, EveryShippedPictureIsShownByAPageOfItsLanguage) {
    const test_support::ScopedFileRoots roots;
    roots.set_asset_root(TEST_SOURCE_ASSET_DIR);
    std::set<std::string> shown;
    for (std::string_view language : HelpBook::LANGUAGES) {
        for (const std::string& name : pictures_of(HelpBook::load_language(language)))
            shown.insert(name + "_" + std::string(language) + ".png");
    }
    const std::filesystem::path folder =
        std::filesystem::path(TEST_SOURCE_ASSET_DIR) / HelpBook::IMAGE_FOLDER;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(shown.count(entry.path().filename().string()))
            << entry.path().filename().string() << " is shown by no page";
    }
}

}  // namespace
