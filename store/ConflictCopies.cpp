/*
 * Recognises the copies that sync programs leave beside a library and lists them for its folder.
 * ConflictCopiesBeside reduces the path to a bare file name and puts each directory entry to
 * IsConflictCopyName. That splits the library's name into stem and extension and tries two
 * patterns, both through Between, which hands back the text enclosed by a fixed start and end.
 * Names are compared as text only: no file is opened.
 */
#include "store/ConflictCopies.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view SyncthingMarker = ".sync-conflict-";
constexpr std::string_view CopyMarker = "conflicted copy";

bool StartsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char may hold
    // for bytes of UTF-8 names.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// What lies between `before` and `after` in name, when name is made of them with something between.
bool Between(std::string_view name, std::string_view before, std::string_view after,
             std::string_view& middle) {
    // The size test comes first so that start and end cannot overlap, and `<=` demands a middle:
    // for refs.bib, "refs.sync-conflict-.bib" has 23 characters, 19 + 4, and is refused.
    if (name.size() <= before.size() + after.size() || !StartsWith(name, before) || !EndsWith(name, after)) {
        return false;
    }
    middle = name.substr(before.size(), name.size() - before.size() - after.size());
    return true;
}

} // namespace

bool IsConflictCopyName(std::string_view library, std::string_view name) {
    // The sync programs put their mark between the name and its extension; a leading dot is a
    // hidden file's name, not an extension.
    const std::size_t dot = library.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    const std::string_view stem = hasExtension ? library.substr(0, dot) : library;
    const std::string_view extension = hasExtension ? library.substr(dot) : std::string_view();
    // Only an empty library name gets here, since a leading dot stays in the stem. Without this,
    // any ".sync-conflict-..." name would match.
    if (stem.empty()) {
        return false;
    }
    std::string_view middle;
    if (Between(name, std::string(stem) + std::string(SyncthingMarker), extension, middle)) {
        return true;
    }
    // The parentheses alone prove nothing: "refs (2).bib" gives the middle "2", which lacks the
    // marker.
    return Between(name, std::string(stem) + " (", ")" + std::string(extension), middle) &&
           ContainsIgnoringCase(middle, CopyMarker);
}

std::vector<std::string> ConflictCopiesBeside(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string library = file.filename().string();
    std::filesystem::path folder = file.parent_path();
    // A bare file name has an empty parent path, which cannot be iterated.
    if (folder.empty()) {
        folder = ".";
    }
    std::vector<std::string> copies;
    std::error_code error;
    // The error_code overloads keep a failure from throwing; one part way through ends the loop
    // and keeps the names found so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (IsConflictCopyName(library, name)) {
            copies.push_back(name);
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
