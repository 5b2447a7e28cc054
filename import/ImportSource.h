#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// The largest input an import takes where it holds all of it (standard input, and the RIS and BibTeX
// texts): no library of 32767 records comes near it.
inline constexpr std::uint64_t MaxImportSize = std::uint64_t{1} << 30;

inline constexpr std::string_view FileNotFoundText = "File Not Found";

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
    // Nothing when the path cannot be opened for reading as a regular file; refusal, when given, then
    // says why: FileNotFoundText when nothing has that name, else what the path names instead of a
    // file, or the system's reason. A pipe is not waited on.
    static std::unique_ptr<ImportFileSource> Open(const std::string& path, std::string* refusal = nullptr);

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

// A stream that can be read only once (standard input, a pipe), taken into memory in blocks when the
// source is made: the import reads its input more than once.
class ImportStreamSource final : public ImportSource {
public:
    // Gives up to size bytes of the stream into buffer; 0 at its end. A failure throws.
    using ReadFunction = std::function<std::size_t(char* buffer, std::size_t size)>;

    // Reads the stream to its end. Nothing when it holds more than limit bytes: it has then read
    // limit + 1 of them and no more.
    static std::unique_ptr<ImportStreamSource> ReadAll(const ReadFunction& read,
                                                       std::uint64_t limit = MaxImportSize);
    // The same over an open descriptor; failures throw FileError naming name.
    static std::unique_ptr<ImportStreamSource> ReadDescriptor(int descriptor, const std::string& name,
                                                              std::uint64_t limit = MaxImportSize);

    std::size_t Read(std::uint64_t offset, char* buffer, std::size_t size) override;
    std::optional<std::uint64_t> Size() const override { return size; }

private:
    ImportStreamSource() = default;

    static constexpr std::size_t BlockSize = std::size_t{1} << 20;
    // Blocks of BlockSize bytes, the last one filled as far as the stream went: no block is ever
    // moved, so the memory taken is the stream's size and not twice it while a buffer grows.
    std::vector<std::unique_ptr<char[]>> blocks;
    std::uint64_t size = 0;
};

// Why a path whose file is of the given mode (st_mode) is no file to import: "It is a folder, not a
// file." and the like.
std::string NotAFileText(unsigned mode);
