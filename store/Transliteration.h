#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The closest Windows-1252 text for a character that Windows-1252 cannot hold, spelt the way
// MEDLINE's ASCII forms spell it: letters lose their marks ("Ł" → "L", "ů" → "u"), Greek letters
// are named after their base letter, polytonic ones too ("β" → "beta", "Α" → "Alpha", "ἄ" →
// "alpha"), Cyrillic letters are romanized one by one without marks, as English-language journals
// write authors ("Жуков" → "Zhukov", "Щ" → "Shch", "Ђ" → "Dj"; a capital's second letter is
// small; the hard and soft signs are dropped), signs are written out ("≥" → ">=", "−" → "-"); a
// combining mark, a lone spacing mark or a zero-width character is dropped (empty text). Nothing for a
// character without such a form, which stays "?". Every text given holds only ASCII.
std::optional<std::string_view> Transliteration(char32_t codePoint);

// What stands for a code point that Windows-1252 cannot hold: its Transliteration, else "?". Each
// "?" is counted.
std::string_view Windows1252Substitute(char32_t codePoint);
// How many characters have become "?" so far, on every thread; an import tells its own share
// from the difference.
std::uint64_t UnconvertedCharacters();
