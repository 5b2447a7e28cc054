#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The clipboard's formats as the program names them: "CF_TEXT" for plain text and the registered
// "Rich Text Format". The platform's clipboard speaks these names.
inline constexpr std::string_view ClipboardTextFormat = "CF_TEXT";
inline constexpr std::string_view ClipboardRtfFormat = "Rich Text Format";

// (format, data) pairs, put on the clipboard at once.
using ClipboardData = std::vector<std::pair<std::string, std::string>>;

// What a citation puts on the clipboard: the plain text when it is not empty, then the RTF document
// (always, so that an empty citation still replaces what was there).
ClipboardData CitationClipboardData(std::string_view plainText, std::string_view rtfDocument);
