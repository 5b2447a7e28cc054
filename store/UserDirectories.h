#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where Folianex keeps each file of a user, by one rule: the variable's value when it is an
// absolute path (a relative one is ignored, as the base-directory rules require), else the
// default under the home directory.
enum class UserDirectory {
    Config,  // $XDG_CONFIG_HOME, default ~/.config: win.ini
    Data,    // $XDG_DATA_HOME, default ~/.local/share: the record clipboard
    Runtime, // $XDG_RUNTIME_DIR, default /tmp/folianex-UID: lock, DDE socket, offscreen clipboard
    Work,    // $FOLIANEX_HOME, default ~/Folianex: the working directory of `folian --home`
};

// The variable that names `kind`'s directory.
std::string_view UserDirectoryVariable(UserDirectory kind);

// The rule itself, over a given environment, home directory and user id. Trailing slashes are
// dropped (the root stays "/").
std::string ResolveUserDirectory(UserDirectory kind,
                                 const std::function<const char*(std::string_view)>& environment,
                                 std::string_view home, unsigned uid);

// $HOME, or the home directory of the password database, or "/".
std::string HomeDirectory();

// ResolveUserDirectory over this process's environment. Only computes the name.
std::string UserDirectoryPath(UserDirectory kind);
