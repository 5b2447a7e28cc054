#pragma once

#include "cli/CliOutput.h"
#include "store/RecordJson.h"
#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The name that stands for standard input or standard output in place of a file.
inline constexpr std::string_view StandardStream = "-";

// A failure the command line reports in one line on standard error before it exits non-zero.
class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "path: reason".
[[noreturn]] void Fail(const std::string& path, std::string_view reason);

// "folian-cli: path: text" on standard error, for what the user should know of a command that goes on.
void Warn(const std::string& path, std::string_view text);

// Refuses a file that is missing or not a regular file. A file that ends in a partial record (a
// write cut short by a full disk or a kill) is taken as the window program takes it: its whole
// records count, the tail does not, and the next record added writes over it; that is said once on
// standard error. `what` names the kind of file.
void CheckWholeRecords(const std::string& path, std::size_t recordSize, std::string_view what);

// Opens an existing regular file of records, or fails naming what is wrong with it. Commands that
// only read open it read-only, so that they read files they may not write; a writer is refused a
// read-only file.
void OpenReferenceFile(ReferenceFile& file, const std::string& path,
                       FileAccess access = FileAccess::ReadOnly);

// For a file that did not open as asked: "the file is read-only" when a writer met a read-only
// file, else the system's reason (errno).
[[noreturn]] void FailToOpen(const std::string& path, FileAccess access);

// Record `number`, counted from 1 as the command line counts them.
ReferenceRecord ReadNumberedRecord(ReferenceFile& file, std::int64_t number);

std::vector<ReferenceRecord> ReadAllRecords(ReferenceFile& file);

// An argument as the records hold it: UTF-8 to Windows-1252, "?" for what 1252 cannot hold.
std::string RecordText(std::string_view utf8Argument);
