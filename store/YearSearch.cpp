/*
 * Finds a year's position by testing four characters at a time, then falls back to a looser
 * search.
 */
#include "store/YearSearch.h"

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::size_t FindYear(std::string_view text) {
    // Adding to i avoids unsigned wrap on short text.
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
        bool century = (text[i] == '1' && text[i + 1] == '9') || (text[i] == '2' && text[i + 1] == '0');
        if (century && IsDigit(text[i + 2]) && IsDigit(text[i + 3])) {
            return i;
        }
    }
    return text.find("19");
}
