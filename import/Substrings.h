#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text operations the importers' rules are written in. Positions count from 1, as the format
// descriptions of the services count columns; 0 means "not found".

// Where the first occurrence of x in text begins, 0 when it does not occur.
std::ptrdiff_t Position(std::string_view x, std::string_view text);
std::ptrdiff_t Position(char x, std::string_view text);

// n characters from position p: a p below 1 counts as 1, a negative n as 0; stops at the end of the
// text and is empty when p lies beyond it.
std::string_view Substring(std::string_view text, std::ptrdiff_t p, std::ptrdiff_t n);

// All characters from position p to the end.
std::string_view TextFrom(std::string_view text, std::ptrdiff_t p);

// Appends to a working text that holds at most limit characters.
void AppendCut(std::string& text, std::string_view more, std::size_t limit);

// The first limit characters.
std::string_view Cut(std::string_view text, std::size_t limit);

// Appends more to the zero-terminated text in a field of the given size if the whole still fits in the
// field's capacity; false, and the field unchanged, when it does not.
bool AppendIfFits(char* field, std::size_t size, std::string_view more);

template <std::size_t N> bool AppendIfFits(char (&field)[N], std::string_view more) {
    return AppendIfFits(field, N, more);
}
