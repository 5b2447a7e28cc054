/*
 * Turns string_view's zero-based searching and slicing into one-based positions, and keeps
 * appended text within a limit. A result of Position can go straight into Substring or TextFrom,
 * but its 0 for "not found" counts there as 1 and gives the text from its start, so callers that
 * care must test for 0 first.
 */
#include "import/Substrings.h"

#include <cstring>

std::ptrdiff_t Position(std::string_view x, std::string_view text) {
    const std::size_t found = text.find(x);
    return found == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(found) + 1;
}

std::ptrdiff_t Position(char x, std::string_view text) {
    const std::size_t found = text.find(x);
    return found == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(found) + 1;
}

std::string_view Substring(std::string_view text, std::ptrdiff_t p, std::ptrdiff_t n) {
    if (p < 1)
        p = 1;
    if (n < 0)
        n = 0;
    const auto start = static_cast<std::size_t>(p - 1);
    if (start >= text.size())
        return {};
    // substr shortens a count that runs past the end: for "abcde", p = 4 and n = 10 give "de".
    return text.substr(start, static_cast<std::size_t>(n));
}

std::string_view TextFrom(std::string_view text, std::ptrdiff_t p) {
    return Substring(text, p, static_cast<std::ptrdiff_t>(text.size()));
}

void AppendCut(std::string& text, std::string_view more, std::size_t limit) {
    // Also keeps the unsigned subtraction below from wrapping round when text is already longer
    // than limit.
    if (text.size() >= limit)
        return;
    text.append(more.substr(0, limit - text.size()));
}

std::string_view Cut(std::string_view text, std::size_t limit) {
    return text.substr(0, limit);
}

bool AppendIfFits(char* field, std::size_t size, std::string_view more) {
    std::size_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    // One byte stays reserved for the zero: a field of 8 holding "abc" takes 4 more characters,
    // not 5. Size 0 is tested first because size - 1 would wrap, and a field without a zero has
    // length equal to size, so it is refused.
    if (size == 0 || length + more.size() > size - 1)
        return false;
    std::memcpy(field + length, more.data(), more.size());
    field[length + more.size()] = 0;
    return true;
}
