/*
 * Scans the text once, switching between two states: between fields it waits for a ".", and inside
 * a value it gathers characters until "/", when StoreValue picks the record field by the header
 * letter.
 */
#include "import/InterchangeText.h"

#include <string>

namespace {

// Letters match in lower case only; false makes the parse stop.
bool StoreValue(char header, std::string_view value, ReferenceRecord& record) {
    switch (header) {
    case 'a':
        StoreField(record.Authors, value);
        return true;
    case 't':
        StoreField(record.Title, value);
        return true;
    case 'j':
        StoreField(record.Source, value);
        return true;
    case 'y':
        StoreField(record.Year, value);
        return true;
    case 'v':
        StoreField(record.Volume, value);
        return true;
    case 'i':
        StoreField(record.Issue, value);
        return true;
    case 'p':
        StoreField(record.Pages, value);
        return true;
    default:
        return false;
    }
}

} // namespace

bool HasInterchangeMarker(std::string_view text) {
    return text.substr(0, 3).find('$') != std::string_view::npos;
}

InterchangeParse ParseInterchangeText(std::string_view text, ReferenceRecord& record) {
    // Without a zero byte, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    bool inValue = false;
    char header = 0; // a "." at the very start has no letter before it
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inValue) {
            if (c == '.') {
                // In "$a.Smith J/" the "." at index 2 makes 'a' the header; later dots belong to
                // the value.
                header = i > 0 ? text[i - 1] : 0;
                inValue = true;
            }
            continue;
        }
        if (c == '/') {
            // Storing happens only here, so a last value without its "/" is dropped and the result
            // is still Complete.
            if (!StoreValue(header, value, record)) {
                return InterchangeParse::UnrecognizedHeader;
            }
            value.clear();
            inValue = false;
        } else if (c != '\r' && c != '\n' && value.size() < InterchangeValueLimit) {
            // Line breaks vanish without leaving a blank and don't count towards the limit.
            value += c;
        }
    }
    return InterchangeParse::Complete;
}
