#pragma once

#include "import/ExchangeRecord.h"
#include "store/ReferenceRecord.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What a reader of an exchange format made of a whole text: each entry is made a record as soon as
// it is read, so that memory goes by the records, not by the size of what the entries held.
struct ExchangeReading {
    // Reading stops once this many records are read (the target file's room, and one more so that
    // the import can say the file is full).
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    std::vector<ReferenceRecord> records;
    // Fields of the entries that the thirteen record fields have no place for.
    std::int32_t droppedFields = 0;
    // Entries that could not be read (cut off by the end of the text, or malformed).
    std::int32_t skippedEntries = 0;
    // Set when the text as a whole is not of the format; no record was read then.
    std::string error;

    void Add(const ExchangeRecord& entry) { records.push_back(RecordFromExchange(entry)); }
    bool Full() const { return records.size() >= limit; }
};
