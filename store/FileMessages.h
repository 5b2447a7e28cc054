#pragma once

#include <string_view>

struct FileMessage {
    std::string_view text;
    std::string_view caption;
};

// A command that would write to a reference, style or project file opened for reading only (its
// owner made it read-only, or the system will not let this user write it). OK button; the command
// changes nothing.
inline constexpr FileMessage ReadOnlyFileMessage{"File is read-only", "Sorry..."};
