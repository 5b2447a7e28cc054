/*
 * Turns a directory kind into a path in two layers. ResolveUserDirectory decides from its
 * arguments alone, while UserDirectoryPath feeds it getenv, the home directory and the user id.
 * The home directory is looked up even when the variable then wins.
 */
#include "store/UserDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    // The size test keeps the root: "///" ends as "/", and an empty path stays empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string UnderHome(std::string_view home, std::string_view relative) {
    std::string path = WithoutTrailingSlashes(std::string(home));
    // A home of "/" already ends in a slash and gives "/.config", not "//.config"; an empty home
    // gives the same.
    if (path.empty() || path.back() != '/')
        path += '/';
    path += relative;
    return path;
}

} // namespace

std::string_view UserDirectoryVariable(UserDirectory kind) {
    switch (kind) {
    case UserDirectory::Config:
        return "XDG_CONFIG_HOME";
    case UserDirectory::Data:
        return "XDG_DATA_HOME";
    case UserDirectory::Runtime:
        return "XDG_RUNTIME_DIR";
    case UserDirectory::Work:
        return "FOLIANEX_HOME";
    }
    return {};
}

std::string ResolveUserDirectory(UserDirectory kind,
                                 const std::function<const char*(std::string_view)>& environment,
                                 std::string_view home, unsigned uid) {
    if (const char* value = environment(UserDirectoryVariable(kind)); value && value[0] == '/')
        return WithoutTrailingSlashes(value);
    switch (kind) {
    case UserDirectory::Config:
        return UnderHome(home, ".config");
    case UserDirectory::Data:
        return UnderHome(home, ".local/share");
    case UserDirectory::Runtime:
        // Not under the home directory, which may be on a network file system without sockets.
        return "/tmp/folianex-" + std::to_string(uid);
    case UserDirectory::Work:
        return UnderHome(home, "Folianex");
    }
    return {};
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry yields a zero return with found null, so both are tested. The
    // strings of entry point into buffer, so the path must be copied out before buffer is
    // destroyed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string UserDirectoryPath(UserDirectory kind) {
    // getenv needs a terminated string, which a string_view does not promise.
    return ResolveUserDirectory(
        kind, [](std::string_view name) { return std::getenv(std::string(name).c_str()); }, HomeDirectory(),
        static_cast<unsigned>(::getuid()));
}
