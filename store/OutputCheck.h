#pragma once

#include <optional>
#include <span>
#include <string>

// Whether two names are one file: the same file on disk (device and inode, through links), or,
// when either does not exist yet, the same path once "..", "." and links of its folders are
// resolved. Empty names are never the same file.
bool SameFile(const std::string& a, const std::string& b);

// The one rule for every command that writes a file: the output must not be a file the command
// reads or holds open, which writing would destroy. Returns the file of `inUse` that `output`
// names, if any; empty entries are skipped.
std::optional<std::string> FileInUseAs(const std::string& output, std::span<const std::string> inUse);

// What every front end says when it refuses such an output.
std::string OutputInUseMessage(const std::string& output);
