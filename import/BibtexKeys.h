#pragma once

#include "store/ReferenceRecord.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

// Hands out the keys of one BibTeX export as its records are written, so that no two entries share
// a key (a reader keeps only one of them). A record gets its stem ("Smith1990") when that is still
// free, otherwise the stem with the first free suffix of a, b, ..., z, aa, ab, ... Keys count as the
// same when they differ only in case, as BibTeX itself compares them; a suffixed key is never one
// that an earlier record holds as its plain key, and a later record whose stem was taken gets a
// suffix in turn.
class BibtexKeys {
public:
    std::string Next(const ReferenceRecord& record);

private:
    std::unordered_set<std::string> given; // lower-cased
    // For each stem that has been taken: how many suffixes have been tried for it, all of them taken
    // since (keys are never given back).
    std::unordered_map<std::string, std::size_t> suffixesTried;
};
