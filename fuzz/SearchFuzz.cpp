// A search query (the first line) over a text (the rest).

#include "FuzzSupport.h"

#include "listsearch/SearchExpression.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = Bytes(data, size);
    const std::size_t end = input.find('\n');
    const std::string_view query = input.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);

    SearchExpression expression;
    expression.Build(query);
    const SearchResult result = expression.Matches(text, query);
    FUZZ_CHECK(result == SearchResult::NoMatch || result == SearchResult::Match ||
               result == SearchResult::Unbalanced || result == SearchResult::TooComplex);
    if (expression.TooManyTerms()) {
        FUZZ_CHECK(result == SearchResult::TooComplex);
    }

    // The same through the fixed search text, cut as the Find walk cuts it.
    const std::size_t copied = std::min(text.size(), SearchExpression::SearchTextSize - 1);
    std::copy_n(text.begin(), copied, expression.SearchText.begin());
    expression.SearchText[copied] = '\0';
    (void)expression.MatchesSearchText(query);
    return 0;
}
