#pragma once

#include "store/ReferenceRecord.h"

#include <span>
#include <string>

// RIS as reference managers import it: one "TY  - " ... "ER  - " block per record (JOUR, BOOK or
// CHAP), UTF-8, a blank line between records.
std::string RisRecord(const ReferenceRecord& record);
std::string RisExport(std::span<const ReferenceRecord> records);
