#pragma once

#include "store/BinaryFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// For writers that open the file by name themselves (a PDF library, a stream): a new empty file
// beside target, named ".name.new-XXXXXX", and the rename that puts it in target's place with the
// old file's mode, flushed to disk first. Both throw FileError.
std::string CreateSibling(const std::string& target);
void ReplaceWithSibling(const std::string& sibling, const std::string& target);

// A whole output file (an export, a project's reference list, a PDF) written beside its target and
// renamed over it by Commit, so that the old file survives any failure or kill part way: a reader
// sees the old file or the whole new one, never half of one. Without Commit the sibling is
// removed and the target stays as it was. A target that is a link is replaced where it points; a
// target that exists but is no regular file (a pipe, /dev/stdout) is written directly, since
// nothing can be renamed over it. Failures throw FileError.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const std::string& Target() const noexcept { return target; }
    void Write(std::string_view text);
    void Write(std::span<const std::byte> data);
    std::uint64_t Size() const noexcept { return written; }
    // Flushes the new file to disk and puts it in the target's place, with the old file's mode.
    void Commit();

private:
    void Discard() noexcept;

    std::string target;  // where the file goes, links resolved
    std::string given;   // the name as given, which failures name
    std::string sibling; // the file being written; empty when writing directly
    BinaryFile file;
    int direct = -1;
    std::uint64_t written = 0;
    bool committed = false;
};
