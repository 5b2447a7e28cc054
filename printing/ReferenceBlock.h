#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printing/PageLayout.h"
#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

namespace printing {

// "J Biol Chem 1990;265(3):123-130", or without an issue "J Biol Chem 1990;265:123-130", for books
// and journals alike; at most 255 characters.
std::string PrintedSourceLine(const ReferenceRecord& record);

// The texts printed wrapped after a reference's number: authors, title, source line and, when
// asked for, the abstract. Empty fields keep their (empty) lines.
std::vector<std::string> ReferenceBlockTexts(const ReferenceRecord& record, bool abstracts);

// Prints the references at these indices, in the order given, each numbered by its index + 1.
// Each is read into a record of its own; `printing` hears each number once it has been printed.
// When `stop` says so before a reference, the rest are left out: what is printed are whole blocks.
// Returns how many were printed.
std::size_t PrintReferences(PageLayout& layout, const ReferenceFile& file,
                            const std::vector<std::int32_t>& indices, bool abstracts,
                            const std::function<void(std::int32_t number)>& printing,
                            const std::function<bool()>& stop = {});

} // namespace printing
