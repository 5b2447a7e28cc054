#include "store/FileCaption.h"

namespace {

constexpr std::string_view Ellipsis = "...";

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += IsContinuationByte(byte) ? 0 : 1;
    }
    return count;
}

} // namespace

std::string FileCaption(std::string_view prefix, std::string_view path) {
    std::string caption(prefix);
    if (CharacterCount(prefix) + CharacterCount(path) <= CaptionLimit) {
        return caption.append(path);
    }
    const std::size_t used = CharacterCount(prefix) + Ellipsis.size();
    const std::size_t room = used < CaptionLimit ? CaptionLimit - used : 0;
    // The longest tail that fits and starts at a separator; failing that, the longest tail that
    // fits and starts at a character.
    std::size_t start = path.size();
    std::size_t characters = 0;
    std::size_t best = std::string_view::npos;
    while (start > 0) {
        std::size_t previous = start - 1;
        while (previous > 0 && IsContinuationByte(path[previous])) {
            --previous;
        }
        if (characters + 1 > room) {
            break;
        }
        start = previous;
        ++characters;
        if (path[start] == '/') {
            best = start;
        }
    }
    // Without a separator that fits, the name alone is too long: show as much of its end as fits.
    if (best == std::string_view::npos) {
        best = start;
    }
    return caption.append(Ellipsis).append(path.substr(best));
}
