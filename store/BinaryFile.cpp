/*
 * Wraps one POSIX descriptor of a regular file, with positioned reads and writes, an advisory
 * exclusive lock, and failures thrown as FileError (OpenExisting instead returns false and leaves
 * the reason in errno). An open sets the descriptor, read-only flag, lock depth and path together,
 * and Close or Reset clears them together. WriteAt and Truncate take a FileLock themselves, so a
 * caller that needs several changes to be one unit holds its own FileLock around them and the
 * inner locks nest. FileFaults can make an operation fail on demand, through the same error paths
 * as a real failure.
 */
#include "store/BinaryFile.h"

#include "store/FileFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// ReadAt and WriteAt compare the offset with MaxOffset minus the length, because adding offset and
// length first could overflow before the test.
constexpr std::uint64_t MaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// Writes everything or returns the errno that stopped it. The system may write less than asked
// (a signal, a nearly full disk); the rest is retried, and a write that makes no progress is a full
// disk.
int WriteAll(int descriptor, const std::byte* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, data, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return 0;
}

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

constexpr mode_t AnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// Judges by the mode bits alone: a privileged user can open a 0444 file for writing, so a
// successful open doesn't show that the file is meant to be written. A failed fstat counts as
// false.
bool GrantsNoWrite(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && (status.st_mode & AnyWrite) == 0;
}

// The system refuses to write the file for this user, or for the file system.
bool RefusesWriting(int errorCode) {
    return errorCode == EACCES || errorCode == EPERM || errorCode == EROFS;
}

// O_NONBLOCK keeps a FIFO planted under the name from blocking the open; it is refused after.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0) {
    const int opened = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (opened < 0)
        return -1;
    if (!IsRegularFile(opened) || ::fcntl(opened, F_SETFL, 0) != 0) {
        ::close(opened);
        // Set after the close, which could change errno. OpenOrCreate reads EINVAL as "not a
        // regular file".
        errno = EINVAL;
        return -1;
    }
    return opened;
}

// Whole seconds are given as seconds: 5000 becomes "5 s", while 1500 stays "1500 ms".
std::string LockTimeoutReason() {
    const auto milliseconds = static_cast<std::int64_t>(FileLock::WaitLimit().count());
    const std::string wait = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                                      : std::to_string(milliseconds) + " ms";
    return "another program kept the file locked for " + wait + ", so nothing was written";
}

} // namespace

// The lock belongs to the open descriptor, so its depth moves along with it. The source is left
// closed with depth 0; guardName is a setting and is copied.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), readOnly(std::exchange(other.readOnly, false)),
      lockDepth(std::exchange(other.lockDepth, 0)), guardName(other.guardName), path(std::move(other.path)) {
    other.path.clear();
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    // Without this test, assigning an object to itself would close its own descriptor.
    if (this != &other) {
        Reset();
        descriptor = std::exchange(other.descriptor, -1);
        readOnly = std::exchange(other.readOnly, false);
        lockDepth = std::exchange(other.lockDepth, 0);
        guardName = other.guardName;
        path = std::move(other.path);
        other.path.clear();
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    Reset();
}

// Ignores a close error because it serves the destructor, move assignment and the cleanup of a
// failed Create, where nothing may be thrown. Close is the variant that reports one.
void BinaryFile::Reset() noexcept {
    if (descriptor >= 0)
        ::close(descriptor); // which drops the lock with it
    descriptor = -1;
    readOnly = false;
    lockDepth = 0;
    path.clear();
}

void BinaryFile::Fail(FileOperation operation, int errorCode) const {
    throw FileError(operation, path, errorCode);
}

void BinaryFile::Fail(FileOperation operation, int errorCode, std::string_view reason) const {
    throw FileError(operation, path, errorCode, reason);
}

// On failure the object stays closed, even if it held another file before, since that one is
// closed first. The members are set after the last check has passed.
bool BinaryFile::OpenExisting(const std::string& newPath, FileAccess access) {
    Close();
    int refused = 0; // why the system would not open it for writing
    // An injected refusal such as EACCES under AsAllowed stands in for a failed open for writing,
    // so the read-only attempt below still runs. Other injected faults end the call here.
    if (const auto fault = FileFaults::Take(FileOperation::Open)) {
        if (access != FileAccess::AsAllowed || !RefusesWriting(fault->errorCode)) {
            errno = fault->errorCode;
            return false;
        }
        refused = fault->errorCode;
    }
    int opened = -1;
    bool openedReadOnly = access == FileAccess::ReadOnly;
    if (!openedReadOnly && refused == 0) {
        opened = OpenRegular(newPath, O_RDWR);
        if (opened < 0)
            refused = errno;
    }
    if (opened >= 0 && GrantsNoWrite(opened)) {
        if (access == FileAccess::ReadWrite) {
            ::close(opened);
            errno = EACCES;
            return false;
        }
        openedReadOnly = true; // the descriptor could write, but the mode says no
    } else if (opened < 0) {
        // ReadOnly access passes straight through to the read-only open. AsAllowed falls back to
        // it when writing was refused: EACCES leads to a second try, while ENOENT is returned at
        // once. ReadWrite never falls back.
        if (!openedReadOnly && (access != FileAccess::AsAllowed || !RefusesWriting(refused))) {
            errno = refused;
            return false;
        }
        opened = OpenRegular(newPath, O_RDONLY);
        if (opened < 0)
            return false;
        openedReadOnly = true;
    }
    descriptor = opened;
    readOnly = openedReadOnly;
    lockDepth = 0;
    path = newPath;
    return true;
}

void BinaryFile::Create(const std::string& newPath) {
    Close();
    if (const auto fault = FileFaults::Take(FileOperation::Create))
        throw FileError(FileOperation::Create, newPath, fault->errorCode);
    // Asked before the open, because O_CREAT makes the file exist. A file created here may have no
    // write bits under a strict umask and is still accepted; the mode test below is for files that
    // were already there.
    const bool existed = ::access(newPath.c_str(), F_OK) == 0;
    // Emptied under the lock, not by O_TRUNC, so that a writer busy with the file finishes first.
    const int opened = ::open(newPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (opened < 0)
        throw FileError(FileOperation::Create, newPath, errno);
    if (!IsRegularFile(opened) || ::fcntl(opened, F_SETFL, 0) != 0) {
        ::close(opened);
        throw FileError(FileOperation::Create, newPath, 0, "not a regular file");
    }
    if (existed && GrantsNoWrite(opened)) {
        ::close(opened);
        throw FileError(FileOperation::Create, newPath, EACCES, ReadOnlyReason);
    }
    // FileLock works through these members, so they must be set before the file is locked and
    // emptied. If either step fails, the handler resets them and the object ends up closed.
    descriptor = opened;
    readOnly = false;
    lockDepth = 0;
    path = newPath;
    try {
        const FileLock lock(*this, FileOperation::Create);
        int result;
        do {
            result = ::ftruncate(descriptor, 0);
        } while (result != 0 && errno == EINTR);
        if (result != 0)
            Fail(FileOperation::Create, errno);
    } catch (...) {
        Reset();
        throw;
    }
}

// Unlike Create, keeps what an existing file holds and takes no lock.
void BinaryFile::OpenOrCreate(const std::string& newPath) {
    Close();
    if (const auto fault = FileFaults::Take(FileOperation::Create))
        throw FileError(FileOperation::Create, newPath, fault->errorCode);
    const bool existed = ::access(newPath.c_str(), F_OK) == 0;
    // An error is reported as a failed open or a failed create, depending on whether the name was
    // there beforehand.
    const FileOperation operation = existed ? FileOperation::Open : FileOperation::Create;
    const int opened = OpenRegular(newPath, O_RDWR | O_CREAT, 0666);
    if (opened < 0) {
        // Saved at once, since IsReadOnlyFile makes system calls that can overwrite errno.
        const int errorCode = errno;
        if (errorCode == EINVAL)
            throw FileError(operation, newPath, 0, "not a regular file");
        if (existed && RefusesWriting(errorCode) && IsReadOnlyFile(newPath))
            throw FileError(operation, newPath, errorCode, ReadOnlyReason);
        throw FileError(operation, newPath, errorCode);
    }
    if (existed && GrantsNoWrite(opened)) {
        ::close(opened);
        throw FileError(operation, newPath, EACCES, ReadOnlyReason);
    }
    descriptor = opened;
    readOnly = false;
    lockDepth = 0;
    path = newPath;
}

void BinaryFile::Close() {
    if (descriptor < 0)
        return;
    // An injected fault replaces the reported error, but the descriptor has really been closed.
    const auto fault = FileFaults::Take(FileOperation::Close);
    // Never retried: on Linux the descriptor is gone even when close reports an error.
    int errorCode = ::close(descriptor) != 0 && errno != EINTR ? errno : 0;
    if (fault)
        errorCode = fault->errorCode;
    // Kept for the error, because the members are cleared before the throw. The object is
    // therefore closed even when Close throws, and a second call does nothing.
    const std::string closedPath = std::move(path);
    descriptor = -1;
    readOnly = false;
    lockDepth = 0;
    path.clear();
    if (errorCode != 0)
        throw FileError(FileOperation::Close, closedPath, errorCode);
}

// Never changes the file, so every failure says the file is unchanged.
void BinaryFile::Lock(FileOperation operation) {
    const auto refuse = [&](int errorCode, std::string_view reason) {
        throw FileError(operation, path, errorCode, reason).MarkFileUnchanged();
    };
    if (descriptor < 0)
        refuse(EBADF, std::strerror(EBADF));
    if (readOnly)
        refuse(EACCES, ReadOnlyReason);
    // A nested lock just counts. With a caller's FileLock held, the one in WriteAt raises the
    // depth from 1 to 2 and skips both flock and the identity check.
    if (lockDepth > 0) {
        ++lockDepth;
        return;
    }
    // flock cannot wait with a limit, so it is tried again at growing intervals up to the limit.
    const auto deadline = std::chrono::steady_clock::now() + FileLock::WaitLimit();
    // The pauses run 200, 400, 800 microseconds and so on up to 12800, then stay at 20000. The
    // last one is cut to end at the deadline.
    auto pause = std::chrono::microseconds(200);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            refuse(errno, std::strerror(errno));
        const auto now = std::chrono::steady_clock::now();
        // Tested after a failed attempt, so even a limit of zero tries the lock once.
        if (now >= deadline)
            refuse(EWOULDBLOCK, LockTimeoutReason());
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    // Checked under the lock, once however many writes it covers.
    if (guardName) {
        // Another program may have put a new file under the name during the wait, and writes would
        // then go to the old one. The depth is still 0 here, so Unlock would do nothing and flock
        // is released directly.
        if (const FileIdentity identity = Identity(); identity != FileIdentity::Same) {
            ::flock(descriptor, LOCK_UN);
            refuse(ESTALE, identity == FileIdentity::Replaced ? ReplacedReason : GoneReason);
        }
    }
    lockDepth = 1;
}

void BinaryFile::Unlock() noexcept {
    // Going from 2 to 1 keeps the lock; from 1 to 0 releases it. Depth is already 0 if the file
    // was closed while a FileLock lived, and then nothing happens.
    if (lockDepth <= 0 || --lockDepth > 0)
        return;
    if (descriptor >= 0)
        ::flock(descriptor, LOCK_UN);
}

// Compares device and inode of the open file with those now found under the path. A stat that
// fails for whatever reason counts as Gone.
FileIdentity BinaryFile::Identity() const {
    struct stat held {};
    struct stat named {};
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0 || ::stat(path.c_str(), &named) != 0)
        return FileIdentity::Gone;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? FileIdentity::Same
                                                                      : FileIdentity::Replaced;
}

std::uint64_t BinaryFile::Size() const {
    if (descriptor < 0)
        Fail(FileOperation::Size, EBADF);
    if (const auto fault = FileFaults::Take(FileOperation::Size))
        Fail(FileOperation::Size, fault->errorCode);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        Fail(FileOperation::Size, errno);
    return status.st_size < 0 ? 0 : static_cast<std::uint64_t>(status.st_size);
}

// Takes no lock. A result shorter than the buffer means the end of the file was reached, as short
// reads are continued and errors throw.
std::size_t BinaryFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const {
    if (descriptor < 0)
        Fail(FileOperation::Read, EBADF);
    if (const auto fault = FileFaults::Take(FileOperation::Read))
        Fail(FileOperation::Read, fault->errorCode);
    if (offset > MaxOffset - buffer.size())
        Fail(FileOperation::Read, EINVAL);
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::pread(descriptor, buffer.data() + done, buffer.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail(FileOperation::Read, errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void BinaryFile::WriteAt(std::uint64_t offset, std::span<const std::byte> data) {
    if (descriptor < 0)
        Fail(FileOperation::Write, EBADF);
    if (offset > MaxOffset - data.size())
        Fail(FileOperation::Write, EFBIG);
    const FileLock lock(*this, FileOperation::Write);
    // A fault can imitate a torn write: with bytesWritten 10 and 100 bytes of data, the first 10
    // reach the file before the error is thrown or the process is killed.
    if (const auto fault = FileFaults::Take(FileOperation::Write)) {
        if (fault->bytesWritten) {
            const std::size_t part = std::min(*fault->bytesWritten, data.size());
            if (const int errorCode = WriteAll(descriptor, data.data(), part, offset))
                Fail(FileOperation::Write, errorCode);
            if (fault->kill)
                std::raise(SIGKILL);
        }
        Fail(FileOperation::Write, fault->errorCode);
    }
    // A failure can leave the first part of the data in the file, so this error isn't marked as
    // leaving the file unchanged.
    if (const int errorCode = WriteAll(descriptor, data.data(), data.size(), offset))
        Fail(FileOperation::Write, errorCode);
}

void BinaryFile::Truncate(std::uint64_t size) {
    if (descriptor < 0)
        Fail(FileOperation::Truncate, EBADF);
    if (const auto fault = FileFaults::Take(FileOperation::Truncate))
        Fail(FileOperation::Truncate, fault->errorCode);
    if (size > MaxOffset)
        Fail(FileOperation::Truncate, EFBIG);
    const FileLock lock(*this, FileOperation::Truncate);
    int result;
    // A size beyond the current end extends the file with zero bytes.
    do {
        result = ::ftruncate(descriptor, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        Fail(FileOperation::Truncate, errno);
}

// The mode is tested first because a privileged user passes the access check on a 0444 file.
// AT_EACCESS asks for the effective user, the one an open would use. A path that can't be examined
// counts as not read-only.
bool IsReadOnlyFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    return (status.st_mode & AnyWrite) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// An existing target is replaced in one step. The error names the source path.
void RenameFile(const std::string& from, const std::string& to) {
    if (const auto fault = FileFaults::Take(FileOperation::Rename))
        throw FileError(FileOperation::Rename, from, fault->errorCode);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw FileError(FileOperation::Rename, from, errno);
}

namespace {

// A few seconds: long enough for any one write of another program, short enough that a writer
// stuck behind a lock that is never released says so while the user still waits for it.
std::atomic<std::int64_t> waitMilliseconds{5000};

} // namespace

// If Lock throws, the destructor doesn't run, so Unlock is never called for a lock that wasn't
// taken. The file must outlive this object.
FileLock::FileLock(BinaryFile& file, FileOperation operation) : file(file) {
    file.Lock(operation);
}

FileLock::~FileLock() {
    file.Unlock();
}

std::chrono::milliseconds FileLock::WaitLimit() {
    return std::chrono::milliseconds(waitMilliseconds.load());
}

// Applies to the whole process. A wait already under way keeps its deadline, which Lock computes
// once at the start.
void FileLock::SetWaitLimit(std::chrono::milliseconds limit) {
    waitMilliseconds.store(limit.count());
}
