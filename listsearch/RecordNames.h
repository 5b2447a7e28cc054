#pragma once

#include "store/ReferenceFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A record as other programs name it: its number, counted from 1, or its key
// (store/ReferenceKey.h), which names the first record in file order that has that key.

// Whether text is a number with an optional sign (a sign or a number too large is still a number,
// and then names no record).
bool IsRecordNumberText(std::string_view text);

// The index (from 0) of the record `name` stands for, or nothing with `why` saying what is wrong:
// "no record 7 (the file holds 3 records)", "no record has the key ...", or a name that is
// neither a number nor a key. A key is compared in lower case.
std::optional<std::int32_t> FindNamedRecord(const ReferenceFile& file, std::string_view name,
                                            std::string& why);

// The index of the first record whose key is `key`, or nothing.
std::optional<std::int32_t> FindKeyedRecord(const ReferenceFile& file, std::string_view key);

// Every key of the file and the index of the first record that has it, from one walk over it.
std::unordered_map<std::string, std::int32_t> IndexKeys(const ReferenceFile& file);
