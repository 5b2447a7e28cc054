#pragma once

#include "store/FileError.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <optional>

// Test seam of BinaryFile: arms failures of its operations so that tests can see what a full disk or a
// failing close does to a file. Counting starts when a fault is armed; nth = 1 is the next call.
// Nothing is armed outside tests.
class FileFaults {
public:
    // The nth call of the operation fails with errorCode and does nothing. An Open failing with
    // EACCES, EPERM or EROFS stands for a file the system will not open for writing: OpenExisting
    // with FileAccess::AsAllowed then opens it for reading, as it does for such a file on disk.
    static void Fail(FileOperation operation, int nth, int errorCode);
    // The nth write puts only its first bytesWritten bytes on disk, then fails with errorCode.
    static void ShortWrite(int nth, std::size_t bytesWritten, int errorCode = ENOSPC);
    // The nth call of the operation ends the process with SIGKILL before it does anything or, for a
    // write given bytesWritten, after putting that many of its bytes on disk: a program killed
    // part way through a command.
    static void Kill(FileOperation operation, int nth,
                     std::optional<std::size_t> bytesWritten = std::nullopt);
    static void Clear();
    // Faults armed and not hit yet: a test that finds its fault still armed knows the command never
    // made the call it counted on.
    static std::size_t Pending();

    struct Fault {
        int errorCode;
        std::optional<std::size_t> bytesWritten; // set for a short write
        bool kill = false;                       // the process ends after the bytes written
    };
    // Called by BinaryFile once per operation: the fault that hits this call, if one does. With
    // nothing armed, as always outside tests, it costs one relaxed load: reads run on several
    // threads at once, and the lock is only taken while a fault is armed. A test arms its faults
    // before it starts the operations, and so before any thread that makes them.
    static std::optional<Fault> Take(FileOperation operation) {
        if (!anyArmed.load(std::memory_order_relaxed))
            return std::nullopt;
        return TakeArmed(operation);
    }

private:
    static std::optional<Fault> TakeArmed(FileOperation operation);
    static void Arm(FileOperation operation, int nth, Fault fault);

    inline static std::atomic<bool> anyArmed{false};
};
