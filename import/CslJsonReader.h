#pragma once

#include "import/ExchangeReading.h"

#include <string_view>

class ImportSource;

// CSL-JSON as citation processors and reference managers write it: an array of items (a single item
// is taken as well). "book" is a book, "chapter", "paper-conference" and the encyclopedia and
// dictionary entries are chapters, every other type an article. A text that is not JSON, not UTF-8,
// or nested deeper than any CSL item is (MaxCslJsonDepth) sets the error and gives no record.
//
// The source is read twice as a stream: once to check the text, then item by item, so that memory
// holds one item at a time, whatever the size of the file. The records go where reading says.
ExchangeReading ReadCslJson(ImportSource& source, ExchangeReading reading = {});
ExchangeReading ReadCslJson(std::string_view text, ExchangeReading reading = {});

inline constexpr int MaxCslJsonDepth = 64;
