#pragma once

#include "store/ReferenceRecord.h"

#include <string>
#include <string_view>
#include <vector>

// What the RIS, BibTeX and CSL-JSON writers and readers share: the record's fields read the way other
// reference managers want them. Every text returned is UTF-8; the records hold Windows-1252.

enum class ExchangeType {
    Article, // no Editor
    Book,    // a non-empty Editor
    Chapter, // a book whose "Journal or Book" text names a book other than the Title
};

ExchangeType ExchangeTypeOf(const ReferenceRecord& record);

// A field as UTF-8 with its line breaks and tabs turned into blanks and the blanks around it dropped.
std::string ExchangeText(std::string_view field);

// One author or editor. `given` is empty for a name without a blank, such as a corporate author.
struct ExchangeName {
    std::string surname;
    std::string given; // initials as "J. M.", a full given name as it stands
    bool operator==(const ExchangeName&) const = default;
};

// "Smith JM, Jones AB" or "*Smith John": the names in order, empty ones left out. Run-together
// initials are spelled out with periods; given names are kept as they are. A name of three words or
// more that does not end in initials ("World Health Organization") is a corporate author, whole.
std::vector<ExchangeName> ExchangeNames(std::string_view list);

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
