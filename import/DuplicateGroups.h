#pragma once

#include "store/ReferenceRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The groups of records that are the same reference entered more than once: the same first author's
// surname and the same year, and either titles that are equal once case, punctuation and blanks are
// ignored, or the same volume and pages (3642-9 is 3642-3649) in the same journal. Records that
// match one of a group belong to it. Each group lists its record indexes in file order; the groups
// come in the order of their first records. Linear in the records: candidates meet by hashing.
std::vector<std::vector<std::int32_t>> DuplicateGroups(std::span<const ReferenceRecord> records);
