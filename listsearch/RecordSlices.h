#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

// Work over every record of a large file is split into slices of consecutive records, one per
// thread, where the file is large enough to pay for the threads.
inline constexpr std::int32_t SliceRecords = 1024;
inline constexpr unsigned MaxSlices = 8;

inline unsigned SlicesFor(std::int32_t count) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(static_cast<unsigned>(std::max(count, 0) / SliceRecords), 1u,
                      std::min(cores, MaxSlices));
}

// Runs work(slice, first, end) for each of `slices` slices of records 0 to count - 1, slice 0 (and
// any slice no thread can be had for) on the calling thread, and returns their results in slice
// order. A slice that throws does not stop the others; the exception of the first such slice is
// rethrown once all have ended.
template <typename Result, typename Work>
std::vector<Result> InSlices(std::int32_t count, unsigned slices, const Work& work) {
    std::vector<Result> results(slices);
    std::vector<std::exception_ptr> failures(slices);
    const auto run = [&](unsigned slice) {
        const auto bound = [&](unsigned at) {
            return static_cast<std::int32_t>(std::int64_t{count} * at / slices);
        };
        try {
            results[slice] = work(slice, bound(slice), bound(slice + 1));
        } catch (...) {
            failures[slice] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        unsigned started = 1;
        for (; started < slices; ++started) {
            try {
                threads.emplace_back(run, started);
            } catch (const std::system_error&) {
                break; // no thread to be had: the slices left run here
            }
        }
        run(0);
        for (unsigned slice = started; slice < slices; ++slice)
            run(slice);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return results;
}
