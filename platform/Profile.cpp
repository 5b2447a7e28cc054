/*
 * Keeps the program's settings in a text file that is read afresh on each lookup and rewritten
 * whole on each change. Lookups go from GetProfileString through GetProfileSection and ReadProfile
 * to ParseProfile; nothing is cached, so a lookup sees what the last successful write left.
 * WriteProfileString parses the same way, changes the sections in memory and hands FormatProfile's
 * text to a ReplacementFile.
 */
#include "platform/Profile.h"

#include "store/ReplacementFile.h"
#include "store/UserDirectories.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative values, which a plain char
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// A file that cannot be opened reads as an empty profile, so lookups then give their fallbacks.
std::vector<ProfileSection> ReadProfile() {
    std::ifstream in(ProfilePath(), std::ios::binary);
    if (!in) {
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseProfile(text.str());
}

} // namespace

std::vector<ProfileSection> ParseProfile(std::string_view text) {
    std::vector<ProfileSection> sections;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Trimming also takes the '\r' off lines that end in "\r\n".
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            size_t close = line.find(']');
            // A header without its bracket still counts: "[fonts" has 6 characters, so 5 are taken
            // from index 1, giving "fonts"; in "[fonts]" the bracket is at 6, again giving 5.
            sections.push_back({std::string(Trim(line.substr(
                                    1, close == std::string_view::npos ? line.size() - 1 : close - 1))),
                                {}});
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || sections.empty()) {
            continue; // a line outside any section, or without a value, carries nothing
        }
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
        sections.back().entries.emplace_back(std::string(Trim(line.substr(0, equals))),
                                             std::string(Trim(line.substr(equals + 1))));
    }
    return sections;
}

// Comment lines are not among the parsed sections, so they do not survive a rewrite.
std::string FormatProfile(const std::vector<ProfileSection>& sections) {
    std::string text;
    for (const ProfileSection& section : sections) {
        if (!text.empty()) {
            text += "\n";
        }
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.entries) {
            text += key + "=" + value + "\n";
        }
    }
    return text;
}

std::string ProfilePath() {
    return UserDirectoryPath(UserDirectory::Config) + "/folianex/win.ini";
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(std::string_view section) {
    for (ProfileSection& s : ReadProfile()) {
        if (SameName(s.name, section)) {
            return s.entries;
        }
    }
    return {};
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback,
                             int maxLength) {
    std::string value(fallback);
    for (const auto& [k, v] : GetProfileSection(section)) {
        if (SameName(k, key)) {
            value = v;
            break;
        }
    }
    // The limit cuts the fallback too; a negative maxLength means no limit.
    if (maxLength >= 0 && value.size() > static_cast<size_t>(maxLength)) {
        value.resize(static_cast<size_t>(maxLength));
    }
    return value;
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    std::vector<ProfileSection> sections = ReadProfile();
    ProfileSection* target = nullptr;
    for (ProfileSection& s : sections) {
        if (SameName(s.name, section)) {
            target = &s;
        }
    }
    if (!target) {
        sections.push_back({std::string(section), {}});
        // Taken after push_back, which may move the sections; nothing is added to the vector
        // afterwards, so the pointer stays good.
        target = &sections.back();
    }
    bool replaced = false;
    // Without a break, duplicates of the key all get the new value.
    for (auto& [k, v] : target->entries) {
        if (SameName(k, key)) {
            v = std::string(value);
            replaced = true;
        }
    }
    if (!replaced) {
        target->entries.emplace_back(std::string(key), std::string(value));
    }
    std::string path = ProfilePath();
    std::string directory = path.substr(0, path.rfind('/'));
    std::string parent = directory.substr(0, directory.rfind('/'));
    // mkdir makes one level at a time, so the parent comes first. Its results are ignored because
    // the directories usually exist already.
    mkdir(parent.c_str(), 0700);
    mkdir(directory.c_str(), 0700);
    try {
        ReplacementFile file(path, {.faultsApply = false});
        file.Write(FormatProfile(sections));
        file.Commit();
    } catch (const FileError&) {
        return false;
    }
    return true;
}

} // namespace platform
