#pragma once

#include "store/BinaryFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How a whole file is replaced, whoever writes it. The new file is written beside the target and
// takes its place only when it is complete and flushed to disk, so a failure or a kill part way leaves
// the old file whole. It keeps what the old file was: its mode, owner and group (as far as the
// system lets this user set them), its ACL and its other extended attributes. A file with more than
// one name (hard links) is not renamed over, which would part its names: the complete new file is
// written beside it first, then copied over the old one in place. A target that is a link is
// replaced where it points. After a replacement, new files beside the target that killed writers
// left behind (".name.new-XXXXXX", untouched for ten minutes) are removed.

// Whether name is one of this process's open streams (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, or a link to one): a new file renamed over it would replace whatever file the
// stream writes to, so such a name is written through the open stream instead.
bool IsOpenStreamName(const std::string& name);

struct ReplacementOptions {
    unsigned newFileMode = 0666; // for a target that does not exist yet, under the umask
    // Whether failures that tests arm through FileFaults reach this file. The program's own small
    // stores (the profile, the clipboard store) are written while a test counts the operations of
    // the file it is about, and stay out of the count.
    bool faultsApply = true;
    // For a writer that opens the new file by name itself (a printer library, a file copy): the new
    // file is ".name.new-XXXXXX" from the start, made empty and exclusively, and ScratchName() names
    // it; the writer writes there, not through Write. Commit puts what is in it in the target's
    // place. An open stream's name cannot be written by name, and is refused.
    bool byName = false;
};

// A whole output file (an export, a project's reference list, a PDF, a printer's file, the profile),
// written as described above and put in place by Commit. Where the system can make a file with no
// name (Linux's O_TMPFILE), the new file has none until Commit, so a killed writer leaves nothing
// behind; elsewhere, and for a writer byName, it is ".name.new-XXXXXX". Without Commit the new file is
// removed and the target stays as it was. A target that exists but is no regular file (a pipe, /dev/null) is
// written directly, and an open stream's name through the stream (appending when the stream appends), since
// nothing can be renamed over either. Failures throw FileError naming the target as given.
class ReplacementFile {
public:
    explicit ReplacementFile(std::string target, ReplacementOptions options = {});
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const std::string& Target() const noexcept { return target; }
    // What a writer byName writes to: the new file beside the target, or the target itself where it
    // is written directly.
    const std::string& ScratchName() const noexcept { return writingDirectly ? target : scratch; }
    void Write(std::string_view text);
    void Write(std::span<const std::byte> data);
    std::uint64_t Size() const noexcept { return written; }
    // Flushes the new file to disk and puts it in the target's place.
    void Commit();

private:
    void Discard() noexcept;

    std::string target;  // where the file goes, links resolved
    std::string given;   // the name as given, which failures name
    std::string scratch; // the new file's name beside the target; empty while it has none
    int descriptor = -1; // the new file, or the stream or device written directly
    bool writingDirectly = false;
    bool faultsApply = true;
    bool byName = false;
    std::uint64_t written = 0;
    bool committed = false;
};
