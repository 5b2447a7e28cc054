#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/ClipboardFormats.h"

// The desktop clipboard with formats named as the program names them: "CF_TEXT" for plain text
// (Windows-1252 here, UTF-8 on the desktop) and registered names such as "Rich Text Format".
namespace platform::clipboard {

inline constexpr std::string_view TextFormat = ClipboardTextFormat;
inline constexpr std::string_view RtfFormat = ClipboardRtfFormat;

// Empties the clipboard and puts every (format, data) pair on it at once.
void Put(const std::vector<std::pair<std::string, std::string>>& formats);
std::optional<std::string> Get(std::string_view format);

} // namespace platform::clipboard
