// Every test program runs in a sandbox of its own: a private HOME, XDG directories and TMPDIR,
// and a scratch working directory, so that no test touches a user's files or meets a running
// instance of the program.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef FOLIAN_WINDOW_TESTS
#include "platform/testing/TestApplication.h"
#endif

namespace {

std::string MakeSandbox() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/folian-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    for (const char* sub : {"/home", "/config", "/data", "/runtime", "/tmp", "/work"}) {
        mkdir((pattern + sub).c_str(), 0700);
    }
    setenv("HOME", (pattern + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
    setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
    unsetenv("FOLIANEX_SHOW");
#ifdef FOLIAN_WINDOW_TESTS
    // The CUPS library reads CUPS_SERVER once per process, at the first printer any test looks at:
    // every test of the program must find the spooler where the print queue tests start theirs.
    // Under /tmp rather than the sandbox, whose path may be longer than a socket's.
    char cups[] = "/tmp/folianex-cups-XXXXXX";
    if (!mkdtemp(cups)) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    setenv("CUPS_SERVER", (std::string(cups) + "/socket").c_str(), 1);
#endif
    if (chdir((pattern + "/work").c_str()) != 0) {
        std::perror("chdir");
        std::exit(2);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    const std::string sandbox = MakeSandbox();
#ifdef FOLIAN_WINDOW_TESTS
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::testing::StartTestApplication(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (chdir("/") == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(sandbox, ignored);
#ifdef FOLIAN_WINDOW_TESTS
        std::filesystem::remove_all(std::filesystem::path(getenv("CUPS_SERVER")).parent_path(), ignored);
#endif
    }
    return result;
}
