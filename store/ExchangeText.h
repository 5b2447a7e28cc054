#pragma once

#include <string>
#include <string_view>
#include <vector>

// A value without the blanks, tabs and line ends around it, as the exchange formats' readers and
// writers take one.
inline std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// A field as UTF-8 with its line breaks and tabs turned into blanks and the blanks around it dropped.
std::string ExchangeText(std::string_view field);

// The parts of `text` between its separators, empty ones included: "a,,b" gives "a", "", "b".
std::vector<std::string_view> Split(std::string_view text, char separator);
