#include "listsearch/FindSearch.h"

#include "listsearch/RecordSlices.h"
#include "listsearch/RecordWalk.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The searched fields and how much of each counts.
constexpr std::size_t AuthorsLimit = 350;
constexpr std::size_t TitleLimit = 511;
constexpr std::size_t SourceLimit = 255;
constexpr std::size_t KeywordsLimit = 199;
constexpr std::size_t AbstractLimit = 3072;

char UpperCase(char c) {
    return static_cast<unsigned char>(c - 'a') < 26 ? static_cast<char>(c - 32) : c;
}

#if defined(__SSE2__)
__m128i UpperCase(__m128i bytes) {
    // Moves "a" to "z" to the bottom of the signed range, where one signed compare picks them out.
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - 'a')));
    const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    return _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(32)));
}
#endif

// Copies a field's text up to its first zero, at most n bytes, upper-cased when upper is set, and
// returns its length; reads and writes n bytes at most. Finding the zero while copying, sixteen bytes
// at a time, reads the record once where a search for the zero and then a copy read it twice.
std::size_t CopyFieldText(char* to, const char* field, std::size_t n, bool upper) {
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= n; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), upper ? UpperCase(bytes) : bytes);
        const auto zeros =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        if (zeros != 0)
            return at + static_cast<std::size_t>(std::countr_zero(zeros));
    }
#endif
    for (; at < n && field[at] != 0; ++at)
        to[at] = upper ? UpperCase(field[at]) : field[at];
    return at;
}

// What Evaluate gives depends on the query and the values of the terms alone, so a search run
// evaluates each combination of values once, however many references share it.
class VerdictMemo {
public:
    VerdictMemo() { verdicts.fill(Unknown); }

    SearchResult Verdict(const SearchExpression& expression, std::string_view queryText) {
        std::size_t values = 0;
        for (std::size_t i = 0; i <= static_cast<std::size_t>(expression.LastTerm()); ++i)
            values |= static_cast<std::size_t>(expression.Term(i).Value != 0) << i;
        std::uint8_t& verdict = verdicts[values];
        if (verdict == Unknown)
            verdict = static_cast<std::uint8_t>(expression.Evaluate(queryText));
        return static_cast<SearchResult>(verdict);
    }

private:
    static constexpr std::uint8_t Unknown = 0xff;
    std::array<std::uint8_t, std::size_t{1} << SearchExpression::MaxTerms> verdicts;
};

} // namespace

void UpperCaseAscii(std::span<char> text) {
    for (char& c : text)
        c = UpperCase(c);
}

std::string UpperCaseAscii(std::string_view text) {
    std::string upper(text);
    UpperCaseAscii(std::span<char>(upper));
    return upper;
}

std::string FindQueryText(std::string_view typedQuery, bool caseSensitive) {
    std::string query(typedQuery.substr(0, std::min(typedQuery.size(), MaxTypedQuery)));
    if (!caseSensitive)
        UpperCaseAscii(std::span<char>(query));
    return query;
}

std::size_t WriteSearchableText(const ReferenceRecord& record, const FindSettings& settings,
                                std::span<char> out) {
    if (out.empty())
        return 0;
    const std::size_t capacity = out.size() - 1;
    std::size_t length = 0;
    const auto append = [&](const char* field, std::size_t fieldSize, std::size_t limit) {
        const std::size_t n = std::min({fieldSize, limit, capacity - length});
        length += CopyFieldText(out.data() + length, field, n, !settings.CaseSensitive);
    };
    append(record.Authors, sizeof record.Authors, AuthorsLimit);
    append(record.Title, sizeof record.Title, TitleLimit);
    append(record.Source, sizeof record.Source, SourceLimit);
    append(record.Keywords, sizeof record.Keywords, KeywordsLimit);
    if (settings.SearchAbstract)
        append(record.Abstract, sizeof record.Abstract, AbstractLimit);
    out[length] = '\0';
    return length;
}

namespace {

// Tests records first to end - 1; onHit (when set) sees each hit as the walk meets it.
FindOutcome SearchRecords(const ReferenceFile& file, std::int32_t first, std::int32_t end,
                          std::string_view queryText, const FindSettings& settings,
                          const FindHitFunction& onHit) {
    FindOutcome outcome;
    SearchExpression expression;
    expression.Build(queryText);
    VerdictMemo memo;
    RecordWalk walk(file, first, end);
    while (const ReferenceRecord* record = walk.Next()) {
        const std::size_t length = WriteSearchableText(*record, settings, expression.SearchText);
        expression.MarkTerms(std::string_view(expression.SearchText.data(), length));
        switch (memo.Verdict(expression, queryText)) {
        case SearchResult::Match:
            outcome.hits.push_back(walk.Index() - 1);
            if (onHit)
                onHit(walk.Index() - 1, *record);
            break;
        case SearchResult::Unbalanced:
            ++outcome.beeps;
            break;
        case SearchResult::TooComplex:
            outcome.tooComplex = true;
            break;
        case SearchResult::NoMatch:
            break;
        }
    }
    return outcome;
}

// Reads the hits' records again, consecutive ones a block at a time, and hands them to onHit in
// order. Copies kept by the slices while they searched cost more, in fresh memory, than these reads.
void ReportHits(const ReferenceFile& file, const std::vector<std::int32_t>& hits,
                const FindHitFunction& onHit) {
    constexpr std::size_t BlockRecords = 64;
    std::vector<ReferenceRecord> block;
    for (std::size_t at = 0; at < hits.size();) {
        std::size_t run = 1;
        while (at + run < hits.size() && run < BlockRecords && hits[at + run] == hits[at] + std::int32_t(run))
            ++run;
        block.resize(run);
        file.ReadRecords(hits[at], std::span(block));
        for (std::size_t i = 0; i < run; ++i)
            onHit(hits[at + i], block[i]);
        at += run;
    }
}

} // namespace

FindOutcome FindReferences(const ReferenceFile& file, std::string_view queryText,
                           const FindSettings& settings, const FindHitFunction& onHit) {
    const std::int32_t count = file.Count();
    const unsigned slices = SlicesFor(count);
    if (slices == 1)
        return SearchRecords(file, 0, count, queryText, settings, onHit);

    // Each slice reads its own records into a walk and an expression of its own; the file is only
    // read. The first slice is the caller's, which meets its hits as it goes; the
    // others' hits are reported afterwards, in file order, on the caller's thread.
    const std::vector<FindOutcome> outcomes =
        InSlices<FindOutcome>(count, slices, [&](unsigned slice, std::int32_t first, std::int32_t end) {
            return SearchRecords(file, first, end, queryText, settings,
                                 slice == 0 ? onHit : FindHitFunction());
        });
    FindOutcome outcome;
    for (unsigned slice = 0; slice < slices; ++slice) {
        const FindOutcome& part = outcomes[slice];
        if (onHit && slice > 0)
            ReportHits(file, part.hits, onHit);
        outcome.hits.insert(outcome.hits.end(), part.hits.begin(), part.hits.end());
        outcome.beeps += part.beeps;
        outcome.tooComplex = outcome.tooComplex || part.tooComplex;
    }
    return outcome;
}

std::string_view FindFailureText(const FindOutcome& outcome) {
    if (outcome.beeps > 0)
        return "the query's parentheses do not pair up, so nothing can match";
    if (outcome.tooComplex)
        return "the query has more terms than a search can hold, so nothing matched";
    return {};
}
