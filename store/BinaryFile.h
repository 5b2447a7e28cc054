#pragma once

#include "store/FileError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A regular file read and written at explicit offsets, straight to the system: no buffer, no cache,
// so whatever a write has returned is in the file. Every failure throws a FileError, except opening an
// existing file, which callers report themselves. Failures can be injected through FileFaults.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile(); // closes without reporting

    // Opens an existing regular file for reading and writing; false when it cannot be opened. A file
    // that is open already is closed first.
    bool OpenExisting(const std::string& path);
    // Creates the file, or empties an existing one, for reading and writing.
    void Create(const std::string& path);
    // Does nothing when no file is open. The file counts as closed even when the system reports an
    // error.
    void Close();

    bool IsOpen() const noexcept { return descriptor >= 0; }
    // The path as given to OpenExisting or Create; empty when no file is open.
    const std::string& Path() const noexcept { return path; }

    std::uint64_t Size() const;
    // Reads up to buffer.size() bytes at offset; fewer only at the end of the file.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const;
    // Writes all of data at offset, or throws: a short write is never success.
    void WriteAt(std::uint64_t offset, std::span<const std::byte> data);
    void Truncate(std::uint64_t size);

private:
    [[noreturn]] void Fail(FileOperation operation, int errorCode) const;
    void Reset() noexcept;

    int descriptor = -1;
    std::string path;
};

// Renames a file, replacing any file of the new name.
void RenameFile(const std::string& from, const std::string& to);
