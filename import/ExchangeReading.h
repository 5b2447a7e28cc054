#pragma once

#include "import/ExchangeRecord.h"
#include "store/ReferenceRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// What a reader of an exchange format made of a text: each entry is made a record as soon as it is
// read, and handed on at once (or kept, for a caller that gives no receiver), so that memory goes by
// one record, not by the size of what the entries held.
struct ExchangeReading {
    // Reading stops once this many records are read (the target file's room, and one more so that
    // the import can say the file is full).
    std::size_t limit = std::numeric_limits<std::size_t>::max();
    // Takes each record as it is read; false when it wants no more (the target file is full, or the
    // user cancelled the target dialog). Without it the records are kept in records.
    std::function<bool(const ReferenceRecord&)> deliver;
    std::vector<ReferenceRecord> records;
    std::size_t read = 0; // records read
    // Fields of the entries that the thirteen record fields have no place for.
    std::int32_t droppedFields = 0;
    // Texts longer than their field, cut where a word ends.
    std::int32_t cutFields = 0;
    // TeX commands (BibTeX) that the reader does not know: their argument is kept as text.
    std::int32_t unknownCommands = 0;
    // Entries that could not be read (cut off by the end of the text, or malformed), and entries
    // that are no reference (they give a record nothing).
    std::int32_t skippedEntries = 0;
    // Lines that belong to no entry and are not blank (RIS).
    std::int32_t skippedLines = 0;
    // Zero bytes taken out of the text: a record's field ends at one.
    std::int32_t droppedZeroBytes = 0;
    // Set when the text as a whole is not of the format; no record was read then.
    std::string error;

    // The record of an entry, its texts cut to their fields (counted); nothing, and the entry counted as
    // skipped, when the record would hold nothing.
    std::optional<ReferenceRecord> Make(const ExchangeRecord& entry);
    // Hands a record on, or keeps it.
    void Deliver(const ReferenceRecord& record);
    void Add(const ExchangeRecord& entry) {
        if (std::optional<ReferenceRecord> record = Make(entry))
            Deliver(*record);
    }
    bool Full() const { return read >= limit || stopped; }

private:
    bool stopped = false;
};
