#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A record as show, cite and intext name it: its number, counted from 1, or its key
// (store/ReferenceKey.h), which names the first record in file order that has that key.

// For the argument's validator: an empty text when `text` is a number or has the form of a key,
// else what is wrong with it. A key is lower-cased.
std::string CheckRecordName(std::string& text);

// The record the name stands for; fails naming the number or the key when there is none.
ReferenceRecord ReadNamedRecord(ReferenceFile& file, const std::string& name);

// The index (from 0) of the first record whose key is `key`, or nothing.
std::optional<std::int32_t> FindKeyedRecord(ReferenceFile& file, std::string_view key);

// Every key of the file and the index of the first record that has it, from one walk over it.
std::unordered_map<std::string, std::int32_t> IndexKeys(ReferenceFile& file);
