#include "listsearch/FindSearch.h"

#include "listsearch/RecordWalk.h"

#include <algorithm>
#include <cstring>

namespace {

// The searched fields and how much of each counts.
constexpr std::size_t AuthorsLimit = 350;
constexpr std::size_t TitleLimit = 511;
constexpr std::size_t SourceLimit = 255;
constexpr std::size_t KeywordsLimit = 199;
constexpr std::size_t AbstractLimit = 3072;

// Written without a branch or a table so that the compiler can do many bytes at once.
void CopyUpperCase(char* to, const char* from, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        const auto lower = static_cast<unsigned char>(static_cast<unsigned char>(c - 'a') < 26);
        to[i] = static_cast<char>(c - (lower << 5));
    }
}

} // namespace

void UpperCaseAscii(std::span<char> text) {
    CopyUpperCase(text.data(), text.data(), text.size());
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
    const auto append = [&](std::string_view field, std::size_t limit) {
        const std::size_t n = std::min({field.size(), limit, capacity - length});
        char* to = out.data() + length;
        if (settings.CaseSensitive)
            std::memcpy(to, field.data(), n);
        else
            CopyUpperCase(to, field.data(), n);
        length += n;
    };
    append(FieldText(record.Authors), AuthorsLimit);
    append(FieldText(record.Title), TitleLimit);
    append(FieldText(record.Source), SourceLimit);
    append(FieldText(record.Keywords), KeywordsLimit);
    if (settings.SearchAbstract)
        append(FieldText(record.Abstract), AbstractLimit);
    out[length] = '\0';
    return length;
}

FindOutcome FindReferences(ReferenceFile& file, std::string_view queryText, const FindSettings& settings,
                           const FindHitFunction& onHit) {
    FindOutcome outcome;
    SearchExpression expression;
    expression.Build(queryText);
    RecordWalk walk(file);
    while (const ReferenceRecord* record = walk.Next()) {
        const std::size_t length = WriteSearchableText(*record, settings, expression.SearchText);
        const std::string_view text(expression.SearchText.data(), length);
        switch (expression.Matches(text, queryText)) {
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
