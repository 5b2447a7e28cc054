#pragma once

#include <string>
#include <string_view>
#include <vector>

// Sync programs keep both versions when a library was changed in two places at once: the one they
// take stays under the library's name, the other is put beside it under a name of their own.
//
//     refs.sync-conflict-20240102-101112-ABCDEFG.bib   (Syncthing)
//     refs (conflicted copy 2024-01-02 101112).bib     (Nextcloud, ownCloud)
//     refs (Ann's conflicted copy 2024-01-02).bib      (Dropbox)
//
// Whether the file name `name` is such a copy of the library named `library` (file names only, no
// folders).
bool IsConflictCopyName(std::string_view library, std::string_view name);

// The file names of the conflict copies in the folder of the file at `path`, sorted; none when the
// folder cannot be read.
std::vector<std::string> ConflictCopiesBeside(const std::string& path);
