#pragma once

#include <optional>

// TeX's accent commands (\' \` \^ \" \~ \= \. \u \v \H \r \c \k \d \b), by the character after the
// backslash.

// The letter an accent over an ASCII letter makes ("\'e" gives U+00E9); nothing when Unicode has no
// such letter.
std::optional<char32_t> TexAccented(char accent, char base);

// The ASCII letter under an accented letter ("č" gives 'c'), for text that Windows-1252 cannot hold.
std::optional<char> TexAccentBase(char32_t letter);
