#pragma once

#include "listsearch/SearchExpression.h"
#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The Find dialog's settings, kept for the whole run.
struct FindSettings {
    bool CaseSensitive = false;
    bool SearchAbstract = false;
};

inline constexpr std::size_t MaxTypedQuery = 89;

// "a" to "z" become "A" to "Z"; every other byte, accented letters included, stays as it is.
void UpperCaseAscii(std::span<char> text);
std::string UpperCaseAscii(std::string_view text);

// The query actually searched for: the typed query cut to 89 characters, upper-cased unless the search
// is case-sensitive.
std::string FindQueryText(std::string_view typedQuery, bool caseSensitive);

// Writes the searchable text of a record into out, zero-terminated: Authors, Title, Source, Keywords
// and, with SearchAbstract, Abstract, joined without separators, each upper-cased unless the search is
// case-sensitive. Cut to fit out; returns the length written, without the zero.
std::size_t WriteSearchableText(const ReferenceRecord& record, const FindSettings& settings,
                                std::span<char> out);

struct FindOutcome {
    // The indices of the matching references, in file order.
    std::vector<std::int32_t> hits;
    // References tested against a query with unbalanced parentheses: one system beep for each.
    std::int32_t beeps = 0;
    // The query needs more than the expression's stores hold and matched nothing.
    bool tooComplex = false;
};

// Tests every reference of the file against the query (already in its QueryText form), reading each
// into a record of its own: the store's CurrentRecord and CurrentIndex are not touched; a large file is
// searched in slices on several threads. A failing read throws the FileError. onHit, when given, sees
// each hit with its record, in file order, on the calling thread.
using FindHitFunction = std::function<void(std::int32_t index, const ReferenceRecord& record)>;
FindOutcome FindReferences(const ReferenceFile& file, std::string_view queryText,
                           const FindSettings& settings, const FindHitFunction& onHit = {});

// Why a search matched nothing, for a program that asked (the window beeps instead); empty when
// the query was searched as it stands.
std::string_view FindFailureText(const FindOutcome& outcome);
