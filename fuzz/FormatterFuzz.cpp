// The formatter over a descriptor, a style and a record taken from one input:
//   byte 0: starter style (bits 0-1), raw record fields without zero bytes (bit 2), in-text mode (bit 3)
//   then the descriptor up to a newline, then the style's bytes from its name forms on up to a
//   newline, then the record's fields one per line.

#include "FuzzSupport.h"

#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StarterStyles.h"

#include <algorithm>
#include <cstring>

namespace {

std::string_view TakeLine(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::vector<StyleRecord> starters = StarterStyles();
    const std::uint8_t selector = data[0];
    std::string_view input = Bytes(data + 1, size - 1);

    const std::string_view descriptor = TakeLine(input);
    StyleRecord style = starters[selector % starters.size()];
    const std::string_view styleBytes = TakeLine(input);
    constexpr std::size_t formsOffset = offsetof(StyleRecord, FirstAuthorForm);
    std::copy_n(styleBytes.begin(), std::min(styleBytes.size(), StyleRecordSize - formsOffset),
                reinterpret_cast<char*>(&style) + formsOffset);
    const ReferenceRecord record = RecordFromLines(input, selector & 4);

    const Citation byDescriptor = FormatWithDescriptor(record, style, descriptor);
    FUZZ_CHECK(byDescriptor.PlainText.size() <= MaxCitationLength);
    FUZZ_CHECK(byDescriptor.RtfText.size() <= MaxCitationLength);
    const Citation byStyle = FormatCitation(record, style);
    FUZZ_CHECK(byStyle.PlainText.size() <= MaxCitationLength);
    (void)RtfDocument(byStyle.RtfText);
    (void)JournalElement(record, style);
    const InTextMode mode = selector & 8 ? InTextMode::YearInParentheses : InTextMode::Parenthesised;
    (void)BuildInTextCitation(record, style, mode, true);
    return 0;
}
