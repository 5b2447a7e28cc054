#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace platform {

// The address of a Unix socket at any path. A socket path may hold only 107 bytes; a longer one
// (a long XDG_RUNTIME_DIR) is reached through an open descriptor of its folder, as
// "/proc/self/fd/N/name", which bind and connect resolve like the real path.
class UnixSocketAddress {
public:
    explicit UnixSocketAddress(const std::string& path);
    ~UnixSocketAddress();
    UnixSocketAddress(const UnixSocketAddress&) = delete;
    UnixSocketAddress& operator=(const UnixSocketAddress&) = delete;

    // False when the path is empty or its folder cannot be opened.
    bool Valid() const { return valid; }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address); }
    socklen_t Size() const { return sizeof address; }

private:
    sockaddr_un address{};
    int folder = -1;
    bool valid = false;
};

} // namespace platform
