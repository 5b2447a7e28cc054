/*
 * Writes a new file under a temporary name in the target's folder and renames it over the target
 * once it is complete. ReplacementFile creates the sibling in its constructor, appends through
 * Write and finishes in Commit; its destructor removes a sibling that was not committed. The
 * descriptor direct selects the other path: when it is 0 or more, bytes go straight to a target
 * that is no regular file, and there is no sibling or rename.
 */
#include "store/ReplacementFile.h"

#include "store/FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file's mode: the old file's, or what a newly created file gets under the umask.
mode_t ModeFor(const std::string& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    // The umask can be read only by setting it, so it is put back at once; a mask of 022 gives
    // mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A link is replaced where it points, so that the link stays a link.
std::string ResolveLink(const std::string& target) {
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        const auto resolved = std::filesystem::weakly_canonical(target, error);
        if (!error) {
            return resolved.string();
        }
    }
    return target;
}

// A failure names the file the user chose, not the sibling it was being written to.
[[noreturn]] void Rethrow(const FileError& failure, const std::string& name) {
    throw FileError(failure.Operation(), name, failure.ErrorCode(), failure.Reason());
}

void SyncPath(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

std::string CreateSibling(const std::string& name) {
    const std::string target = ResolveLink(name);
    if (const auto fault = FileFaults::Take(FileOperation::Create)) {
        throw FileError(FileOperation::Create, target, fault->errorCode);
    }
    const std::size_t slash = target.rfind('/');
    const std::string ownName = slash == std::string::npos ? target : target.substr(slash + 1);
    // The sibling shares the target's folder because rename cannot cross file systems; "refs.txt"
    // gives "./.refs.txt.new-XXXXXX", whose X's mkstemp fills in within pattern itself.
    std::string pattern = FolderOf(target) + "/." + ownName + ".new-XXXXXX";
    const int created = ::mkstemp(pattern.data());
    if (created < 0) {
        throw FileError(FileOperation::Create, target, errno);
    }
    ::close(created);
    return pattern;
}

void ReplaceWithSibling(const std::string& sibling, const std::string& name) {
    const std::string target = ResolveLink(name);
    // mkstemp creates the file for its owner alone, so the mode is set before the rename and the
    // target never appears with the narrower one.
    if (::chmod(sibling.c_str(), ModeFor(target)) != 0) {
        throw FileError(FileOperation::Write, sibling, errno);
    }
    // The contents are synced before the rename, so that the name does not reach disk ahead of the
    // data; syncing the folder afterwards covers the rename itself.
    SyncPath(sibling, O_RDONLY);
    RenameFile(sibling, target);
    SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY);
}

// Members are initialised in declaration order, target before given, so ResolveLink reads name
// before it is moved from.
ReplacementFile::ReplacementFile(std::string name) : target(ResolveLink(name)), given(std::move(name)) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        direct = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (direct < 0) {
            throw FileError(FileOperation::Create, given, errno);
        }
        return;
    }
    try {
        sibling = CreateSibling(target);
    } catch (const FileError& failure) {
        Rethrow(failure, given);
    }
    if (!file.OpenExisting(sibling)) {
        // Saved first, because remove may change errno. The sibling is removed here since a
        // constructor that throws gets no destructor call.
        const int errorCode = errno;
        std::remove(sibling.c_str());
        sibling.clear();
        throw FileError(FileOperation::Create, given, errorCode);
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() noexcept {
    if (direct >= 0) {
        ::close(direct);
        direct = -1;
    }
    // committed is still false after a Commit that threw, so the sibling goes then too.
    if (!committed && !sibling.empty()) {
        try {
            file.Close();
        } catch (const FileError&) {
        }
        std::remove(sibling.c_str());
    }
}

void ReplacementFile::Write(std::string_view text) {
    Write(std::as_bytes(std::span(text.data(), text.size())));
}

void ReplacementFile::Write(std::span<const std::byte> data) {
    if (direct >= 0) {
        const std::byte* next = data.data();
        std::size_t left = data.size();
        while (left > 0) {
            // write may take only part of the data, so the loop goes on from where it stopped; an
            // interrupted call is repeated, and a return of 0 is reported as ENOSPC.
            const ssize_t done = ::write(direct, next, left);
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                throw FileError(FileOperation::Write, given, done < 0 ? errno : ENOSPC);
            }
            next += done;
            left -= static_cast<std::size_t>(done);
        }
    } else {
        try {
            file.WriteAt(written, data);
        } catch (const FileError& failure) {
            Rethrow(failure, given);
        }
    }
    // Advances only after the whole span is written; it is also the offset of the next WriteAt.
    written += data.size();
}

void ReplacementFile::Commit() {
    if (committed) {
        return;
    }
    if (direct >= 0) {
        const int descriptor = direct;
        // Cleared before close, so that Discard cannot close the same descriptor again even if
        // this throws.
        direct = -1;
        committed = true;
        if (::close(descriptor) != 0 && errno != EINTR) {
            throw FileError(FileOperation::Close, given, errno);
        }
        return;
    }
    try {
        file.Close();
        ReplaceWithSibling(sibling, target);
    } catch (const FileError& failure) {
        Rethrow(failure, given);
    }
    committed = true;
}
