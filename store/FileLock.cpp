#include "store/FileLock.h"

#include <atomic>
#include <cstdint>

namespace {

// A few seconds: long enough for any one write of another program, short enough that a writer
// stuck behind a lock that is never released says so while the user still waits for it.
std::atomic<std::int64_t> waitMilliseconds{5000};

} // namespace

FileLock::FileLock(BinaryFile& file, FileOperation operation) : file(file) {
    file.Lock(operation);
}

FileLock::~FileLock() {
    file.Unlock();
}

std::chrono::milliseconds FileLock::WaitLimit() {
    return std::chrono::milliseconds(waitMilliseconds.load());
}

void FileLock::SetWaitLimit(std::chrono::milliseconds limit) {
    waitMilliseconds.store(limit.count());
}
