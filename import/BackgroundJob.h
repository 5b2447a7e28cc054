#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// One job at a time on a thread of its own, so that an import reads its next block and writes its last
// batch while it goes on with the lines. Where the machine has one processor, or no thread can be had,
// Start runs the job there and then.
class BackgroundJob {
public:
    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    // Waits for the job; what it threw is dropped.
    ~BackgroundJob();

    // Hands over the next job; the one before must have been waited for.
    void Start(std::function<void()> job);
    // Waits until the job has ended, and throws what it threw. Does nothing when no job was started.
    void Wait();

private:
    void Work();

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job; // handed over and not yet taken
    bool busy = false;         // a job was handed over and has not ended
    bool stopping = false;
    bool inPlace = false; // jobs run in Start
    std::exception_ptr error;
    std::thread thread;
};
