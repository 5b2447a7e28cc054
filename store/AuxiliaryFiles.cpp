/*
 * Builds the path of the clipboard file that instances of one user share, and prepares the
 * directory that holds it. RecordClipboardPath only joins strings, while
 * EnsureRecordClipboardDirectory touches the disk. Both take the directory from
 * ClipboardDirectory, so the one that is checked is the one the path points into.
 */
#include "store/AuxiliaryFiles.h"

#include "store/FileError.h"
#include "store/UserDirectories.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view ClipboardFileName = "bib.tmp";

std::string ClipboardDirectory() {
    return UserDirectoryPath(UserDirectory::Data) + "/folianex";
}

void MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return;
    if (errno != ENOENT)
        throw FileError(FileOperation::Create, path, errno);
    // Only a missing parent gets this far. With just /a present, the call for /a/b/c first
    // recurses to make /a/b, then makes c below.
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        throw FileError(FileOperation::Create, path, ENOENT);
    MakeDirectory(path.substr(0, slash));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError(FileOperation::Create, path, errno);
}

} // namespace

std::string RecordClipboardPath() {
    std::string path = ClipboardDirectory();
    path += '/';
    path += ClipboardFileName;
    return path;
}

void EnsureRecordClipboardDirectory() {
    const std::string directory = ClipboardDirectory();
    MakeDirectory(directory);
    struct stat status {};
    // lstat does not follow a symbolic link, so a link under this name fails the directory test
    // below.
    if (::lstat(directory.c_str(), &status) != 0)
        throw FileError(FileOperation::Create, directory, errno);
    if (!S_ISDIR(status.st_mode))
        throw FileError(FileOperation::Create, directory, ENOTDIR);
    if (status.st_uid != ::geteuid())
        throw FileError(FileOperation::Create, directory, EPERM, "the directory belongs to another user");
    if ((status.st_mode & 077) != 0 && ::chmod(directory.c_str(), 0700) != 0)
        throw FileError(FileOperation::Create, directory, errno);
}
