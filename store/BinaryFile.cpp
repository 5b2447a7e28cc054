#include "store/BinaryFile.h"

#include "store/FileFaults.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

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

} // namespace

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), path(std::move(other.path)) {
    other.path.clear();
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        Reset();
        descriptor = std::exchange(other.descriptor, -1);
        path = std::move(other.path);
        other.path.clear();
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    Reset();
}

void BinaryFile::Reset() noexcept {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    path.clear();
}

void BinaryFile::Fail(FileOperation operation, int errorCode) const {
    throw FileError(operation, path, errorCode);
}

bool BinaryFile::OpenExisting(const std::string& newPath) {
    Close();
    if (FileFaults::Take(FileOperation::Open))
        return false;
    // O_NONBLOCK keeps a FIFO planted under the name from blocking the open; it is refused below.
    const int opened = ::open(newPath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0)
        return false;
    if (!IsRegularFile(opened) || ::fcntl(opened, F_SETFL, 0) != 0) {
        ::close(opened);
        return false;
    }
    descriptor = opened;
    path = newPath;
    return true;
}

void BinaryFile::Create(const std::string& newPath) {
    Close();
    if (const auto fault = FileFaults::Take(FileOperation::Create))
        throw FileError(FileOperation::Create, newPath, fault->errorCode);
    const int opened = ::open(newPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (opened < 0)
        throw FileError(FileOperation::Create, newPath, errno);
    if (!IsRegularFile(opened) || ::fcntl(opened, F_SETFL, 0) != 0) {
        ::close(opened);
        throw FileError(FileOperation::Create, newPath, 0, "not a regular file");
    }
    descriptor = opened;
    path = newPath;
}

void BinaryFile::Close() {
    if (descriptor < 0)
        return;
    const auto fault = FileFaults::Take(FileOperation::Close);
    // Never retried: on Linux the descriptor is gone even when close reports an error.
    int errorCode = ::close(descriptor) != 0 && errno != EINTR ? errno : 0;
    if (fault)
        errorCode = fault->errorCode;
    const std::string closedPath = std::move(path);
    descriptor = -1;
    path.clear();
    if (errorCode != 0)
        throw FileError(FileOperation::Close, closedPath, errorCode);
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
    int result;
    do {
        result = ::ftruncate(descriptor, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        Fail(FileOperation::Truncate, errno);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (const auto fault = FileFaults::Take(FileOperation::Rename))
        throw FileError(FileOperation::Rename, from, fault->errorCode);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw FileError(FileOperation::Rename, from, errno);
}
