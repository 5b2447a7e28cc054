#pragma once

#include "import/ExchangeReading.h"

#include <cstddef>
#include <string>
#include <string_view>

// BibTeX and biblatex as reference managers write them, in UTF-8: @string macros (the months
// predefined), values joined with #, nested braces, TeX accents and letter commands turned into their
// characters, "and"-separated names in the "Last, First" and "First Last" forms. Text outside the
// entries, @comment and @preamble are skipped. Entry types follow the export: @book and the other
// whole volumes are books, @incollection, @inbook and @inproceedings chapters, everything else an
// article. An entry that is malformed, or that the end of the text cuts off (an unbalanced brace),
// is skipped and counted; reading goes on at the next "@". The records go where reading says.
ExchangeReading ReadBibtex(std::string_view text, ExchangeReading reading = {});

// A value's TeX turned into UTF-8 text: braces dropped, accents and letter commands made characters,
// escaped specials unescaped, "--" and "---" made dashes, unknown commands dropped with their argument
// kept, blanks run together.
std::string BibtexText(std::string_view tex);

// The longest value kept: longer ones (a field of 100 MB, a macro that doubles itself) are cut.
inline constexpr std::size_t BibtexValueLimit = std::size_t{1} << 20;
