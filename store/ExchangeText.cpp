/*
 * Prepares single field values for the exchange formats and cuts text into views, which stay valid
 * only as long as the text they were cut from.
 */
#include "store/ExchangeText.h"

#include "store/Windows1252.h"

std::string ExchangeText(std::string_view field) {
    // Line breaks inside a field (an abstract typed with paragraphs) become one blank each.
    std::string joined;
    bool inBreak = false;
    for (char c : Trimmed(field)) {
        const bool isBreak = c == '\r' || c == '\n' || c == '\t';
        if (!isBreak)
            joined += c;
        else if (!inBreak)
            joined += ' ';
        // Remembering the break makes a run count once: "a\r\n\tb" becomes "a b".
        inBreak = isBreak;
    }
    return Windows1252ToUtf8(joined);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        // After a trailing separator start equals the size, which substr allows, so "a," ends with
        // an empty part.
        start = at + 1;
    }
}
