#pragma once

#include "import/ExchangeReading.h"

#include <cstddef>
#include <limits>
#include <string_view>

// RIS as reference managers write it: "TY  - " to "ER  - ", one "XX  - value" tag a line, lines
// without a tag going on with the value before. Book types (BOOK, EBOOK, EDBOOK) are books, chapter
// types (CHAP, ECHAP) chapters, everything else an article. UTF-8 text; a record that the end of the
// text cuts off before its ER is kept.
ExchangeReading ReadRis(std::string_view text, std::size_t limit = std::numeric_limits<std::size_t>::max());
