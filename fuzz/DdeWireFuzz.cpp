// The percent-encoded names and data of a DDE wire line. The line itself is split and dispatched
// inside the socket server, which needs a running event loop; the DDE server tests cover it.

#include "FuzzSupport.h"

#include "platform/Dde.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Bytes(data, size);
    if (const std::optional<std::string> decoded = platform::dde::DecodeWireText(text)) {
        const std::string again = platform::dde::EncodeWireText(*decoded);
        const std::optional<std::string> redecoded = platform::dde::DecodeWireText(again);
        FUZZ_CHECK(redecoded && *redecoded == *decoded);
    }
    const std::string encoded = platform::dde::EncodeWireText(text);
    FUZZ_CHECK(encoded.find_first_of(" \r\n") == std::string::npos);
    const std::optional<std::string> decoded = platform::dde::DecodeWireText(encoded);
    FUZZ_CHECK(decoded && *decoded == text);
    return 0;
}
