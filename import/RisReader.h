#pragma once

#include "import/ExchangeReading.h"

#include <cstddef>
#include <limits>
#include <string_view>

// RIS as reference managers write it: "TY  - " to "ER  - ", one "XX  - value" tag a line, lines
// without a tag going on with the value before. Book types (BOOK, EBOOK, EDBOOK) are books, chapter
// types (CHAP, ECHAP) chapters, everything else an article. UTF-8 text; a record that the end of the
// text cuts off before its ER is kept. Lines end at LF, CR LF or CR; a byte-order mark that begins a
// line is skipped (files put one after another), and zero bytes are dropped. Lines outside the
// records that are not blank are counted as skipped. The records go where reading says.
ExchangeReading ReadRis(std::string_view text, ExchangeReading reading = {});
