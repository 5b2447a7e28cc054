#pragma once

#include "store/ReferenceRecord.h"

#include <span>
#include <string>
#include <string_view>

// CSL-JSON as citation processors read it: an array of items ("article-journal", "book" or
// "chapter"), one a line, with the BibTeX export's keys as ids.

// One item, on one line, without a line break.
std::string CslJsonItem(const ReferenceRecord& record, std::string_view id);

// What comes before the first item, between two, and after the last.
inline constexpr std::string_view CslJsonStart = "[\n";
inline constexpr std::string_view CslJsonBetween = ",\n";
inline constexpr std::string_view CslJsonEnd = "\n]\n";

std::string CslJsonExport(std::span<const ReferenceRecord> records);
