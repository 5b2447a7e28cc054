/*
 * Serves the bytes of an import at any offset, from memory or from a regular file. The file is
 * read with pread, which moves no shared file position, so several threads can read through one
 * descriptor. BeforeWriting compares the file about to be written with the open one and, on a
 * match, copies the contents into memory; from then on Read and Size answer from that copy.
 */
#include "import/ImportSource.h"

#include "store/FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

} // namespace

std::size_t ImportBytes::Read(std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset >= bytes.size())
        return 0;
    const std::size_t n = std::min<std::uint64_t>(size, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return n;
}

std::unique_ptr<ImportFileSource> ImportFileSource::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    // Opening a directory read-only succeeds too, so the type is checked before anything is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // A size of 0 sets no limit; an empty file still yields nothing, because its first pread
    // returns 0.
    const std::uint64_t limit = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : NoLimit;
    return std::unique_ptr<ImportFileSource>(new ImportFileSource(fd, path, limit, info.st_dev, info.st_ino));
}

ImportFileSource::~ImportFileSource() {
    ::close(descriptor);
}

std::size_t ImportFileSource::Read(std::uint64_t offset, char* buffer, std::size_t size) {
    const std::shared_lock lock(savedLock);
    if (saved) {
        if (offset >= saved->size())
            return 0;
        const std::size_t n = std::min<std::uint64_t>(size, saved->size() - offset);
        std::memcpy(buffer, saved->data() + offset, n);
        return n;
    }
    return ReadFile(offset, buffer, size);
}

std::optional<std::uint64_t> ImportFileSource::Size() const {
    const std::shared_lock lock(savedLock);
    if (saved)
        return saved->size();
    if (limit == NoLimit)
        return std::nullopt;
    return limit;
}

std::size_t ImportFileSource::ReadFile(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (offset >= limit)
        return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - offset));
    std::size_t done = 0;
    // One pread may return less than was asked for. Going on until size bytes or the end lets
    // callers take a short count as the end of the input.
    while (done < size) {
        const ssize_t got =
            ::pread(descriptor, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileOperation::Read, path, errno);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void ImportFileSource::BeforeWriting(const std::string& written) {
    const std::unique_lock lock(savedLock);
    struct stat info {};
    // Device and inode match even when another path, a symbolic link or a hard link names the
    // file.
    if (saved || ::stat(written.c_str(), &info) != 0 || info.st_dev != device || info.st_ino != inode)
        return;
    std::string bytes;
    char block[1 << 16];
    for (;;) {
        // Read would take savedLock again, which this thread already holds alone.
        const std::size_t got = ReadFile(bytes.size(), block, sizeof block);
        if (got == 0)
            break;
        bytes.append(block, got);
    }
    saved = std::move(bytes);
}
