/*
 * Passes jobs from the caller to one lasting worker thread under one mutex and one condition
 * variable. Start sets job and busy together; Work empties job on taking it, but clears busy only
 * after the run, once error is stored, so that Wait finds both settled.
 */
#include "import/BackgroundJob.h"

#include <system_error>
#include <utility>

BackgroundJob::~BackgroundJob() {
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !busy; });
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void BackgroundJob::Start(std::function<void()> next) {
    // The thread is made with the first job, not in the constructor; once inPlace is set, no
    // thread is tried again.
    if (!thread.joinable() && !inPlace) {
        inPlace = std::thread::hardware_concurrency() <= 1;
        if (!inPlace) {
            try {
                thread = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                inPlace = true;
            }
        }
    }
    if (inPlace) {
        try {
            next();
        } catch (...) {
            error = std::current_exception();
        }
        return;
    }
    {
        std::lock_guard lock(mutex);
        job = std::move(next);
        busy = true;
    }
    changed.notify_all();
}

void BackgroundJob::Wait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !busy; });
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
}

void BackgroundJob::Work() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return job || stopping; });
        if (!job)
            return;
        std::function<void()> current = std::exchange(job, nullptr);
        lock.unlock();
        std::exception_ptr thrown;
        try {
            current();
        } catch (...) {
            thrown = std::current_exception();
        }
        // Frees what the job captured before busy is cleared, so these are gone when Wait returns.
        current = nullptr;
        lock.lock();
        error = thrown;
        busy = false;
        changed.notify_all();
    }
}
