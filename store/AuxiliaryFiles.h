#pragma once

#include <string>
#include <string_view>

// Scratch files in the current directory, in reference-file format.
inline constexpr std::string_view SaveAsScratchFileName = "save.tmp"; // Save As copies through it
inline constexpr std::string_view DdeScratchFileName =
    "tempfile.bib"; // references poked in with no file open

// The one-record clipboard file that every instance of the same user shares:
// $XDG_DATA_HOME/folianex/bib.tmp, by default ~/.local/share/folianex/bib.tmp. Only computes the
// name; Paste opens it as it is.
std::string RecordClipboardPath();

// Makes the clipboard file's directory (and missing parents) with mode 0700 before Copy Record
// creates the file. An existing directory is narrowed to 0700; one that is not a directory or belongs
// to another user is refused, so that nobody else can plant a record there. Throws FileError.
void EnsureRecordClipboardDirectory();
