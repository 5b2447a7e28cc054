/*
 * Keeps a command from overwriting its own inputs: FileInUseAs runs SameFile on the output and the
 * files in use, in order, and returns the first match, and OutputInUseMessage words the refusal.
 */
#include "store/OutputCheck.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

bool Identity(const std::string& path, struct stat& status) {
    return ::stat(path.c_str(), &status) == 0;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    struct stat statusA {};
    struct stat statusB {};
    const bool existsA = Identity(a, statusA);
    const bool existsB = Identity(b, statusB);
    if (existsA && existsB) {
        return statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
    }
    // When stat finds only one of the two, the answer is no; paths are compared only when it finds
    // neither.
    if (existsA != existsB) {
        return false;
    }
    std::error_code errorA, errorB;
    // weakly_canonical accepts a missing tail, so "/tmp/x.bib" and "/tmp/./x.bib" match before
    // either exists.
    const auto pathA = std::filesystem::weakly_canonical(a, errorA);
    const auto pathB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && pathA == pathB;
}

std::optional<std::string> FileInUseAs(const std::string& output, std::span<const std::string> inUse) {
    for (const std::string& file : inUse) {
        if (SameFile(output, file)) {
            return file;
        }
    }
    return std::nullopt;
}

std::string OutputInUseMessage(const std::string& output) {
    return output +
           " is a file this command reads or holds open; writing it would destroy it. Name another file.";
}
