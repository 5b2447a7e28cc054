#pragma once

#include "import/ExchangeReading.h"

#include <cstddef>
#include <string>
#include <string_view>

// BibTeX and biblatex as reference managers and people write them, in UTF-8: @string macros (the
// months predefined), values joined with #, nested braces, TeX made text (TexText), "and"-separated
// names in the "Last, First" and "First Last" forms, crossref and xdata resolved in either order.
// Text outside the entries, @comment and @preamble are skipped. Articles (and any entry with a
// journal) are articles; parts of books (@incollection, @inbook, @inproceedings...) chapters; every
// other work (books, theses, reports, manuals, web pages...) a book. An entry that is malformed, or
// that the end of the text cuts off (an unbalanced brace), is skipped and counted, and reading goes
// on at the next "@"; so is an entry that gives a record nothing (bib2gls's @entry, biblatex's @set).
// The records go where reading says, in the order of the entries: a text whose entries inherit from
// others hands them on once it has been read through, the others as they are read.
ExchangeReading ReadBibtex(std::string_view text, ExchangeReading reading = {});

// The longest value kept: longer ones (a field of 100 MB, a macro that doubles itself) are cut.
inline constexpr std::size_t BibtexValueLimit = std::size_t{1} << 20;
