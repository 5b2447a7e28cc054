#pragma once

#include "store/BinaryFile.h"
#include "store/FileError.h"

#include <chrono>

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
