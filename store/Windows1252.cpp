/*
 * Converts between Windows-1252 bytes and UTF-8, with code points as the middle step. One table
 * serves both directions for 0x80 to 0x9F. Towards Windows-1252, each decoded character goes
 * through AppendWindows1252Form, and Windows1252Replacements repeats that same walk so that its
 * count agrees with the converted text.
 */
#include "store/Windows1252.h"

#include "store/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// 0x80 to 0x9F; the rest of the set coincides with Latin-1.
constexpr std::array<char16_t, 32> HighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

std::size_t AsciiLength(std::string_view text) {
    const auto end = std::find_if_not(text.begin(), text.end(), IsAscii);
    return static_cast<std::size_t>(end - text.begin());
}

// Decodes one well-formed sequence at the start of text; returns its length, or 0 when the first byte
// does not start one.
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    // Needs non-empty text; the loops below check that before each call.
    const std::size_t length = Utf8SequenceLength(text.data(), text.size());
    if (length != 0)
        codePoint = Utf8CodePoint(text.data(), length);
    return length;
}

} // namespace

char32_t CodePointFromWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

std::optional<unsigned char> Windows1252FromCodePoint(char32_t codePoint) {
    // 0x80 to 0x9F is left to the table: U+0081 is found there and keeps its number, while U+0080
    // is not and gives nothing.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        // The index is the byte's offset: U+20AC at index 0 gives 0x80, U+2122 at 25 gives 0x99.
        if (HighControlRange[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        // ASCII reads the same in both: a run of it is copied whole.
        const std::size_t ascii = AsciiLength(bytes);
        out.append(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        if (!bytes.empty()) {
            AppendUtf8(out, CodePointFromWindows1252(static_cast<unsigned char>(bytes.front())));
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(utf8, codePoint);
        if (length == 0) {
            out += Windows1252Replacement;
            // Skips a single byte, so decoding picks up again at the next possible start.
            utf8.remove_prefix(1);
            continue;
        }
        AppendWindows1252Form(out, codePoint);
        utf8.remove_prefix(length);
    }
    return out;
}

std::size_t Windows1252Replacements(std::string_view utf8, std::size_t limit) {
    std::size_t replaced = 0;
    std::string out;
    // The size is tested before each character, so one that begins within the limit counts even if
    // its text runs past it: with limit 3, "β" becomes "beta" and counts.
    while (!utf8.empty() && out.size() < limit) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(utf8, codePoint);
        if (length == 0) {
            ++replaced;
            out += Windows1252Replacement;
            utf8.remove_prefix(1);
            continue;
        }
        // Transliterated and dropped characters count too, not just those that become "?".
        if (!Windows1252FromCodePoint(codePoint)) {
            ++replaced;
        }
        AppendWindows1252Form(out, codePoint);
        utf8.remove_prefix(length);
    }
    return replaced;
}

std::string ReplacedCharactersText(std::size_t replaced) {
    return std::to_string(replaced) + (replaced == 1 ? " character replaced" : " characters replaced");
}

std::string InTextEncoding(std::string_view windows1252, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? Windows1252ToUtf8(windows1252) : std::string(windows1252);
}
