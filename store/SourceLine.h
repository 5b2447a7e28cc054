#pragma once

#include <string>
#include <string_view>

#include "store/ReferenceRecord.h"

// The one-line source of a reference as the main window shows it: for a journal
// "J Clin Res 1990;12(3):345-350" (no parentheses without an issue), for a book its Source alone.
// At most 255 characters.
std::string SourceLine(const ReferenceRecord& record);
// The journal form alone, whatever the record is: Source, Year, Volume, (Issue), Pages.
std::string JournalSourceLine(const ReferenceRecord& record);

// The texts of the Citation Source dialog, as typed.
struct SourceTexts {
    std::string journalOrBook, year, volume, issue, pages, editor, publisher, city;
};

// The line the Citation Source dialog composes from its texts when OK is pressed: for a book
// "Smith J, ed. Genes.1990.Wiley,London. pp. 1-20" (an editor of exactly " " drops ", ed. " and
// the "."), for a journal "J Clin Res 1990 12:(3)345-350". At most 401 characters.
std::string DialogSourceLine(const SourceTexts& texts, bool book);
