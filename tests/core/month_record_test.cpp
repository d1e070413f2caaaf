/*
 * Checks how MonthRecord books one month: income and expenses go into tables by category, details
 * split a category up, and the result is the income minus the expenses. Loans, boardings and
 * satisfaction samples are kept beside the money and stay out of the result. The last two tests
 * pass a record through Json, once as a complete save and once with parts of the wrong type.
 */
#include "core/month_record.h"

#include <gtest/gtest.h>

TEST(MonthRecord, FreshRecordIsEmpty) {
    MonthRecord record(2027, 3);
    EXPECT_EQ(record.result(), 0);
    // -1 stands for no samples yet, when there is nothing to divide by.
    EXPECT_EQ(record.average_satisfaction(), -1.0);
    EXPECT_EQ(record.get_amount("tickets"), 0);
    EXPECT_EQ(record.get_amount("wages"), 0);
    EXPECT_TRUE(record.get_details("wages").empty());
}

TEST(MonthRecord, AmountsComeFromTheRightSide) {
    MonthRecord record;
    record.add_income("tickets", 700);
    record.add_expense("wages", 300);
    record.add_expense("tickets_refund", 40);  // not an income category: an expense
    EXPECT_EQ(record.get_amount("tickets"), 700);
    EXPECT_EQ(record.get_amount("wages"), 300);
    EXPECT_EQ(record.get_amount("tickets_refund"), 40);
    // The expenses are 300 + 40 = 340, which leaves 360.
    EXPECT_EQ(record.result(), 700 - 340);
}

TEST(MonthRecord, DetailsAddUpUnderTheirCategory) {
    MonthRecord record;
    record.add_expense("wages", 300);
    // A detail only splits up money that is already booked, so the category total below is 300 +
    // 200 = 500 and not 800.
    record.add_detail("wages", "drivers", 300);
    record.add_expense("wages", 200);
    EXPECT_EQ(record.get_amount("wages"), 500);
    const MonthRecord::Amounts expected = {{"drivers", 300}};
    EXPECT_EQ(record.get_details("wages"), expected);
}

TEST(MonthRecord, LoanMoneyAndBoardingsLeaveTheResult) {
    MonthRecord record;
    record.add_income("passes", 90);
    record.loan_in += 1000;
    record.loan_out += 400;
    record.record_boarding(12);
    // A negative count is ignored; it does not bring the 12 down to 9.
    record.record_boarding(-3);
    EXPECT_EQ(record.result(), 90);
    EXPECT_EQ(record.passengers, 12);
}

TEST(MonthRecord, SavedAndReadBack) {
    MonthRecord record(2028, 11);
    record.add_income("tickets", 1234);
    record.add_expense("depots", 500);
    record.add_detail("depots", "tram", 200);
    record.record_boarding(77);
    record.loan_in = 5;
    record.loan_out = 6;
    // The two samples average to (0.25 + 0.75) / 2 = 0.5, so what the average is made of has to
    // survive the save as well.
    record.sample_satisfaction(0.25);
    record.sample_satisfaction(0.75);

    // Numbers come back from a save file as reals.
    const Json saved = parse_json(dump_json(record.to_dict())).value();
    auto back = MonthRecord::from_dict(saved);
    EXPECT_EQ(back->year, 2028);
    EXPECT_EQ(back->month, 11);
    EXPECT_EQ(back->income, record.income);
    EXPECT_EQ(back->expenses, record.expenses);
    EXPECT_EQ(back->get_details("depots"), record.get_details("depots"));
    EXPECT_EQ(back->passengers, 77);
    EXPECT_EQ(back->loan_in, 5);
    EXPECT_EQ(back->loan_out, 6);
    EXPECT_DOUBLE_EQ(back->average_satisfaction(), 0.5);
}

TEST(MonthRecord, MalformedPartsAreSkipped) {
    // A field of the wrong type reads as empty or 0: month is text, income is a list. Inside a
    // table the damage stays with the one bad entry, so wages keeps its 10 and its drivers detail.
    const Json saved = Json::parse(R"({"year": 2027.0, "month": "x", "income": [1, 2],
        "expenses": {"wages": 10.0, "bad": "a"}, "details": {"wages": {"drivers": 4}, "x": 3}})");
    auto record = MonthRecord::from_dict(saved);
    EXPECT_EQ(record->year, 2027);
    EXPECT_EQ(record->month, 0);
    EXPECT_TRUE(record->income.empty());
    EXPECT_EQ(record->get_amount("wages"), 10);
    EXPECT_EQ(record->get_amount("bad"), 0);
    EXPECT_EQ(record->get_details("wages").at("drivers"), 4);
    EXPECT_TRUE(record->get_details("x").empty());
}
