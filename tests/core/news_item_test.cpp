// A news item as the save writes and reads it: the same keys in the same order
// whether posted or loaded, and a tampered entry read without harm.
#include "core/news_item.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TEST(NewsItemTest, WritesEveryKeyInTheSavedOrder) {
    NewsItem item;
    item.minutes = 1500.25;
    item.title = "NEWS_BANK_PROMO_TITLE";
    item.body = "NEWS_BANK_PROMO_BODY";
    item.args = {"Kaven Savings", "3.7%", 24, 0.5};
    item.tone = NewsTone::GOOD;
    item.title_args = {"Kaven Savings"};
    EXPECT_EQ(
        dump_json(item.to_json()),
        R"({"minutes":1500.25,"title":"NEWS_BANK_PROMO_TITLE","body":"NEWS_BANK_PROMO_BODY",)"
        R"("args":["Kaven Savings","3.7%",24,0.5],"tone":"good","title_args":["Kaven Savings"]})");
    EXPECT_EQ(NewsItem::from_json(item.to_json()), item);
    // A producer's item without arguments still writes both lists.
    EXPECT_EQ(dump_json(NewsItem{}.to_json()),
              R"({"minutes":0.0,"title":"","body":"","args":[],"tone":"info","title_args":[]})");
}

TEST(NewsItemTest, ToneIdsReadBackAndAnythingElseIsInfo) {
    for (NewsTone tone : {NewsTone::INFO, NewsTone::GOOD, NewsTone::BAD})
        EXPECT_EQ(news_tone_of(news_tone_id(tone)), tone);
    EXPECT_EQ(news_tone_id(NewsTone::BAD), "bad");
    for (const char* id : {"", "Good", "weird", "bad "})
        EXPECT_EQ(news_tone_of(id), NewsTone::INFO);
}

TEST(NewsItemTest, ATamperedEntryReadsWithDefaults) {
    const Json entry = Json::parse(R"({"minutes": "soon", "title": 5, "body": "B",
        "args": [{"a": 1}, null, true, -7, 18446744073709551615, 2.5, "<b>x</b>"],
        "tone": 42, "title_args": "not a list"})");
    const NewsItem item = NewsItem::from_json(entry);
    EXPECT_EQ(item.minutes, 0.0);
    EXPECT_EQ(item.title, "");
    EXPECT_EQ(item.body, "B");
    EXPECT_EQ(item.tone, NewsTone::INFO);
    EXPECT_TRUE(item.title_args.empty());
    // Numbers stay numbers, text stays text, and anything else is its JSON text.
    const std::vector<TextArg> expected = {
        std::string(R"({"a":1})"),
        std::string("null"),
        std::string("true"),
        -7,
        std::numeric_limits<std::int64_t>::max(),  // held to the whole-number range
        2.5,
        std::string("<b>x</b>")};
    EXPECT_EQ(item.args, expected);
}

TEST(NewsItemTest, FarOffMinutesAreHeldToTheSavedRange) {
    EXPECT_EQ(NewsItem::from_json(Json{{"minutes", 1e300}}).minutes, SavedRange::MINUTES);
    EXPECT_EQ(NewsItem::from_json(Json{{"minutes", -1e300}}).minutes, -SavedRange::MINUTES);
    EXPECT_EQ(NewsItem::from_json(Json("not a record")), NewsItem{});
}

}  // namespace
