#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The WIN.INI profile: sections of "key=value" entries, in $XDG_CONFIG_HOME/folianex/win.ini.
// Section and key names compare without regard to case. The parser is pure so it can be
// tested and fuzzed on its own.
namespace platform {

struct ProfileSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

std::vector<ProfileSection> ParseProfile(std::string_view text);
std::string FormatProfile(const std::vector<ProfileSection>& sections);

std::string ProfilePath();
// The value of key in section, or fallback; at most maxLength characters.
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                             int maxLength = 255);
std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section);
// Adds or replaces the entry and writes the file; false when it could not be written.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

} // namespace platform
