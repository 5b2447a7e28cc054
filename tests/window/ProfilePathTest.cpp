#include "platform/Profile.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// win.ini follows the same rule as every other file of the program: a relative
// XDG_CONFIG_HOME is ignored, so the profile never lands in whatever directory the program runs in.
TEST(ProfilePath, FollowsTheConfigHome) {
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    const std::string home = std::getenv("HOME");
    struct Case {
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"/cfg/ann/", "/cfg/ann/folianex/win.ini"},
        {"relative/config", home + "/.config/folianex/win.ini"},
        {"", home + "/.config/folianex/win.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ::setenv("XDG_CONFIG_HOME", c.value, 1);
        EXPECT_EQ(platform::ProfilePath(), c.expected);
    }
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// Two instances writing win.ini at once each write a file of their own beside it, and a file of
// the user's under a scratch-like name is left alone. The profile keeps the mode the user gave it.
TEST(ProfilePath, WritingKeepsTheModeAndTouchesNoOtherFile) {
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    ScratchDirectory scratch;
    ::setenv("XDG_CONFIG_HOME", scratch.Path().c_str(), 1);
    ASSERT_TRUE(platform::WriteProfileString("windows", "device", "first"));
    const std::string path = platform::ProfilePath();
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    WriteBytes(path + ".new", "mine");

    EXPECT_TRUE(platform::WriteProfileString("windows", "device", "second"));
    EXPECT_EQ(platform::GetProfileString("windows", "device", ""), "second");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(path + ".new"), "mine");
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

} // namespace
