// Counts the windows put before a noun: a small company has one bus, one
// mechanic at a depot, one passenger in a quiet month or one diamond left,
// and the English texts must read right for it as for any other count.
#include <gtest/gtest.h>

#include <string>

#include "platform/translation.h"
#include "support/scoped_language.h"

namespace {

TEST(CountedTexts, EnglishReadsRightForACountOfOne) {
    const test_support::ScopedLanguage language{test_support::shipped_table("en")};
    struct Case {
        std::string text;
        const char* wrong;
    };
    const Case cases[] = {
        {trf("STAFF_FLEET", 1, 1, 0, 0, 0), "1 vehicles"},
        {trf("HR_DEPOT_ROW", "North garage", 1), "1 mechanics"},
        {trf("TICKET_LAST_MONTH", 1, "350 Ft", "0 Ft"), "1 passengers"},
        {trf("SHOP_BALANCE", 1, 1), "1 diamonds"},
        {trf("EXCHANGE_WALLET", 1, 1), "1 diamonds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.find(c.wrong), std::string::npos) << c.text;
        EXPECT_NE(c.text.find('1'), std::string::npos) << "the count is still shown: " << c.text;
    }
}

}  // namespace
