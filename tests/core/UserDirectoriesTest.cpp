/*
 * Checks the path that ResolveUserDirectory returns against a table of variable values and homes.
 * Each row hands the function a lookup callback that answers from the row itself. An absolute
 * value wins, with its trailing slashes cut; an unset, empty or relative one falls back to a path
 * under home, or for Runtime to one under /tmp.
 */
#include "store/UserDirectories.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Case {
    UserDirectory kind;
    const char* value; // of the kind's variable; nullptr: unset
    const char* home;
    std::string expected;
};

TEST(UserDirectories, OneRuleForEveryDirectory) {
    // Only slashes at the end are cut, and a bare "/" stays whole. The 1000 in Runtime's fallback
    // is the last argument of the call below.
    const Case cases[] = {
        {UserDirectory::Config, "/cfg/ann", "/home/ann", "/cfg/ann"},
        {UserDirectory::Config, "/cfg/ann//", "/home/ann", "/cfg/ann"},
        {UserDirectory::Config, nullptr, "/home/ann", "/home/ann/.config"},
        {UserDirectory::Config, "", "/home/ann", "/home/ann/.config"},
        {UserDirectory::Config, "cfg", "/home/ann", "/home/ann/.config"},    // relative: ignored
        {UserDirectory::Config, "./cfg", "/home/ann/", "/home/ann/.config"}, // home's slash kept once
        {UserDirectory::Data, "/data", "/home/ann", "/data"},
        {UserDirectory::Data, "~/data", "/home/ann", "/home/ann/.local/share"},
        {UserDirectory::Data, nullptr, "/", "/.local/share"},
        {UserDirectory::Runtime, "/run/user/1000", "/home/ann", "/run/user/1000"},
        {UserDirectory::Runtime, "run", "/home/ann", "/tmp/folianex-1000"},
        {UserDirectory::Runtime, nullptr, "/home/ann", "/tmp/folianex-1000"},
        {UserDirectory::Runtime, "/", "/home/ann", "/"},
        {UserDirectory::Work, "/srv/refs/", "/home/ann", "/srv/refs"},
        {UserDirectory::Work, "refs", "/home/ann", "/home/ann/Folianex"},
        {UserDirectory::Work, nullptr, "/home/ann", "/home/ann/Folianex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(UserDirectoryVariable(c.kind)) + "=" + (c.value ? c.value : "(unset)"));
        // Only the kind's own variable is set: another kind's must not leak into it.
        const std::map<std::string, std::string, std::less<>> environment = {
            {"XDG_CONFIG_HOME", "/elsewhere/config"},
            {"XDG_DATA_HOME", "/elsewhere/data"},
            {"XDG_RUNTIME_DIR", "/elsewhere/run"},
            {"FOLIANEX_HOME", "/elsewhere/work"},
        };
        // Answers like getenv: nullptr stands for an unset variable. The pointers into environment
        // stay valid because the map outlives the call, and its transparent std::less<> lets
        // find() take a string_view without building a string.
        const auto lookup = [&](std::string_view name) -> const char* {
            if (name == UserDirectoryVariable(c.kind))
                return c.value;
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ResolveUserDirectory(c.kind, lookup, c.home, 1000), c.expected);
    }
}

} // namespace
