/*
 * Covers parsing and writing JSON and the readers that take one field from a record. Text goes
 * through parse_json to an optional document, and the readers then return either the field's value
 * or the caller's default, so damaged data never has to be handled as an exception. Some readers
 * also hold the result to a range, and the order matters there: the default is chosen first and
 * then held to the range as well. Tables run many odd values through the same reader.
 */
#include "platform/json_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Differs from the values the tables read successfully, so a result of -77 can only be the
// default.
constexpr std::int64_t DEF = -77;
}

TEST(JsonFields, ParseWithoutExceptions) {
    EXPECT_TRUE(parse_json(R"({"a": [1, 2.5, "x"]})").has_value());
    EXPECT_TRUE(parse_json("3").has_value());
    for (const char* bad : {"", "{", "{\"a\": }", "nul", "[1,]", "{} trailing", "\xff"})
        EXPECT_FALSE(parse_json(bad).has_value()) << bad;
}

TEST(JsonFields, ParseKeepsKeyOrder) {
    const auto doc = parse_json(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    ASSERT_TRUE(doc);
    // Keys come out in the order they were written; a container that sorts its keys would put
    // "alpha" first.
    EXPECT_EQ(dump_json(*doc), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(JsonFields, IntReaderTable) {
    struct Case {
        const char* value;
        std::int64_t want;
    };
    // Reals lose their fraction toward zero, so -2.9 gives -2 and not -3. A number outside the
    // int64 range gives the default and is not pinned to the nearest limit; text, flags and null
    // are not converted either.
    const Case cases[] = {
        {"5", 5},
        {"-5", -5},
        {"2.0", 2},
        {"2.9", 2},
        {"-2.9", -2},
        {"1e3", 1000},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", DEF},  // unsigned, one past the range
        {"1e300", DEF},
        {"-1e300", DEF},
        {"9.3e18", DEF},
        {"\"5\"", DEF},
        {"true", DEF},
        {"null", DEF},
        {"[5]", DEF},
        {"{}", DEF},
    };
    for (const auto& c : cases) {
        // The value is spliced in as JSON text, giving for example {"v": 2.0}, so the parser
        // itself decides whether it is an integer, an unsigned number or a real.
        const auto rec = parse_json(std::string("{\"v\": ") + c.value + "}");
        ASSERT_TRUE(rec) << c.value;
        EXPECT_EQ(read_int(*rec, "v", DEF), c.want) << c.value;
    }
}

TEST(JsonFields, RealReaderTable) {
    struct Case {
        // Holds a built value instead of text because JSON has no way to write infinity or NaN,
        // which the reader must also turn into the default.
        Json value;
        double want;
    };
    const Case cases[] = {
        {Json(2), 2.0},
        {Json(2.5), 2.5},
        {Json(-0.25), -0.25},
        {Json("2.5"), 9.0},
        {Json(false), 9.0},
        {Json(std::numeric_limits<double>::infinity()), 9.0},
        {Json(std::numeric_limits<double>::quiet_NaN()), 9.0},
        {Json(), 9.0},
    };
    for (const auto& c : cases) {
        Json rec = Json::object();
        rec["v"] = c.value;
        EXPECT_EQ(read_real(rec, "v", 9.0), c.want) << c.value.dump();
    }
}

TEST(JsonFields, MissingKeyAndNonRecordGiveDefaults) {
    const Json rec = {{"a", 1}};
    // An array has no keys. Asking it for one must give the default, just as a missing key does.
    const Json list = Json::array({1, 2});
    EXPECT_EQ(read_int(rec, "b", 4), 4);
    EXPECT_EQ(read_int(list, "a", 4), 4);
    EXPECT_EQ(read_real(Json(3.0), "a", 1.5), 1.5);
    EXPECT_EQ(read_text(Json(), "a", "def"), "def");
    EXPECT_EQ(read_bool(list, "a", true), true);
    EXPECT_EQ(read_record(list, "a"), nullptr);
    EXPECT_TRUE(read_records(Json("x"), "a").empty());
}

TEST(JsonFields, ClampedReaders) {
    const Json rec = {{"low", -5}, {"high", 500.0}, {"ok", 7}, {"bad", "x"}};
    EXPECT_EQ(read_int_in(rec, "low", 3, 0, 10), 0);
    EXPECT_EQ(read_int_in(rec, "high", 3, 0, 10), 10);
    EXPECT_EQ(read_int_in(rec, "ok", 3, 0, 10), 7);
    // A mistyped field takes the default 3, not the lower bound.
    EXPECT_EQ(read_int_in(rec, "bad", 3, 0, 10), 3);
    EXPECT_EQ(read_int_in(rec, "ok", 3, 10, 0), 7);  // reversed bounds still clamp
    EXPECT_DOUBLE_EQ(read_real_in(rec, "low", 0.5, 0.25, 1.6), 0.25);
    EXPECT_DOUBLE_EQ(read_real_in(rec, "high", 0.5, 0.25, 1.6), 1.6);
    EXPECT_DOUBLE_EQ(read_real_in(rec, "bad", 0.5, 0.25, 1.6), 0.5);
}

TEST(JsonFields, SavedRangeReadersHoldFiguresWhereArithmeticStaysSafe) {
    namespace R = SavedRange;
    // Parsed from text so that the two int64 limits arrive exactly as a file would hold them.
    const Json rec = parse_json(R"({"top": 9223372036854775807, "bottom": -9223372036854775808,
        "valid": 1234567, "negative": -42, "half": 0.5, "huge": 1e300, "tiny": -1e300, "text": "5"})")
                         .value();
    // One row gives the results of five readers for the same field. For "half", the whole-number
    // readers cut 0.5 to 0 while minutes and fraction keep it. For "huge", money falls back to the
    // default because 1e300 fits no int64, but minutes is a real and is held to its upper limit.
    struct Case {
        const char* key;
        std::int64_t money, count, days;
        double minutes, fraction;
    } cases[] = {
        {"top", R::MONEY, R::COUNT, R::DAYS, R::MINUTES, 1.0},
        {"bottom", -R::MONEY, 0, -R::DAYS, -R::MINUTES, 0.0},
        {"valid", 1234567, 1234567, 1234567, 1234567.0, 1.0},
        {"negative", -42, 0, -42, -42.0, 0.0},
        {"half", 0, 0, 0, 0.5, 0.5},
        // Not a whole number any int64 holds, mistyped or missing: the default,
        // itself held to the range (no negative count, no negative fraction).
        {"huge", DEF, 0, DEF, R::MINUTES, 1.0},
        {"tiny", DEF, 0, DEF, -R::MINUTES, 0.0},
        {"text", DEF, 0, DEF, -77.0, 0.0},
        {"missing", DEF, 0, DEF, -77.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_money(rec, c.key, DEF), c.money) << c.key;
        EXPECT_EQ(read_count(rec, c.key, DEF), c.count) << c.key;
        EXPECT_EQ(read_days(rec, c.key, DEF), c.days) << c.key;
        EXPECT_DOUBLE_EQ(read_minutes(rec, c.key, -77.0), c.minutes) << c.key;
        EXPECT_DOUBLE_EQ(read_fraction(rec, c.key, -77.0), c.fraction) << c.key;
    }
    // A default beyond the range is held like a saved figure.
    EXPECT_EQ(read_money(rec, "missing", std::numeric_limits<std::int64_t>::min()), -R::MONEY);
    EXPECT_EQ(read_count(rec, "missing", std::numeric_limits<std::int64_t>::max()), R::COUNT);
    // An infinite default is replaced by 0 and is not held to R::MINUTES, unlike the finite 1e300
    // above.
    EXPECT_DOUBLE_EQ(read_minutes(rec, "missing", std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(json_to_count(rec["top"]), R::COUNT);
    EXPECT_EQ(json_to_count(rec["negative"]), 0);
    // The conversion without a default reports a mistyped value as nullopt, so a caller can tell
    // it from a count of 0.
    EXPECT_EQ(json_to_count(rec["text"]), std::nullopt);
}

TEST(JsonFields, TextBoolRecordAndList) {
    const Json rec = parse_json(R"({"name": "Depot", "num": 3, "on": true, "off": 1,
                                    "sub": {"x": 1}, "items": [1, {"a": 1}, "s", {"b": 2}, null, []]})")
                         .value();
    EXPECT_EQ(read_text(rec, "name", "?"), "Depot");
    EXPECT_EQ(read_text(rec, "num", "?"), "?");
    EXPECT_TRUE(read_bool(rec, "on", false));
    EXPECT_FALSE(read_bool(rec, "off", false));  // a number is not a flag
    // ASSERT, not EXPECT, because the pointer is dereferenced on the next line.
    ASSERT_NE(read_record(rec, "sub"), nullptr);
    EXPECT_EQ(read_int(*read_record(rec, "sub"), "x", 0), 1);
    EXPECT_EQ(read_record(rec, "items"), nullptr);
    ASSERT_NE(read_list(rec, "items"), nullptr);
    EXPECT_EQ(read_list(rec, "sub"), nullptr);
    // Entries that are not records are dropped and the rest keep their order. Of the six entries
    // only {"a": 1} and {"b": 2} remain, so an index here is not the index in the saved list.
    const std::vector<Json> records = read_records(rec, "items");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(read_int(records[0], "a", 0), 1);
    EXPECT_EQ(read_int(records[1], "b", 0), 2);
    EXPECT_TRUE(read_records(rec, "sub").empty());
    EXPECT_TRUE(read_records(rec, "none").empty());
}

TEST(JsonFields, DumpCompactOrTabIndented) {
    const Json v = parse_json(R"({"gold": 30, "list": [1, 2], "name": "á"})").value();
    EXPECT_EQ(dump_json(v), R"({"gold":30,"list":[1,2],"name":"á"})");
    // The indented form uses one tab for each level and a space after the colon. The letter "á" is
    // written as it is, not as an escape.
    EXPECT_EQ(dump_json(v, true),
              "{\n\t\"gold\": 30,\n\t\"list\": [\n\t\t1,\n\t\t2\n\t],\n\t\"name\": \"á\"\n}");
    Json bad = Json::object();
    bad["name"] = std::string("bad \xff utf8");  // never throws
    EXPECT_FALSE(dump_json(bad).empty());
}

TEST(JsonFields, WholeRealsReadBackAsIntegers) {
    // Numbers written as reals (30.0) still read as whole numbers.
    const Json rec = parse_json(dump_json(Json{{"gold", 30.0}, {"big", 1e15}})).value();
    EXPECT_EQ(read_int(rec, "gold", 0), 30);
    // 1e15 is below 2^53, so a double holds it exactly and no digit is lost on the way through.
    EXPECT_EQ(read_int(rec, "big", 0), 1000000000000000);
    EXPECT_EQ(json_to_int(Json(-3.0)), -3);
    EXPECT_EQ(json_to_real(Json(4)), 4.0);
    EXPECT_FALSE(json_to_real(Json("4")).has_value());
}
