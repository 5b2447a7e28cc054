#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text of an import file as the rules read it: everything from a Ctrl-Z on is dropped, a leading
// UTF-8 byte-order mark is skipped, and a file that is valid UTF-8 with multi-byte sequences is turned
// into Windows-1252 ("?" for what 1252 cannot hold). Anything else is taken byte for byte.
std::string PrepareImportText(std::string_view bytes);

// Reads DOS text line by line. A line ends at a CR, which may be followed by an LF, or at a bare LF
// (files written on Linux and today's downloads); the end of the text ends the last line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}

    // The next raw line, at most limit characters of it; the rest of a longer line is skipped.
    // False at the end of the text.
    bool Next(std::size_t limit, std::string_view& raw);

private:
    std::string_view text;
    std::size_t at = 0;
};

// The line text the rules recognise tags in: the first 150 characters of the raw line with the leading
// spaces removed; a line of spaces only becomes a single space.
std::string_view LineText(std::string_view raw);
