// The shipped help pages and icons: every topic a help button asks for has a
// page in every language, the pages are well formed, and every icon the
// screens name is a drawable SVG.
#include <gtest/gtest.h>

#include <QRectF>
#include <QString>
#include <QSvgRenderer>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_roots.h"
#include "platform/log.h"
#include "ui/help/help_book.h"
#include "ui/kit/help_button.h"

namespace {

constexpr std::string_view SCREEN_ICONS[] = {
    "build",       "stop",           "bus",      "tram",        "trolley",  "depot",   "depot_bus",
    "depot_tram",  "line",           "infra",    "wire",        "route",    "rules",   "hr",
    "ticket",      "cone",           "info",     "chart",       "trend",    "money",   "bank",
    "bars",        "check",          "cross",    "save",        "load",     "play",    "news",
    "staff",       "worker",         "wrench",   "star",        "edit",     "trash",   "upgrade",
    "gold",        "diamond",        "help",     "plus",        "minus",    "bus_add", "bus_remove",
    "trolley_add", "trolley_remove", "tram_add", "tram_remove", "to_depot", "to_line", "chart_stop",
    "worker_add",  "worker_remove",  "back",     "energy",
};

class HelpAssetsTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        _old_root = FileRoots::asset_root();
        FileRoots::set_asset_root(TEST_SOURCE_ASSET_DIR);
        set_warning_sink([this](std::string_view m) { warnings.emplace_back(m); });
        book = HelpBook::load_language(GetParam());
    }
    void TearDown() override {
        set_warning_sink(nullptr);
        FileRoots::set_asset_root(_old_root);
    }

    HelpBook book;
    std::vector<std::string> warnings;

private:
    std::filesystem::path _old_root;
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

TEST(HelpIconsTest, EveryScreenIconIsADrawable24PixelSvg) {
    for (std::string_view name : SCREEN_ICONS) {
        const std::filesystem::path file = std::filesystem::path(TEST_SOURCE_ASSET_DIR) /
                                           "ui/icons" / (std::string(name) + ".svg");
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << name;
        QSvgRenderer renderer(QString::fromStdString(file.string()));
        EXPECT_TRUE(renderer.isValid()) << name;
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24)) << name;
    }
}

}  // namespace
