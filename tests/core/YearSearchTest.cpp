/*
 * Runs FindYear over texts and expected offsets: the first four-digit year starting with 19 or 20
 * wins, so "Cell 2005 1999" gives 5, and npos means nothing was found.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/YearSearch.h"

TEST(YearSearchTest, FindsTheFirstYearOfEitherCentury) {
    struct Case {
        const char* text;
        std::size_t position;
    };
    const Case cases[] = {
        {"J Physiol 2021 Oct;45(3):123-9", 10},
        {"J Clin Res 1990;12(3):345-350", 11},
        {"Cell 2005 1999", 5},
        {"Vol 19, 20x; 1987", 13},
        {"Issue 19a", 6}, // no four-digit year: the first "19" as before
        {"no year here", std::string::npos},
        {"", std::string::npos},
        {"201", std::string::npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindYear(c.text), c.position) << c.text;
    }
}
