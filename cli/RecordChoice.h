#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <string>

// A record as show, cite and intext name it: its number, counted from 1, or its key
// (listsearch/RecordNames.h).

// For the argument's validator: an empty text when `text` is a number or has the form of a key,
// else what is wrong with it. A key is lower-cased.
std::string CheckRecordName(std::string& text);

// The record the name stands for; fails naming the number or the key when there is none.
ReferenceRecord ReadNamedRecord(ReferenceFile& file, const std::string& name);
