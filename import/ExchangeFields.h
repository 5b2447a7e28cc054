#pragma once

#include "store/ExchangeText.h"
#include "store/PersonNames.h"
#include "store/ReferenceRecord.h"

#include <string>
#include <string_view>
#include <vector>

// What the RIS, BibTeX and CSL-JSON writers and readers share: the record's fields read the way other
// reference managers want them. Every text returned is UTF-8; the records hold Windows-1252. The
// rules of a field's text and of names, which the formatter shares, are in store/.

enum class ExchangeType {
    Article, // no Editor
    Book,    // a non-empty Editor
    Chapter, // a book whose "Journal or Book" text names a book other than the Title
};

ExchangeType ExchangeTypeOf(const ReferenceRecord& record);

// A page range with an abbreviated end spelled out: "3642-9" gives 3642 and 3649, "S12-5" S12 and
// S15. `last` is empty for a single page, and for a list of ranges ("431-456, 791-823"), which is
// `first` as it stands.
struct PageRange {
    std::string first;
    std::string last;
    bool operator==(const PageRange&) const = default;
};

PageRange ExchangePages(std::string_view pages);

// The terms of a "MH:" keyword list, without the "*" that marks a major heading. A Keywords field
// that does not begin with "MH:" holds no list and gives none.
std::vector<std::string> ExchangeKeywords(std::string_view keywords);
