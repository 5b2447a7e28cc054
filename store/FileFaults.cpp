/*
 * Keeps the list of armed faults and decides which call each one hits. Fail, ShortWrite and Kill
 * differ only in the Fault they hand to Arm; TakeArmed counts down and removes what it hits. The
 * mutex guards the list, while anyArmed tells Take whether to look at it at all, so it is updated
 * under the same lock.
 */
#include "store/FileFaults.h"

#include <csignal>
#include <mutex>
#include <vector>

namespace {

struct ArmedFault {
    FileOperation operation;
    int callsLeft;
    FileFaults::Fault fault;
};

std::vector<ArmedFault>& Armed() {
    static std::vector<ArmedFault> armed;
    return armed;
}

// Reads run on several threads at once (a search in slices, an import's read-ahead).
std::mutex& ArmedMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

void FileFaults::Arm(FileOperation operation, int nth, Fault fault) {
    const std::lock_guard lock(ArmedMutex());
    Armed().push_back({operation, nth, fault});
    anyArmed.store(true, std::memory_order_relaxed);
}

void FileFaults::Fail(FileOperation operation, int nth, int errorCode) {
    Arm(operation, nth, {errorCode, std::nullopt, false});
}

void FileFaults::ShortWrite(int nth, std::size_t bytesWritten, int errorCode) {
    Arm(FileOperation::Write, nth, {errorCode, bytesWritten, false});
}

void FileFaults::Kill(FileOperation operation, int nth, std::optional<std::size_t> bytesWritten) {
    Arm(operation, nth, {0, bytesWritten, true});
}

void FileFaults::Clear() {
    const std::lock_guard lock(ArmedMutex());
    Armed().clear();
    anyArmed.store(false, std::memory_order_relaxed);
}

std::size_t FileFaults::Pending() {
    const std::lock_guard lock(ArmedMutex());
    return Armed().size();
}

std::optional<FileFaults::Fault> FileFaults::TakeArmed(FileOperation operation) {
    const std::lock_guard lock(ArmedMutex());
    auto& armed = Armed();
    std::optional<Fault> hit;
    for (auto it = armed.begin(); it != armed.end();) {
        // The operation is tested first, so other operations leave the count alone. With nth = 3,
        // two calls bring it to 1 and the third hits. Faults due on the same call are all removed,
        // but the one armed first wins.
        if (it->operation == operation && --it->callsLeft <= 0) {
            if (!hit)
                hit = it->fault;
            it = armed.erase(it);
        } else {
            ++it;
        }
    }
    if (armed.empty())
        anyArmed.store(false, std::memory_order_relaxed);
    // A kill with bytesWritten set is returned instead, as those bytes have to be written before
    // the process ends.
    if (hit && hit->kill && !hit->bytesWritten)
        std::raise(SIGKILL);
    return hit;
}
