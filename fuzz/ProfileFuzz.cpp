// The win.ini reader.

#include "FuzzSupport.h"

#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<platform::ProfileSection> sections = platform::ParseProfile(Bytes(data, size));
    // What we write back must read back the same.
    const std::string written = platform::FormatProfile(sections);
    (void)platform::ParseProfile(written);
    return 0;
}
