#pragma once

#include "store/Transliteration.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Records hold Windows-1252 bytes; controls, the clipboard and the command line speak UTF-8. The five
// bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of
// the same number, so every byte survives a round trip.

inline constexpr char Windows1252Replacement = '?';

char32_t CodePointFromWindows1252(unsigned char byte);

// The byte for a code point, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> Windows1252FromCodePoint(char32_t codePoint);

std::string Windows1252ToUtf8(std::string_view bytes);

// A code point that Windows-1252 cannot hold becomes its closest Windows-1252 text (Transliteration),
// or "?" when it has none; every byte of malformed UTF-8 becomes "?" too
// (overlong forms, surrogates, values above U+10FFFF, cut-off sequences, stray continuation bytes).
std::string Utf8ToWindows1252(std::string_view utf8);

// How many characters of utf8 Utf8ToWindows1252 does not keep as they are (each byte of malformed
// UTF-8 counts as one), among those that begin within the first `limit` bytes of its result: what a
// field of that size keeps.
std::size_t Windows1252Replacements(std::string_view utf8, std::size_t limit = std::string_view::npos);
// What the status line says after a save that replaced characters: "1 character replaced",
// "3 characters replaced".
std::string ReplacedCharactersText(std::size_t replaced);

// How text written out for people is encoded: as the records hold it, or as UTF-8, which today's
// editors expect.
enum class TextEncoding { Windows1252, Utf8 };

// Windows-1252 bytes as the encoding writes them.
std::string InTextEncoding(std::string_view windows1252, TextEncoding encoding);

// Appends what stands for a code point in Windows-1252 text: its byte, else its closest Windows-1252
// text (Transliteration), else "?" (counted). The one rule of every conversion into records; inline,
// since the import runs it on every character outside ASCII of large files.
inline void AppendWindows1252Form(std::string& out, char32_t codePoint) {
    if (const auto byte = Windows1252FromCodePoint(codePoint)) {
        out += static_cast<char>(*byte);
    } else {
        out += Windows1252Substitute(codePoint);
    }
}
