#pragma once

#include "import/ExchangeFields.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A reference as the exchange formats (RIS, BibTeX, CSL-JSON) carry it, in UTF-8: the one mapping
// between them and the thirteen record fields, used by the writers and the readers alike.
struct ExchangeRecord {
    ExchangeType type = ExchangeType::Article;
    std::vector<ExchangeName> authors;
    std::string title;
    // The journal of an article, the book of a chapter; a book has none.
    std::string container;
    std::vector<ExchangeName> editors; // books and chapters only
    std::string publisher;             // books and chapters only
    std::string city;                  // books and chapters only
    std::string year;
    std::string volume;
    std::string issue;
    PageRange pages;
    std::string abstract;
    std::vector<std::string> keywords;
};

// The writers' view of a record. A book without a title takes its "Journal or Book" text as title.
ExchangeRecord ExchangeRecordOf(const ReferenceRecord& record);

// The readers' record: names in the "Smith JM" form, a book's or chapter's Editor " " when it has no
// editor (what makes a record a book), a book's title also as its "Journal or Book" text, the year's
// first four digits, pages as "3642-3649" (or "3642-9" when the whole form does not fit), keywords
// as a "MH:" list, every text in Windows-1252. A text longer than its field is cut where a word, a
// name, a page range or a keyword ends, and counted in `cutFields`.
ReferenceRecord RecordFromExchange(const ExchangeRecord& exchange, std::int32_t* cutFields = nullptr);

// A name as readers meet it: "Smith, John M." or "John M. Smith" ("Jan van der Berg" keeps the
// lower-case particles with the surname); a name of one word is a surname alone.
ExchangeName ParseExchangeName(std::string_view name);

// "John Michael" and "J. M." and "J.-M." give "JM": the capital of each part of a UTF-8 given name,
// in Windows-1252; a part in parentheses (a name it goes by, "Thomas L. (Frank)") gives none.
std::string ExchangeInitials(std::string_view given);

// A page range as the formats write it ("3642--3649", "3642-3649", "3642–3649", "e1234"); a list of
// them ("431--456, 791--823") is `first`, whole, with plain dashes.
PageRange ParseExchangePages(std::string_view pages);

// The first run of four digits in a date or year text ("2019-05-01", "May 2019"); the text itself
// when it holds none and fits ("19xx"), else nothing ("Forthcoming").
std::string ExchangeYear(std::string_view date);
