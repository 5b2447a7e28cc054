#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What one evaluation of a query over one text gives. Only Match is a hit. Unbalanced means the
// parentheses do not pair up: the caller sounds the system beep, once per text tested. TooComplex
// means the query needs more terms, operands or operators than the fixed stores hold; such a query
// matches nothing and makes no sound.
enum class SearchResult : std::uint8_t { NoMatch, Match, Unbalanced, TooComplex };

// A Boolean query such as 'smith & (heart | lung) & !rat', decided over one text at a time. Terms are
// joined by "&" and "|", applied strictly left to right without precedence, grouped by "(" and ")";
// a term starting with "!" holds when its text does not occur. Matching is byte for byte: case
// folding is the caller's.
//
// Two passes over the same query: Build cuts it into the term table once; each Matches marks every
// term for the text and reads the query again with an operand and an operator stack, looking the
// terms up in the table by their text.
class SearchExpression {
public:
    static constexpr std::size_t MaxQuery = 90;
    static constexpr std::size_t MaxTerm = 60;
    static constexpr std::size_t MaxTerms = 13;
    static constexpr std::size_t MaxOperands = 31;
    static constexpr std::size_t MaxOperators = 21;
    static constexpr std::size_t SearchTextSize = 5003;

    struct TermEntry {
        std::array<char, MaxTerm> Text{};
        std::uint8_t Length = 0;
        std::int16_t Value = 0;

        std::string_view View() const { return {Text.data(), Length}; }
    };

    // Two positions in a term (both 0 for a term shorter than two bytes) whose bytes a text must have
    // in place before the whole term is compared there.
    struct Probe {
        std::uint8_t First = 0;
        std::uint8_t Second = 0;
    };

    // The first pass. Only the first MaxQuery characters of the query count.
    void Build(std::string_view query);

    // Sets the Value of every entry for the text.
    void MarkTerms(std::string_view text);
    // The Value of the first entry whose text equals the trimmed term (cut to MaxTerm), or 0.
    std::int16_t TermValue(std::string_view term) const;
    // The second pass, over the values of the last MarkTerms. The query is the one given to Build.
    SearchResult Evaluate(std::string_view query) const;
    SearchResult Matches(std::string_view text, std::string_view query) {
        MarkTerms(text);
        return Evaluate(query);
    }

    // Matches over the object's own SearchText.
    SearchResult MatchesSearchText(std::string_view query) { return Matches(SearchTextView(), query); }

    std::int16_t LastTerm() const { return lastTerm; }
    const TermEntry& Term(std::size_t index) const { return terms[index]; }
    // Build met more than MaxTerms entries; every Evaluate then gives TooComplex.
    bool TooManyTerms() const { return tooManyTerms; }

    // The text under test, zero-terminated; callers write it here before MatchesSearchText.
    std::array<char, SearchTextSize> SearchText{};
    std::string_view SearchTextView() const;

private:
    // A term starting with "!" holds when the rest of it does not occur.
    static bool IsNegated(const TermEntry& entry) { return entry.Length != 0 && entry.Text[0] == '!'; }
    static std::string_view SearchedText(const TermEntry& entry) {
        return entry.View().substr(IsNegated(entry) ? 1 : 0);
    }

    std::array<TermEntry, MaxTerms> terms{};
    // The probe of each term's searched text.
    std::array<Probe, MaxTerms> probes{};
    std::int16_t lastTerm = 0;
    bool tooManyTerms = false;
};

// One blank off the end, then one off the front: 'a  ' keeps one of its trailing blanks.
std::string_view TrimTerm(std::string_view term);
