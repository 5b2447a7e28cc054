#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "listsearch/RecordSlices.h"

namespace {

// Whichever slice fails, and however the threads are timed, the failure reaches the caller once
// every slice has ended; the first failing slice in file order is the one rethrown.
TEST(RecordSlices, AFailureInAnySliceReachesTheCallerAfterEverySliceHasRun) {
    constexpr unsigned Slices = 4;
    struct Case {
        std::vector<unsigned> failing;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""}, {{0}, "slice 0"}, {{1}, "slice 1"}, {{3}, "slice 3"}, {{2, 1}, "slice 1"},
    };
    for (const Case& c : cases) {
        std::vector<int> ran(Slices, 0);
        std::string caught;
        try {
            const auto results = InSlices<std::int32_t>(
                4000, Slices, [&](unsigned slice, std::int32_t first, std::int32_t end) {
                    ran[slice] = 1;
                    for (unsigned failing : c.failing) {
                        if (failing == slice)
                            throw std::runtime_error("slice " + std::to_string(slice));
                    }
                    return end - first;
                });
            EXPECT_EQ(results, (std::vector<std::int32_t>{1000, 1000, 1000, 1000}));
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        EXPECT_EQ(caught, c.expected);
        EXPECT_EQ(ran, std::vector<int>(Slices, 1)) << c.expected;
    }
}

} // namespace
