#pragma once

#include "store/ReferenceRecord.h"

#include <span>
#include <string>
#include <string_view>

class BibtexKeys;

// One row per export format of folian-cli's export: its flag (without the dashes), the name its
// help gives it, and how a whole export is laid out: `start`, the records' texts with `between`
// between two, then `end`, or `emptyEnd` when there is no record.
struct ExportFormatRow {
    std::string_view flag;
    std::string_view name;
    std::string_view start, between, end, emptyEnd;
    // One record's text; `keys` gives the records their keys in turn, for the formats that key them.
    std::string (*item)(const ReferenceRecord& record, BibtexKeys& keys);
};

// In the order the help lists them.
std::span<const ExportFormatRow> ExportFormats();
