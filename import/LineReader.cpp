#include "import/LineReader.h"

#include "store/Windows1252.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char CtrlZ = 26;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The length of the run of ASCII bytes at the start of text, eight bytes at a time.
std::size_t AsciiRun(std::string_view text) {
    std::size_t i = 0;
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull)
            break;
        i += 8;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// The length of the well-formed multi-byte UTF-8 sequence at the start of text, 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((at(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// True when the text is well-formed UTF-8 and holds at least one multi-byte sequence.
bool IsMultiByteUtf8(std::string_view text) {
    bool multiByte = false;
    while (!text.empty()) {
        text.remove_prefix(AsciiRun(text));
        if (text.empty())
            break;
        const std::size_t length = SequenceLength(text);
        if (length == 0)
            return false;
        multiByte = true;
        text.remove_prefix(length);
    }
    return multiByte;
}

// Converts well-formed UTF-8: ASCII runs are copied whole, which is nearly all of a download.
std::string ConvertUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t ascii = AsciiRun(text);
        out.append(text.substr(0, ascii));
        text.remove_prefix(ascii);
        if (text.empty())
            break;
        const std::size_t length = SequenceLength(text);
        out += Utf8ToWindows1252(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

} // namespace

std::string PrepareImportText(std::string_view bytes) {
    const std::size_t end = bytes.find(CtrlZ);
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    if (bytes.starts_with(ByteOrderMark))
        bytes.remove_prefix(ByteOrderMark.size());
    if (IsMultiByteUtf8(bytes))
        return ConvertUtf8(bytes);
    return std::string(bytes);
}

bool LineReader::Next(std::size_t limit, std::string_view& raw) {
    if (at >= text.size())
        return false;
    const char* begin = text.data() + at;
    const std::size_t left = text.size() - at;
    // Most lines end in LF or CR LF: find the LF, then look for an earlier CR before it.
    const void* lf = std::memchr(begin, '\n', left);
    std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
    if (const void* cr = std::memchr(begin, '\r', length))
        length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    raw = std::string_view(begin, length < limit ? length : limit);
    at += length;
    if (at < text.size()) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            at += 2;
        else
            ++at;
    }
    return true;
}

std::string_view LineText(std::string_view raw) {
    std::string_view text = raw.substr(0, 150);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return text.empty() ? text : text.substr(0, 1);
    return text.substr(first);
}
