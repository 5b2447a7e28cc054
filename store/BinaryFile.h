#pragma once

#include "store/FileError.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// How OpenExisting opens a file. A file counts as read-only when the system will not open it for
// writing or when its mode grants nobody write permission: the owner's chmod says read-only even to
// root, who could write it anyway.
enum class FileAccess {
    ReadWrite, // fails on a read-only file
    ReadOnly,  // for commands that only read
    AsAllowed, // read-write, or read-only when the file is read-only
};

// What a file's path names now, against the file that was opened by it.
enum class FileIdentity {
    Same,     // the path still names the file held open
    Replaced, // another file has taken the name: another program wrote one and renamed it over
    Gone,     // nothing has the name now (removed, or renamed away), or it cannot be looked up
};

// A regular file read and written at explicit offsets, straight to the system: no buffer, no cache,
// so whatever a write has returned is in the file. Every failure throws a FileError, except opening an
// existing file, which callers report themselves. Failures can be injected through FileFaults.
//
// Every write, truncation and creation holds the file's advisory write lock (FileLock) while it runs,
// so that writers in other processes, or through another open of the same file, take turns. A writer
// that computes where to write (the end, for an append) holds a FileLock of its own around that and
// the write.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile(); // closes without reporting

    // Opens an existing regular file; false, with errno set, when it cannot be opened as asked. A
    // file that is open already is closed first.
    bool OpenExisting(const std::string& path, FileAccess access = FileAccess::ReadWrite);
    // Creates the file, or empties an existing one, for reading and writing. An existing read-only
    // file is refused.
    void Create(const std::string& path);
    // Opens the file for reading and writing, creating it empty when there is none: for writers that
    // add to a file that may not exist yet, so that two of them starting at once never empty what the
    // other wrote. An existing read-only file is refused.
    void OpenOrCreate(const std::string& path);
    // Does nothing when no file is open. The file counts as closed even when the system reports an
    // error.
    void Close();

    bool IsOpen() const noexcept { return descriptor >= 0; }
    // Opened for reading only: every write, truncation and lock fails with a FileError.
    bool IsReadOnly() const noexcept { return readOnly; }
    // The path as given to OpenExisting or Create; empty when no file is open.
    const std::string& Path() const noexcept { return path; }
    // Whether Path() still names the file held open. What is written to a file that has lost its
    // name is lost with it when it is closed.
    FileIdentity Identity() const;
    // From now on, for every file this object opens, each outermost lock (and so every write)
    // checks Identity first and refuses with a FileError, the file unchanged, when the path names
    // another file or none: for files that other programs may replace under the program.
    void RefuseWritesWhenReplaced() noexcept { guardName = true; }

    std::uint64_t Size() const;
    // Reads up to buffer.size() bytes at offset; fewer only at the end of the file.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const;
    // Writes all of data at offset, or throws: a short write is never success.
    void WriteAt(std::uint64_t offset, std::span<const std::byte> data);
    void Truncate(std::uint64_t size);

private:
    friend class FileLock;

    [[noreturn]] void Fail(FileOperation operation, int errorCode) const;
    [[noreturn]] void Fail(FileOperation operation, int errorCode, std::string_view reason) const;
    void Reset() noexcept;
    // The lock is taken once per open however deeply FileLocks nest.
    void Lock(FileOperation operation);
    void Unlock() noexcept;

    int descriptor = -1;
    bool readOnly = false;
    int lockDepth = 0;
    bool guardName = false;
    std::string path;
};

// The file exists and is read-only in the sense of FileAccess: a writer would be refused.
bool IsReadOnlyFile(const std::string& path);

// The reason of the FileError of a write to a file opened for reading only.
inline constexpr std::string_view ReadOnlyReason = "the file is read-only";

// The reasons of the FileError of a write refused because the path no longer names the file held;
// its error code is ESTALE.
inline constexpr std::string_view ReplacedReason =
    "another program replaced the file, so nothing was written";
inline constexpr std::string_view GoneReason =
    "the file is no longer there (another program removed or renamed it), so nothing was written";

// Renames a file, replacing any file of the new name.
void RenameFile(const std::string& from, const std::string& to);

// The advisory write lock of an open BinaryFile, held while the object lives. It is an flock on
// the open file, so it keeps out every other process and every other open of the same file, the
// window's, folian-cli's and a second session's alike; readers take no lock. Locks of one BinaryFile
// nest. A writer that waits longer than WaitLimit for it gives up with a FileError and writes
// nothing.
class FileLock {
public:
    // operation names the failure: the write, truncation or creation that wanted the lock.
    explicit FileLock(BinaryFile& file, FileOperation operation = FileOperation::Write);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    static std::chrono::milliseconds WaitLimit();
    // For tests, which do not wait seconds for a lock they hold themselves.
    static void SetWaitLimit(std::chrono::milliseconds limit);

private:
    BinaryFile& file;
};
