#pragma once

#include "import/BackgroundJob.h"
#include "import/ImportSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Reads the lines of an import as DOS text. The text is what the rules read: everything from a Ctrl-Z
// on is dropped, a leading UTF-8 byte-order mark is skipped, and an input that is valid UTF-8 with
// multi-byte sequences is turned into Windows-1252 (what 1252 cannot hold becomes its closest text,
// else "?"); anything else is taken byte for byte. A line ends at a CR, which may be followed by an
// LF, or at a bare LF (files written on Linux and today's downloads); the end of the text ends the
// last line.
//
// The input is read in blocks, never whole. Whether it is to be converted depends on all of it, so
// the constructor reads it through once to decide (stopping at the first byte that is not UTF-8), a
// large input in stretches side by side on several threads; the lines then come from a second
// reading, which reads each next block on a thread of its own while the lines of the one before are
// taken; a line that runs across blocks is put together.
class LineReader {
public:
    static constexpr std::size_t DefaultBlockSize = std::size_t{1} << 20;
    static constexpr std::size_t DefaultStretchSize = std::size_t{8} << 20;
    // Stretches of the first reading, each on a thread of its own where the machine has more than one
    // processor.
    static constexpr std::size_t MaxStretches = 8;

    // Reads the source once to decide on the conversion; read failures throw FileError. Tests give
    // small blocks and stretches to put line ends and UTF-8 sequences across their boundaries.
    // Without threads, stretches and blocks are read in turn on the caller's thread.
    explicit LineReader(ImportSource& source, std::size_t blockSize = DefaultBlockSize,
                        std::size_t stretchSize = DefaultStretchSize, bool threads = true);
    // Reads on from offset with the conversion already decided, one block at a time on the caller's
    // thread: a piece of the text read on a thread of its own.
    LineReader(ImportSource& source, std::uint64_t from, bool convert, std::size_t blockSize);

    // The next raw line, at most limit characters of it; the rest of a longer line is skipped.
    // False at the end of the text. The line stays valid until the next call.
    bool Next(std::size_t limit, std::string_view& raw);

    // The text is UTF-8 and is converted to Windows-1252.
    bool Converting() const { return convert; }

    // Where in the source the line that Next gave last begins.
    std::uint64_t LineStart() const { return lineStart; }
    // Where in the source the lines not yet taken begin, once the line end of the last one is passed;
    // nothing when the rest of the text has been read already (it is shorter than two blocks).
    std::optional<std::uint64_t> RestStart();

private:
    void Decide();
    void Fill();
    void SkipLineFeed();
    std::uint64_t Unread() const { return offset - (readEnd - at); }
    std::string_view Finish(const char* begin, std::size_t length, bool high, std::size_t limit);

    ImportSource& source;
    std::size_t blockSize;
    std::size_t stretchSize;
    // Two blocks each: the start of a line read before, and a new block from the second on. The lines
    // are taken from buffer while the next block is read into spare.
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<char[]> spare;
    std::size_t at = 0; // the unread text is buffer[at, filled)
    std::size_t filled = 0;
    std::size_t readEnd = 0;  // filled as read, before a Ctrl-Z cut it short
    std::uint64_t offset = 0; // where the next block is read from
    std::uint64_t lineStart = 0;
    bool readAhead = true;  // the next block is read on a thread of its own
    bool exhausted = false; // the source or a Ctrl-Z has ended the text; nothing more is read
    bool convert = false;
    bool skipLineFeed = false; // the last line ended in a CR that was the last byte read
    std::string line;          // a line put together from blocks, or converted
    std::string converted;
    bool readingAhead = false; // the next block is being read into spare
    std::size_t ahead = 0;     // bytes of that block
    BackgroundJob reader;      // last, so that it ends before the buffers go
};

// The line text the rules recognise tags in: the first 150 characters of the raw line with the leading
// spaces removed; a line of spaces only becomes a single space.
std::string_view LineText(std::string_view raw);
