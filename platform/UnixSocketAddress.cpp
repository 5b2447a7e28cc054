/*
 * Builds a socket address, going through an open folder descriptor when the path does not fit.
 */
#include "platform/UnixSocketAddress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

bool Fill(sockaddr_un& address, const std::string& path) {
    // The closing null needs room too, hence >= here and size + 1 in the copy.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

UnixSocketAddress::UnixSocketAddress(const std::string& path) {
    if (Fill(address, path)) {
        valid = true;
        return;
    }
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) {
        return;
    }
    const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
    folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    // With the folder open as descriptor 7, /long/folder/name becomes /proc/self/fd/7/name; a last
    // part too long even for this leaves the address invalid.
    valid = Fill(address, "/proc/self/fd/" + std::to_string(folder) + path.substr(slash));
}

// The address names the descriptor by number, so the object must outlive the bind or connect call
// that uses it.
UnixSocketAddress::~UnixSocketAddress() {
    if (folder >= 0) {
        ::close(folder);
    }
}

} // namespace platform
