#pragma once

#include <cstddef>
#include <string>

// The one rule for well-formed UTF-8, shared by the text conversions and the import's encoding check.
// Inline: the import runs it on every non-ASCII byte of large files.

// The length of the well-formed sequence at the start of [p, p + n), n > 0: 1 for an ASCII byte, 0
// where none starts (overlong forms, surrogates, values above U+10FFFF, cut-off sequences, stray
// continuation bytes).
inline std::size_t Utf8SequenceLength(const char* p, std::size_t n) {
    const auto at = [p](std::size_t k) { return static_cast<unsigned char>(p[k]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (n < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The code point of the well-formed sequence of the given length at p.
inline char32_t Utf8CodePoint(const char* p, std::size_t length) {
    const auto at = [p](std::size_t k) { return static_cast<unsigned char>(p[k]); };
    if (length == 1)
        return at(0);
    char32_t codePoint = at(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        codePoint = (codePoint << 6) | (at(k) & 0x3F);
    return codePoint;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF).
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
