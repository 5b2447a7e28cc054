#pragma once

#include "store/Transliteration.h"
#include "store/Windows1252.h"

#include <string>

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
