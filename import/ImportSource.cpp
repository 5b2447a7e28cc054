/*
 * Supplies the bytes of an import at any offset from three kinds of store: memory the caller owns,
 * a regular file, and a stream drained into blocks before its source is handed out. A file source
 * starts out reading its descriptor and changes over to a copy in memory once BeforeWriting finds
 * that its own file is the one to be written. From then on Read and Size answer from that copy, so
 * BeforeWriting has to be called before the file is changed. The stream's blocks don't change
 * after ReadAll returns, so reading them takes no lock.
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
    // Tested first because the subtraction below is unsigned and would wrap. With 10 bytes held,
    // offset 8 and size 4 give min(4, 2) = 2.
    if (offset >= bytes.size())
        return 0;
    const std::size_t n = std::min<std::uint64_t>(size, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, n);
    return n;
}

std::string NotAFileText(unsigned mode) {
    if (S_ISDIR(mode))
        return "It is a folder, not a file.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a file.";
    if (S_ISFIFO(mode))
        return "It is a pipe, not a file.";
    if (S_ISSOCK(mode))
        return "It is a socket, not a file.";
    return "It is not a regular file.";
}

std::unique_ptr<ImportFileSource> ImportFileSource::Open(const std::string& path, std::string* refusal) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come; a terminal must not
    // become this process's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Building the text may change errno, so it is kept here and put back for the caller.
        const int error = errno;
        if (refusal)
            *refusal = error == ENOENT || error == ENOTDIR
                           ? std::string(FileNotFoundText)
                           : "It cannot be read: " + std::string(std::strerror(error)) + ".";
        errno = error;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        if (refusal)
            *refusal = NotAFileText(info.st_mode);
        ::close(fd);
        errno = error;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A reported size of 0 counts as unknown, so an empty file gets NoLimit too: Size then gives
    // nothing, and the end shows when a read returns 0.
    const std::uint64_t limit = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : NoLimit;
    return std::unique_ptr<ImportFileSource>(new ImportFileSource(fd, path, limit, info.st_dev, info.st_ino));
}

ImportFileSource::~ImportFileSource() {
    ::close(descriptor);
}

std::size_t ImportFileSource::Read(std::uint64_t offset, char* buffer, std::size_t size) {
    // Held during the file read as well, so BeforeWriting waits for reads under way and a read
    // sees either the file or the finished copy.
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
    // Bytes appended after opening stay out of reach: with a limit of 100, offset 90 and size 20
    // read 10.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - offset));
    std::size_t done = 0;
    // One pread may return less than was asked. It takes its own offset, so threads share the
    // descriptor without moving a common position.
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
    // Comparing device and inode recognises the file under another path or link. A target that
    // doesn't exist yet fails stat and needs no copy. An earlier copy is kept, since the file may
    // have been written since.
    if (saved || ::stat(written.c_str(), &info) != 0 || info.st_dev != device || info.st_ino != inode)
        return;
    std::string bytes;
    char block[1 << 16];
    for (;;) {
        // Calls ReadFile because Read would lock savedLock again on this thread, which a
        // shared_mutex doesn't allow.
        const std::size_t got = ReadFile(bytes.size(), block, sizeof block);
        if (got == 0)
            break;
        bytes.append(block, got);
    }
    // Set only once the copy is whole: if a read throws, the source goes on using the descriptor.
    saved = std::move(bytes);
}

std::unique_ptr<ImportStreamSource> ImportStreamSource::ReadAll(const ReadFunction& read,
                                                                std::uint64_t limit) {
    std::unique_ptr<ImportStreamSource> source(new ImportStreamSource);
    // Starting as full makes the first pass allocate a block, as an empty vector has no back().
    std::size_t filled = BlockSize; // of the last block
    for (;;) {
        if (filled == BlockSize) {
            source->blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
            filled = 0;
        }
        // Never more than one byte past the limit: that byte is enough to know it is passed.
        const std::uint64_t wanted = std::min<std::uint64_t>(BlockSize - filled, limit + 1 - source->size);
        const std::size_t got = read(source->blocks.back().get() + filled, static_cast<std::size_t>(wanted));
        if (got == 0)
            return source;
        filled += got;
        source->size += got;
        // With a limit of 10, a stream of exactly 10 bytes is asked for one more, gives 0 and is
        // accepted; an eleventh byte makes size 11 and refuses it.
        if (source->size > limit)
            return nullptr;
    }
}

std::unique_ptr<ImportStreamSource>
ImportStreamSource::ReadDescriptor(int descriptor, const std::string& name, std::uint64_t limit) {
    return ReadAll(
        [descriptor, &name](char* buffer, std::size_t size) {
            for (;;) {
                const ssize_t got = ::read(descriptor, buffer, size);
                if (got >= 0)
                    return static_cast<std::size_t>(got);
                if (errno != EINTR)
                    throw FileError(FileOperation::Read, name, errno);
            }
        },
        limit);
}

std::size_t ImportStreamSource::Read(std::uint64_t offset, char* buffer, std::size_t wanted) {
    std::size_t done = 0;
    while (done < wanted && offset < size) {
        const std::size_t block = static_cast<std::size_t>(offset / BlockSize);
        const std::size_t at = static_cast<std::size_t>(offset % BlockSize);
        // Stops at whichever comes first: the request, the block or the stream. Ten bytes from
        // offset 1048570 take 6 from block 0, then 4 from the start of block 1 if the stream has
        // them.
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>({wanted - done, BlockSize - at, size - offset}));
        std::memcpy(buffer + done, blocks[block].get() + at, n);
        done += n;
        offset += n;
    }
    return done;
}
