#pragma once

#include "store/ReferenceRecord.h"

#include <cstddef>
#include <string>

// Title and source are cut so that the line stays within this many characters; the parts before
// them and the "..." between them are never cut.
inline constexpr std::size_t ProjectListLineLimit = 116;

// The project window's line for the reference numbered `number` (from 1):
// '3. Smith JM...Brown C (1990)  Cell growth...J Biol Chem 1990 Mar;265(7):3642-9'.
std::string ProjectListLine(int number, const ReferenceRecord& record);

// What a double click on a line shows: authors, title and the source in article or book form, at
// most ProjectReferenceTextLimit characters.
inline constexpr std::size_t ProjectReferenceTextLimit = 500;
std::string ProjectReferenceText(const ReferenceRecord& record);
