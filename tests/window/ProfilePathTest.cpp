#include "platform/Profile.h"

#include <gtest/gtest.h>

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

} // namespace
