// Inputs the fuzz targets of fuzz/ found faults with, kept here so that the ordinary and the
// sanitizer runs of the suite hold the fixes.

#include "listsearch/SearchExpression.h"
#include "store/ReferenceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

// An empty view without data (an importer's missing value) reached memcpy as a null pointer.
TEST(FuzzFindings, StoringAnEmptyViewWithoutDataClearsTheField) {
    ReferenceRecord record;
    std::memset(record.Title, 'x', sizeof record.Title);
    StoreField(record.Title, std::string_view{});
    EXPECT_EQ(FieldText(record.Title), "");
    EXPECT_EQ(record, ReferenceRecord{});
}

// A record with nothing in it searched with an empty text view reached memmem as a null pointer.
TEST(FuzzFindings, SearchingAnEmptyTextViewWithoutData) {
    struct Case {
        const char* query;
        SearchResult result;
    };
    const Case cases[] = {
        {"smith & ((", SearchResult::Unbalanced},
        {"smith", SearchResult::NoMatch},
        {"!smith", SearchResult::Match},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        SearchExpression expression;
        expression.Build(c.query);
        EXPECT_EQ(expression.Matches(std::string_view{}, c.query), c.result);
    }
}
