#pragma once

#include <string>
#include <string_view>

// References poked in with no file open go to this file in the current directory, in
// reference-file format. (Save As and Save Project copy through a file of their own beside the
// target instead: see ReplaceWithCopy.)
inline constexpr std::string_view DdeScratchFileName = "tempfile.bib";

// The one-record clipboard file that every instance of the same user shares:
// $XDG_DATA_HOME/folianex/bib.tmp, by default ~/.local/share/folianex/bib.tmp. Only computes the
// name; Paste opens it as it is.
std::string RecordClipboardPath();

// Makes the clipboard file's directory (and missing parents) with mode 0700 before Copy Record
// creates the file. An existing directory is narrowed to 0700; one that is not a directory or belongs
// to another user is refused, so that nobody else can plant a record there. Throws FileError.
void EnsureRecordClipboardDirectory();
