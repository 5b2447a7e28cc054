#include "store/ReplacementFile.h"

#include "store/FileFaults.h"
#include "store/FileLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

// A killed writer's file beside its target is taken for a leftover once it has not been written
// for this long; a live writer writes far more often.
constexpr std::time_t StaleAfterSeconds = 10 * 60;

constexpr std::string_view SiblingInfix = ".new-";
constexpr std::size_t SiblingSuffixLength = 6;

// The extended attribute that holds a file's access ACL.
constexpr const char* AccessAclAttribute = "system.posix_acl_access";

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string OwnNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".name.new-": what every new file made beside target begins with.
std::string SiblingPrefix(const std::string& target) {
    return "." + OwnNameOf(target) + std::string(SiblingInfix);
}

std::string RandomSuffix() {
    static constexpr std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[SiblingSuffixLength] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Only uniqueness matters here, and O_EXCL checks it.
        const auto seed =
            static_cast<unsigned long>(std::time(nullptr)) ^ static_cast<unsigned long>(::getpid());
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        suffix += letters[byte % letters.size()];
    }
    return suffix;
}

// The descriptor that a name of one of our open streams stands for.
std::optional<int> StreamNamed(const std::string& path) {
    static const std::string folders[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                          "/proc/" + std::to_string(::getpid()) + "/fd/"};
    if (path == "/dev/stdin") {
        return 0;
    }
    if (path == "/dev/stdout") {
        return 1;
    }
    if (path == "/dev/stderr") {
        return 2;
    }
    for (const std::string& folder : folders) {
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
            int number = -1;
            const char* first = path.data() + folder.size();
            const char* last = path.data() + path.size();
            const auto [end, error] = std::from_chars(first, last, number);
            if (error == std::errc() && end == last && number >= 0) {
                return number;
            }
        }
    }
    return std::nullopt;
}

// Follows links one at a time, so that a link to /dev/stdout is known for what it names before the
// system resolves it to the file the stream happens to write.
std::optional<int> StreamDescriptor(const std::string& name) {
    std::filesystem::path path(name);
    for (int hop = 0; hop < 40; ++hop) {
        path = path.lexically_normal();
        if (const auto number = StreamNamed(path.string())) {
            return number;
        }
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return std::nullopt;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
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

// A failure names the file the user chose, not the new file beside it.
[[noreturn]] void Rethrow(const FileError& failure, const std::string& name) {
    throw FileError(failure.Operation(), name, failure.ErrorCode(), failure.Reason());
}

bool RefusesWriting(int errorCode) {
    return errorCode == EACCES || errorCode == EPERM || errorCode == EROFS;
}

// The new file cannot be made: when the folder is what refuses it, say so, since the user may well
// be allowed to write the file itself.
[[noreturn]] void FailToCreate(int errorCode, const std::string& target, const std::string& shown) {
    const std::string folder = FolderOf(target);
    if (RefusesWriting(errorCode) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        std::error_code ignored;
        const std::string named = folder == "." ? std::filesystem::current_path(ignored).string() : folder;
        std::string reason =
            std::string(std::strerror(errorCode)) + ": the folder " + named + " cannot be written";
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0) {
            reason += ", and the file is replaced by a new one written beside it";
        }
        throw FileError(FileOperation::Create, shown, errorCode, reason);
    }
    throw FileError(FileOperation::Create, shown, errorCode);
}

// A new file beside target, opened for reading and writing. Exclusive, so that two writers of one
// target never share one.
int CreateNamedSibling(const std::string& target, mode_t mode, std::string& name, const std::string& shown) {
    const std::string stem = FolderOf(target) + "/" + SiblingPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + RandomSuffix();
        const int created = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (created >= 0) {
            return created;
        }
        if (errno != EEXIST) {
            const int errorCode = errno;
            name.clear();
            FailToCreate(errorCode, target, shown);
        }
    }
    name.clear();
    FailToCreate(EEXIST, target, shown);
}

// A file with no name in target's folder, or -1 when the system or the file system cannot make
// one. It needs a name at commit, which it gets through /proc.
int CreateUnnamed(const std::string& target, mode_t mode, const std::string& shown) {
    const int created = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (created < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return -1;
        }
        FailToCreate(errno, target, shown);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(created);
    if (::access(self.c_str(), F_OK) != 0) {
        ::close(created);
        return -1;
    }
    return created;
}

// Gives the unnamed new file its name beside target.
std::string LinkBeside(int descriptor, const std::string& target, const std::string& shown) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    const std::string stem = FolderOf(target) + "/" + SiblingPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + RandomSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno != EEXIST && ::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
            return name;
        }
        if (errno != EEXIST) {
            FailToCreate(errno, target, shown);
        }
    }
    FailToCreate(EEXIST, target, shown);
}

// Failures armed by tests, for the writers they count.
std::optional<FileFaults::Fault> TakeFault(bool faultsApply, FileOperation operation) {
    return faultsApply ? FileFaults::Take(operation) : std::nullopt;
}

// Writes all of data at the end of the file, or returns the errno that stopped it.
int WriteAll(int descriptor, const std::byte* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(descriptor, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return done < 0 ? errno : ENOSPC;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

// WriteAll, with the failures FileFaults injects, as for every write of BinaryFile.
int WriteAll(int descriptor, std::span<const std::byte> data, bool faultsApply) {
    if (const auto fault = TakeFault(faultsApply, FileOperation::Write)) {
        if (fault->bytesWritten) {
            const std::size_t part = std::min(*fault->bytesWritten, data.size());
            if (const int errorCode = WriteAll(descriptor, data.data(), part)) {
                return errorCode;
            }
            if (fault->kill) {
                std::raise(SIGKILL);
            }
        }
        return fault->errorCode;
    }
    return WriteAll(descriptor, data.data(), data.size());
}

void Sync(int descriptor, const std::string& shown, bool faultsApply) {
    if (const auto fault = TakeFault(faultsApply, FileOperation::Sync)) {
        throw FileError(FileOperation::Sync, shown, fault->errorCode);
    }
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        throw FileError(FileOperation::Sync, shown, errno);
    }
}

// The rename is on disk once its folder is. A failure here is not reported: the new file is in
// place and whole, and only whether the rename survives a crash is in doubt.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// Setting an attribute fails for reasons that say nothing about the file's content (a file system
// without such attributes, one this user may not set): the file is written without it. A full or
// failing disk is a failed write.
bool FailsTheWrite(int errorCode) {
    return errorCode == ENOSPC || errorCode == EDQUOT || errorCode == EIO;
}

std::vector<char> AttributeNames(const std::string& path) {
    std::vector<char> names;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0) {
            return {};
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) {
            return {};
        }
    }
    return {};
}

std::optional<std::vector<char>> AttributeValue(const std::string& path, const char* name) {
    std::vector<char> value;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Gives the new file what the old one was: owner and group (root can keep both, another user at
// least a group of theirs), mode, ACL and the other extended attributes.
void KeepWhatTheFileWas(int descriptor, const std::string& target, const struct stat& old,
                        const std::string& shown) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
    // A new file may have an ACL from its folder's default one; the old file's ACL, or none, counts.
    if (::getxattr(target.c_str(), AccessAclAttribute, nullptr, 0) < 0 && errno == ENODATA) {
        (void)::fremovexattr(descriptor, AccessAclAttribute);
    }
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    if (::fchmod(descriptor, old.st_mode & 07777) != 0) {
        throw FileError(FileOperation::Write, shown, errno);
    }
    const std::vector<char> names = AttributeNames(target);
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        // Capabilities granted to a program's content are not passed on to new content, as the
        // system drops them when a file is written.
        if (std::strcmp(name, "security.capability") == 0) {
            continue;
        }
        const auto value = AttributeValue(target, name);
        if (value && ::fsetxattr(descriptor, name, value->data(), value->size(), 0) != 0 &&
            FailsTheWrite(errno)) {
            throw FileError(FileOperation::Write, shown, errno);
        }
    }
}

// Another name for the new file beside target, for the copy that outlives a failure part way.
std::string LinkAgain(const std::string& existing, const std::string& target, const std::string& shown) {
    const std::string stem = FolderOf(target) + "/" + SiblingPrefix(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + RandomSuffix();
        if (::link(existing.c_str(), name.c_str()) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            FailToCreate(errno, target, shown);
        }
    }
    FailToCreate(EEXIST, target, shown);
}

// Copies the complete new file over the old one, which keeps its names, owner, mode and
// attributes. The new file stays beside it under copyName until the copy is on disk, so that a
// failure part way leaves a whole copy to recover, which the message names.
void CopyInPlace(BinaryFile& into, int from, const std::string& copyName, const std::string& shown) {
    try {
        std::uint64_t offset = 0;
        const FileLock lock(into);
        std::vector<std::byte> buffer(256 * 1024);
        for (;;) {
            const ssize_t got = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw FileError(FileOperation::Read, copyName, errno);
            }
            if (got == 0) {
                break;
            }
            into.WriteAt(offset, std::span(buffer.data(), static_cast<std::size_t>(got)));
            offset += static_cast<std::uint64_t>(got);
        }
        into.Truncate(offset);
        // Any descriptor of the file flushes all of it.
        const int synced = ::open(into.Path().c_str(), O_WRONLY | O_CLOEXEC);
        if (synced < 0) {
            throw FileError(FileOperation::Sync, into.Path(), errno);
        }
        const int result = ::fsync(synced);
        const int errorCode = errno;
        ::close(synced);
        if (result != 0) {
            throw FileError(FileOperation::Sync, into.Path(), errorCode);
        }
        into.Close();
    } catch (const FileError& failure) {
        throw FileError(failure.Operation(), shown, failure.ErrorCode(),
                        failure.Reason() + "; the whole new file is kept as " + copyName);
    }
}

// Puts the complete new file (descriptor; name, or empty while it has none) in target's place and
// closes it. On success name is empty; on a failure it is the new file, for the caller to remove.
void PutInPlace(int& descriptor, std::string& name, const std::string& target, const std::string& shown,
                bool faultsApply) {
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    const bool inPlace = exists && S_ISREG(old.st_mode) && old.st_nlink > 1;
    if (exists && !inPlace) {
        KeepWhatTheFileWas(descriptor, target, old, shown);
    }
    Sync(descriptor, shown, faultsApply);
    if (inPlace) {
        BinaryFile into;
        if (!into.OpenExisting(target)) {
            const int errorCode = errno;
            throw FileError(FileOperation::Open, shown, errorCode,
                            std::string(std::strerror(errorCode)) +
                                ": the file has more than one name, so it is written in place");
        }
        const std::string copy =
            name.empty() ? LinkBeside(descriptor, target, shown) : LinkAgain(name, target, shown);
        CopyInPlace(into, descriptor, copy, shown);
        ::close(descriptor);
        descriptor = -1;
        ::unlink(copy.c_str());
        if (!name.empty()) {
            ::unlink(name.c_str());
            name.clear();
        }
        return;
    }
    if (name.empty()) {
        name = LinkBeside(descriptor, target, shown);
    }
    const int closing = descriptor;
    descriptor = -1;
    if (::close(closing) != 0 && errno != EINTR) {
        throw FileError(FileOperation::Close, shown, errno);
    }
    if (faultsApply) {
        try {
            RenameFile(name, target);
        } catch (const FileError& failure) {
            Rethrow(failure, shown);
        }
    } else if (std::rename(name.c_str(), target.c_str()) != 0) {
        throw FileError(FileOperation::Rename, shown, errno);
    }
    name.clear();
    SyncFolder(FolderOf(target));
}

// Removes the new files that killed writers left beside target. Only this user's, and only ones
// nobody has written for a while: another writer may be busy with a younger one.
void ClearLeftovers(const std::string& target) {
    DIR* folder = ::opendir(FolderOf(target).c_str());
    if (!folder) {
        return;
    }
    const std::string prefix = SiblingPrefix(target);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + SiblingSuffixLength || !name.starts_with(prefix)) {
            continue;
        }
        struct stat status {};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            status.st_mtime + StaleAfterSeconds < now) {
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

} // namespace

bool IsOpenStreamName(const std::string& name) {
    return StreamDescriptor(name).has_value();
}

ReplacementFile::ReplacementFile(std::string name, ReplacementOptions options)
    : given(std::move(name)), faultsApply(options.faultsApply), byName(options.byName) {
    if (const auto stream = StreamDescriptor(given)) {
        if (byName) {
            throw FileError(FileOperation::Create, given, EINVAL,
                            "an open stream cannot be replaced by a file");
        }
        target = given;
        writingDirectly = true;
        // What the program printed before comes first.
        std::fflush(*stream == 2 ? stderr : stdout);
        descriptor = ::fcntl(*stream, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            throw FileError(FileOperation::Create, given, errno);
        }
        return;
    }
    target = ResolveLink(given);
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        writingDirectly = true;
        if (byName) {
            return;
        }
        descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) {
            throw FileError(FileOperation::Create, given, errno);
        }
        return;
    }
    if (exists && status.st_nlink > 1 && IsReadOnlyFile(target)) {
        throw FileError(FileOperation::Create, given, EACCES,
                        std::string(ReadOnlyReason) +
                            ", and it has more than one name, so it is written in place");
    }
    // A file that replaces another gets the old one's mode at Commit; until then it is the user's
    // alone.
    const mode_t mode = exists ? 0600 : static_cast<mode_t>(options.newFileMode);
    bool unnamed = !byName;
    if (const auto fault = TakeFault(faultsApply, FileOperation::Create)) {
        if (fault->errorCode != EOPNOTSUPP) {
            throw FileError(FileOperation::Create, given, fault->errorCode);
        }
        unnamed = false; // stands for a file system that makes no unnamed files
    }
    if (unnamed) {
        descriptor = CreateUnnamed(target, mode, given);
    }
    if (descriptor < 0) {
        descriptor = CreateNamedSibling(target, mode, scratch, given);
    }
    if (byName) {
        // The writer opens the file itself; Commit opens what it left there.
        ::close(descriptor);
        descriptor = -1;
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() noexcept {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (!committed && !scratch.empty()) {
        ::unlink(scratch.c_str());
        scratch.clear();
    }
}

void ReplacementFile::Write(std::string_view text) {
    Write(std::as_bytes(std::span(text.data(), text.size())));
}

void ReplacementFile::Write(std::span<const std::byte> data) {
    if (descriptor < 0) {
        throw FileError(FileOperation::Write, given, EBADF);
    }
    if (const int errorCode = WriteAll(descriptor, data, faultsApply)) {
        throw FileError(FileOperation::Write, given, errorCode);
    }
    written += data.size();
}

void ReplacementFile::Commit() {
    if (committed) {
        return;
    }
    if (byName) {
        // The writer has written and closed the file by its name: what is there now is put in place.
        if (writingDirectly) {
            committed = true;
            return;
        }
        descriptor = ::open(scratch.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0) {
            throw FileError(FileOperation::Open, given, errno);
        }
    } else {
        if (descriptor < 0) {
            throw FileError(FileOperation::Write, given, EBADF);
        }
        if (writingDirectly) {
            const int closing = descriptor;
            descriptor = -1;
            committed = true;
            if (::close(closing) != 0 && errno != EINTR) {
                throw FileError(FileOperation::Close, given, errno);
            }
            return;
        }
        if (const auto fault = TakeFault(faultsApply, FileOperation::Close)) {
            throw FileError(FileOperation::Close, given, fault->errorCode);
        }
    }
    PutInPlace(descriptor, scratch, target, given, faultsApply);
    committed = true;
    ClearLeftovers(target);
}
