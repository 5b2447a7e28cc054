#include "listsearch/SearchExpression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* Name(SearchResult result) {
    switch (result) {
    case SearchResult::NoMatch:
        return "NoMatch";
    case SearchResult::Match:
        return "Match";
    case SearchResult::Unbalanced:
        return "Unbalanced";
    case SearchResult::TooComplex:
        return "TooComplex";
    }
    return "?";
}

SearchResult Evaluated(const std::string& query, const std::string& text) {
    SearchExpression expression;
    expression.Build(query);
    return expression.Matches(text, query);
}

std::vector<std::string> Entries(const std::string& query) {
    SearchExpression expression;
    expression.Build(query);
    std::vector<std::string> entries;
    for (int i = 0; i <= expression.LastTerm(); ++i)
        entries.emplace_back(expression.Term(static_cast<std::size_t>(i)).View());
    return entries;
}

// " ( ( ... a ) ) ...": the lone blanks between the parentheses make no entries, so only the
// operator stack fills up.
std::string Nested(int depth) {
    std::string query;
    for (int i = 0; i < depth; ++i)
        query += " (";
    query += "a";
    for (int i = 0; i < depth; ++i)
        query += " )";
    return query;
}

constexpr auto No = SearchResult::NoMatch;
constexpr auto Yes = SearchResult::Match;
constexpr auto Beep = SearchResult::Unbalanced;
constexpr auto Complex = SearchResult::TooComplex;

} // namespace

TEST(SearchExpressionTest, EvaluatesQueriesOverTexts) {
    const std::string x60(60, 'x');
    struct Case {
        std::string query;
        std::string text;
        SearchResult expected;
    };
    const Case cases[] = {
        // The worked example, with and without blanks.
        {"smith & (heart | lung) & !rat", "smith heart", Yes},
        {"smith & (heart | lung) & !rat", "lung of smith", Yes},
        {"smith & (heart | lung) & !rat", "smith heart rat", No},
        {"smith & (heart | lung) & !rat", "heart lung", No},
        {"smith & (heart | lung) & !rat", "smith", No},
        {"smith&(heart|lung)&!rat", "smith lung", Yes},
        {"smith&(heart|lung)&!rat", "smith lung rat", No},
        // Strictly left to right.
        {"a | b & c", "a", No},
        {"a | b & c", "c a", Yes},
        {"a & b | c", "c", Yes},
        {"a | (b & c)", "a", Yes},
        {"((a | b) & (c | d))", "b d", Yes},
        {"((a | b) & (c | d))", "b", No},
        // Phrases and bytes as they are.
        {"heart failure", "acute heart failure", Yes},
        {"heart failure", "failure heart", No},
        {"Smith", "SMITH", No},
        // One blank trimmed on each side, no more.
        {"a  & b", "ab", No},
        {"a  & b", "a b", Yes},
        {"! b", "a b", No},
        {"! b", "ab", Yes},
        // Text in front of "(" and after ")" plays no part.
        {"!(a | b)", "a", Yes},
        {"!(a | b)", "c", No},
        {"a (b)", "b", Yes},
        {"a (b)", "a", No},
        {"(a) b & c", "a c", Yes},
        {"(a) b & c", "b c", No},
        {"(a) b", "a", Yes},
        {"(a) b", "b", No},
        {"x & (a | b) ", "x b", Yes},
        {"x & (a | b) ", "b", No},
        // Empty terms are false.
        {"a & & b", "a b", No},
        {"a | | b", "b", Yes},
        {"a | | b", "c", No},
        {"& a", "a", No},
        {"| a", "a", Yes},
        {"| a", "b", No},
        {"!", "", Yes},
        {"!", "anything", Yes},
        {"", "anything", No},
        {" ", "a b", No},
        // Nothing after the last operator, no operand at all: no match.
        {"a &", "a", No},
        {"a |", "a", No},
        {"(a |)", "a", No},
        {"()", "a", No},
        {"() & a", "a", No},
        // Long terms count by their first 60 characters in both passes.
        {x60 + "yz", x60, Yes},
        {"!" + x60 + "yz", "y", Yes},
        {"!" + x60 + "yz", std::string(59, 'x'), No},
        // Only the first 90 characters of a query count: the "b" here is the 91st.
        {"a" + std::string(88, ' ') + "|b", "b", No},
        // Unbalanced parentheses.
        {"(a", "a", Beep},
        {"a)", "a", Beep},
        {")(", "a", Beep},
        {"a) & (", "a", Beep},
        {"() & (a", "a", Beep},
        // The fixed stores: 13 terms and 21 waiting operators fit, one more does not.
        {"a|b|c|d|e|f|g|h|i|j|k|l|m", "m", Yes},
        {"a|b|c|d|e|f|g|h|i|j|k|l|m|n", "m", Complex},
        {Nested(21), "a", Yes},
        {Nested(22), "a", Complex},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Name(Evaluated(c.query, c.text)), Name(c.expected))
            << "query '" << c.query << "' text '" << c.text << "'";
    }
}

TEST(SearchExpressionTest, BuildStoresTermsIncludingEmptyOnes) {
    EXPECT_EQ(Entries("smith & (heart | lung) & !rat"),
              (std::vector<std::string>{"smith", "heart", "lung", "!rat"}));
    EXPECT_EQ(Entries("smith&(heart|lung)&!rat"),
              (std::vector<std::string>{"smith", "", "heart", "lung", "", "!rat"}));
    EXPECT_EQ(Entries("!(a | b)"), (std::vector<std::string>{"!", "a", "b", ""}));
    EXPECT_EQ(Entries("  a  "), (std::vector<std::string>{" a "}));
    EXPECT_EQ(Entries(" "), (std::vector<std::string>{""}));
    EXPECT_EQ(Entries(""), (std::vector<std::string>{""}));
    EXPECT_EQ(Entries(std::string(70, 'q')), (std::vector<std::string>{std::string(60, 'q')}));
}

TEST(SearchExpressionTest, TooManyTermsNeverWritePastTheTable) {
    SearchExpression expression;
    expression.Build("a&b&c&d&e&f&g&h&i&j&k&l&m&n&o&p&q&r&s&t&u&v&w&x&y&z&0&1&2&3&4&5&6&7&8&9");
    EXPECT_TRUE(expression.TooManyTerms());
    EXPECT_EQ(expression.LastTerm(), 12);
    EXPECT_EQ(expression.Term(12).View(), "m");
    // A later Build starts afresh.
    expression.Build("a");
    EXPECT_FALSE(expression.TooManyTerms());
    EXPECT_EQ(expression.Matches("a", "a"), SearchResult::Match);
}

TEST(SearchExpressionTest, TermValueLooksUpTheTrimmedTerm) {
    SearchExpression expression;
    expression.Build("heart | !rat | lung");
    expression.MarkTerms("heart of a rat");
    EXPECT_EQ(expression.TermValue(" heart "), 1);
    EXPECT_EQ(expression.TermValue("heart"), 1);
    EXPECT_EQ(expression.TermValue("!rat"), 0);
    EXPECT_EQ(expression.TermValue("lung"), 0);
    EXPECT_EQ(expression.TermValue("liver"), 0); // not in the table
    EXPECT_EQ(expression.TermValue(""), 0);
    expression.MarkTerms("lung");
    EXPECT_EQ(expression.TermValue("heart"), 0);
    EXPECT_EQ(expression.TermValue("!rat"), 1);
    EXPECT_EQ(expression.TermValue("lung"), 1);
}

TEST(SearchExpressionTest, MatchesItsOwnSearchTextUpToTheZero) {
    SearchExpression expression;
    expression.Build("heart & !rat");
    const std::string text = "heart";
    std::copy(text.begin(), text.end(), expression.SearchText.begin());
    const std::string rest = std::string(1, '\0') + "rat";
    std::copy(rest.begin(), rest.end(), expression.SearchText.begin() + text.size());
    EXPECT_EQ(expression.MatchesSearchText("heart & !rat"), SearchResult::Match);
}

// The search picks out likely places sixteen and sixty-four bytes at a time and compares whole terms
// only there, so it is checked against a plain find over many made-up texts of up to 200 bytes, a
// few of its steps, with the term or a near miss of it put anywhere in them. Each text is also
// searched cut short just before the last byte of the term in it: bytes past the end of a text must
// never count.
TEST(SearchExpressionTest, FindsTermsWhereverTheyLieInTheText) {
    std::mt19937 random(6);
    const auto made = [&](std::size_t length, std::string_view alphabet) {
        std::string text(length, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        return text;
    };
    // Few letters, so that partial matches abound; bytes above 127 and zeros are bytes like any other.
    const std::string alphabets[] = {"abcdefgh ", std::string("ab\xe9\0", 4)};
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string& alphabet = alphabets[round % 2];
        // Up to 59 bytes, so that the term fits whole behind a "!" too.
        const std::size_t termLength = 1 + random() % (round % 5 == 0 ? SearchExpression::MaxTerm - 1 : 5);
        const std::string term = made(termLength, alphabet);
        // Blanks at the ends would be trimmed off the term.
        if (term.front() == ' ' || term.back() == ' ')
            continue;
        const std::string before = made(random() % 200, alphabet);
        const std::string text = before + term + made(random() % 20, alphabet);
        std::string nearMiss = text;
        nearMiss[before.size() + random() % term.size()] ^= 1;
        const std::string_view cut = std::string_view(text).substr(0, before.size() + term.size() - 1);
        for (const std::string_view searched : {std::string_view(text), std::string_view(nearMiss), cut}) {
            const bool occurs = searched.find(term) != std::string_view::npos;
            (occurs ? found : missed) += 1;
            SearchExpression expression;
            expression.Build(term);
            ASSERT_EQ(expression.Matches(searched, term), occurs ? Yes : No)
                << "term '" << term << "' text '" << searched << "'";
            expression.Build("!" + term);
            ASSERT_EQ(expression.Matches(searched, "!" + term), occurs ? No : Yes);
        }
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(missed, 500);
}
