#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A failure the command line reports in one line on standard error before it exits non-zero.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "path: reason".
[[noreturn]] void Fail(const std::string& path, std::string_view reason);

// Refuses a file that is missing, not a regular file, or ends in a partial record, rather than
// silently dropping the tail as the window program's count does. `what` names the kind of file.
void CheckWholeRecords(const std::string& path, std::size_t recordSize, std::string_view what);

// Opens an existing regular file of whole records, or fails naming what is wrong with it.
void OpenReferenceFile(ReferenceFile& file, const std::string& path);

// Record `number`, counted from 1 as the command line counts them.
ReferenceRecord ReadNumberedRecord(ReferenceFile& file, std::int64_t number);

std::vector<ReferenceRecord> ReadAllRecords(ReferenceFile& file);

// An argument as the records hold it: UTF-8 to Windows-1252, "?" for what 1252 cannot hold.
std::string RecordText(std::string_view utf8Argument);

// Refuses an output that names an input file, which writing would destroy.
void CheckNotSameFile(const std::string& inputPath, const std::string& outputPath);

// Writes to standard output, or to the named file when `path` is not empty (created or replaced).
void WriteOutput(std::string_view text, const std::string& path = {});
