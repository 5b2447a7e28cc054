#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

// The bytes of an import, read at offsets. The line reader goes over them twice in blocks, once to
// learn how the text is encoded and once for the lines, instead of holding the whole input.
class ImportSource {
public:
    virtual ~ImportSource() = default;

    // Reads size bytes from offset into buffer; fewer only where the input ends. A failure throws
    // FileError. Several threads may read at once.
    virtual std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) = 0;
    // How many bytes there are to read, when that is known beforehand.
    virtual std::optional<std::uint64_t> Size() const = 0;

    // The file at path is about to be written: created or emptied as a new target, or appended to
    // from its last whole record on. A source that reads that very file takes all of it into memory
    // first, so that the run still reads what the file held when it began.
    virtual void BeforeWriting(const std::string& path) { (void)path; }
};

// Bytes already in memory; they must outlive the source.
class ImportBytes final : public ImportSource {
public:
    explicit ImportBytes(std::string_view bytes) : bytes(bytes) {}
    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::optional<std::uint64_t> Size() const override { return bytes.size(); }

private:
    std::string_view bytes;
};

// A regular file, open for reading until the source goes, and read up to the size it had when it was
// opened.
class ImportFileSource final : public ImportSource {
public:
    // Nothing when the path cannot be opened for reading as a regular file.
    static std::unique_ptr<ImportFileSource> Open(const std::string& path);

    ImportFileSource(const ImportFileSource&) = delete;
    ImportFileSource& operator=(const ImportFileSource&) = delete;
    ~ImportFileSource() override;

    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::optional<std::uint64_t> Size() const override;
    void BeforeWriting(const std::string& path) override;

private:
    ImportFileSource(int descriptor, std::string path, std::uint64_t limit, dev_t device, ino_t inode)
        : descriptor(descriptor), path(std::move(path)), limit(limit), device(device), inode(inode) {}

    std::size_t ReadFile(std::uint64_t offset, char* buffer, std::size_t size) const;

    int descriptor;
    std::string path;
    // Where reading stops: the size when opened, or no limit for a file that reports no size (the
    // files of /proc).
    std::uint64_t limit;
    dev_t device;
    ino_t inode;
    // All of the file, once BeforeWriting found that the file to be written is this one. Reads, on
    // whatever thread, share the lock; saving takes it alone.
    std::optional<std::string> saved;
    mutable std::shared_mutex savedLock;
};
