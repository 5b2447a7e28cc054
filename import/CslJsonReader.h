#pragma once

#include "import/ExchangeReading.h"

#include <cstddef>
#include <limits>
#include <string_view>

// CSL-JSON as citation processors and reference managers write it: an array of items (a single item
// is taken as well). "book" is a book, "chapter", "paper-conference" and the encyclopedia and
// dictionary entries are chapters, every other type an article. A text that is not JSON, not UTF-8,
// or nested deeper than any CSL item is (MaxCslJsonDepth) sets the error and gives no record.
ExchangeReading ReadCslJson(std::string_view text,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());

inline constexpr int MaxCslJsonDepth = 64;
