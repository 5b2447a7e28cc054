// Delete Record moves every later record one place towards the start, then cuts off the last
// place. Killed at any point of that, the file must still hold every record but the one being
// deleted, at least once: each record is copied before the place it came from is overwritten.

#include "RecordWindowTest.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct KillPoint {
    const char* operation; // "write" or "truncate"
    int nth;
    std::optional<std::size_t> bytes; // a write torn after this many bytes
};

// Runs the delete in a child process killed at the point; the status it ended with.
int RunKilledDelete(const std::string& path, int index, const KillPoint& point) {
    std::vector<std::string> variables = {"FOLIAN_DELETE_FILE=" + path,
                                          "FOLIAN_DELETE_INDEX=" + std::to_string(index),
                                          std::string("FOLIAN_KILL_OPERATION=") + point.operation,
                                          "FOLIAN_KILL_AT=" + std::to_string(point.nth)};
    if (point.bytes) {
        variables.push_back("FOLIAN_KILL_BYTES=" + std::to_string(*point.bytes));
    }
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("FOLIAN_", 0) != 0) {
            variables.emplace_back(*variable);
        }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string program = FOLIAN_DELETE_CHILD;
    std::string quiet = "--gtest_brief=1";
    char* arguments[] = {program.data(), quiet.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

class DeleteReliabilityTest : public RecordWindowTest {};

TEST_F(DeleteReliabilityTest, KilledAnywhereInTheShuffleTheFileKeepsEveryOtherRecord) {
    constexpr int Count = 5;
    const std::string path = directory.File("refs.bib");
    int runs = 0;
    for (int deleted : {0, 2, Count - 1}) {
        // Record i + 1 is copied onto place i by the (i - deleted + 1)th write; the cut comes last.
        const int writes = Count - 1 - deleted;
        std::vector<KillPoint> points;
        for (int nth = 1; nth <= writes; ++nth) {
            points.push_back({"write", nth, std::nullopt});
            points.push_back({"write", nth, std::size_t{1000}});
        }
        points.push_back({"truncate", 1, std::nullopt});
        for (const KillPoint& point : points) {
            SCOPED_TRACE("deleting record " + std::to_string(deleted) + ", killed at " + point.operation +
                         " " + std::to_string(point.nth) + (point.bytes ? " torn" : ""));
            WriteBib(path, Numbered(Count));
            const int status = RunKilledDelete(path, deleted, point);
            ++runs;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child was not killed where it should have been (status " << status << ")";
            const std::vector<std::string> titles = TitlesIn(path);
            for (int i = 1; i <= Count; ++i) {
                if (i - 1 == deleted) {
                    continue;
                }
                const std::string title = "Title " + std::to_string(i);
                EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title << " lost";
            }
            EXPECT_GE(titles.size(), static_cast<std::size_t>(Count - 1));
        }
    }
    std::printf("%d deletes killed part way, none lost a record\n", runs);
}
