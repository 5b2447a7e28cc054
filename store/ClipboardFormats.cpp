/*
 * Builds the format list for a citation, plain text first, so it holds one or two pairs.
 */
#include "store/ClipboardFormats.h"

ClipboardData CitationClipboardData(std::string_view plainText, std::string_view rtfDocument) {
    ClipboardData formats;
    if (!plainText.empty()) {
        formats.emplace_back(ClipboardTextFormat, plainText);
    }
    formats.emplace_back(ClipboardRtfFormat, rtfDocument);
    return formats;
}
