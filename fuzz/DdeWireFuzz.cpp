// The DDE wire as both sides read it: the bytes are split into lines (in two chunks, cut where the
// first byte says), every line is parsed as each kind, and whatever parses is written again and
// must read back the same; the lines are also fed to a joiner of pieces, which must give only whole
// lines of a kind. The percent-encoding round-trips on its own too, and the bytes as the data of a
// long message cross in pieces that each fit a line and join to them again.

#include "FuzzSupport.h"

#include "platform/DdeWire.h"

#include <algorithm>
#include <vector>

using namespace platform::dde;

namespace {

// Text that does not parse is passed over. Otherwise the parsed values are compared, not the
// texts, so the input need not be spelled the way format writes it.
template <class Line, class Parse, class Format, class Same>
void CheckRoundTrip(std::string_view text, Parse parse, Format format, Same same) {
    if (const std::optional<Line> line = parse(text)) {
        const std::optional<Line> again = parse(format(*line));
        FUZZ_CHECK(again && same(*line, *again));
    }
}

void CheckLine(std::string_view text) {
    CheckRoundTrip<InitiateLine>(text, ParseInitiate, FormatInitiate, [](const auto& a, const auto& b) {
        return a.client == b.client && a.application == b.application && a.topic == b.topic;
    });
    CheckRoundTrip<InitiateAckLine>(text, ParseInitiateAck, FormatInitiateAck,
                                    [](const auto& a, const auto& b) {
                                        return a.client == b.client && a.server == b.server &&
                                               a.application == b.application && a.topic == b.topic;
                                    });
    CheckRoundTrip<PokeLine>(text, ParsePoke, FormatPoke, [](const auto& a, const auto& b) {
        return a.server == b.server && a.client == b.client && a.item == b.item && a.data == b.data;
    });
    CheckRoundTrip<PokeAckLine>(text, ParsePokeAck, FormatPokeAck, [](const auto& a, const auto& b) {
        return a.client == b.client && a.server == b.server && a.status == b.status && a.item == b.item;
    });
    CheckRoundTrip<RequestLine>(text, ParseRequest, FormatRequest, [](const auto& a, const auto& b) {
        return a.server == b.server && a.client == b.client && a.item == b.item && a.format == b.format &&
               a.data == b.data;
    });
    CheckRoundTrip<DataLine>(text, ParseData, FormatData, [](const auto& a, const auto& b) {
        return a.client == b.client && a.server == b.server && a.item == b.item && a.format == b.format &&
               a.data == b.data;
    });
    if (const auto piece = ParsePiece(text)) {
        const std::string again = piece->head + " " + piece->part + " " +
                                  std::to_string(piece->piece.number) +
                                  (piece->piece.last ? " end" : " more");
        const auto reread = ParsePiece(again);
        FUZZ_CHECK(reread && reread->head == piece->head && reread->part == piece->part &&
                   reread->piece.number == piece->piece.number && reread->piece.last == piece->piece.last);
    }
    CheckRoundTrip<TerminateLine>(text, ParseTerminate, FormatTerminate, [](const auto& a, const auto& b) {
        return a.to == b.to && a.from == b.from;
    });
    if (const auto client = ParseEndInitiate(text))
        FUZZ_CHECK(ParseEndInitiate(FormatEndInitiate(*client)) == client);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Bytes(data, size);
    if (const std::optional<std::string> decoded = DecodeWireText(text)) {
        const std::string again = EncodeWireText(*decoded);
        const std::optional<std::string> redecoded = DecodeWireText(again);
        FUZZ_CHECK(redecoded && *redecoded == *decoded);
    }
    const std::string encoded = EncodeWireText(text);
    FUZZ_CHECK(encoded.find_first_of(" \r\n") == std::string::npos);
    const std::optional<std::string> decoded = DecodeWireText(encoded);
    FUZZ_CHECK(decoded && *decoded == text);

    WireLineSplitter splitter;
    std::vector<std::string> lines;
    const std::size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (text.size() + 1);
    std::size_t ends = splitter.Collect(text.substr(0, cut), lines);
    ends += splitter.Collect(text.substr(cut), lines);
    FUZZ_CHECK(ends == static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    FUZZ_CHECK(lines.size() <= ends);
    PieceJoiner joiner(64 * 1024);
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= MaxLineLength && line.find('\n') == std::string::npos);
        CheckLine(line);
        if (const auto piece = ParsePiece(line)) {
            if (const auto whole = joiner.Add(*piece))
                FUZZ_CHECK(whole->size() <= 64 * 1024 + line.size());
        } else {
            joiner.Interrupt();
        }
    }

    // The bytes as a long answer's data: every line fits, and the pieces join to the data.
    const std::string tripled = std::string(text) + std::string(text) + std::string(text);
    PieceJoiner answer(MaxDataBytes);
    std::optional<DataLine> joined;
    for (const std::string& line : FormatDataLines({1, 7, "Find", "JSON", tripled})) {
        FUZZ_CHECK(line.size() <= MaxLineLength);
        if (const auto piece = ParsePiece(line)) {
            if (const auto whole = answer.Add(*piece))
                joined = ParseData(*whole);
        } else {
            joined = ParseData(line);
        }
    }
    FUZZ_CHECK(joined && joined->data == tripled);
    return 0;
}
