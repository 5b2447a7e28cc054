/*
 * Turns DDE messages into lines of text and back, with no state except what a splitter and a
 * joiner carry between calls. Incoming bytes go through the splitter to become lines, and a parser
 * takes a line apart into a struct or returns nothing. Outgoing structs are formatted with their
 * names and data percent-encoded, so that a space separates tokens and nothing else. A long DATA
 * or REQUEST line is cut into numbered pieces; the receiving side parses these singly and joins
 * them in order into the one-line form, which the ordinary parser then reads.
 */
#include "platform/DdeWire.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace platform::dde {

std::string EncodeWireText(std::string_view bytes) {
    if (bytes.empty()) {
        return "-";
    }
    // Data that is a lone hyphen must be escaped, or DecodeWireText would read it as empty. Within
    // longer text, as in "a-b", the hyphen stays as it is.
    if (bytes == "-") {
        return "%2D";
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        auto u = static_cast<unsigned char>(c);
        // Space and the control characters would break the splitting into tokens and lines, and a
        // bare percent sign would start an escape. The cast to unsigned matters: with a signed
        // char, bytes from 0x80 up would be negative. A line feed becomes "%0A", the byte 0xE9
        // becomes "%E9", so the text grows to at most three times its length.
        if (u > 0x20 && u < 0x7F && u != '%') {
            text += c;
        } else {
            text += '%';
            text += Hex[u >> 4];
            text += Hex[u & 0xF];
        }
    }
    return text;
}

// The reverse of EncodeWireText, but strict: one bad character or escape refuses the whole text,
// and no partial result is returned.
std::optional<std::string> DecodeWireText(std::string_view text) {
    if (text == "-") {
        return std::string();
    }
    // An empty token comes from two spaces in a row or a space at the end of a line. Empty text is
    // written as "-", so this one is malformed.
    if (text.empty()) {
        return std::nullopt;
    }
    // EncodeWireText writes capital digits only; small ones are taken as well.
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto u = static_cast<unsigned char>(text[i]);
        if (u <= 0x20 || u >= 0x7F) {
            return std::nullopt;
        }
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must be there: for "%4" the index is 0 and 0 + 2 reaches the size 2, so it
        // is refused, while "%41" has size 3 and passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return bytes;
}

// Bytes may arrive cut anywhere: an unfinished line stays in partial, and the discarding state
// lasts too, until a later call brings the line feed. Lines are appended, so what the caller
// already has in the vector remains. An empty line is passed on as an empty string.
std::size_t WireLineSplitter::Collect(std::string_view bytes, std::vector<std::string>& lines) {
    std::size_t ends = 0;
    for (char c : bytes) {
        if (c == '\n') {
            ++ends;
            if (!discarding) {
                if (!partial.empty() && partial.back() == '\r') {
                    partial.pop_back();
                }
                lines.push_back(std::move(partial));
            }
            // A moved-from string has no specified content, so it is cleared before the next line
            // is gathered.
            partial.clear();
            discarding = false;
        } else if (discarding) {
            continue;
        } else if (partial.size() >= MaxLineLength) {
            // Reached by the byte after the 4096th. A carriage return counts here, since it is
            // removed only at the line feed: 4096 characters followed by CR LF are dropped.
            discarding = true;
            partial.clear();
        } else {
            partial += c;
        }
    }
    return ends;
}

namespace {

// The tokens are views into the line and are valid only as long as its text is. Spaces are not
// merged: two in a row yield an empty token, which raises the count and so makes the parsers
// refuse the line. There is at least one token, even for an empty line.
std::vector<std::string_view> SplitLine(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (true) {
        std::size_t space = line.find(' ', start);
        // At the last token the length is computed from npos and is far too large; substr cuts it
        // to what remains.
        tokens.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) {
            return tokens;
        }
        start = space + 1;
    }
}

// The tokens of a line of the verb with count tokens in all, or nothing.
std::optional<std::vector<std::string_view>> Tokens(std::string_view line, std::string_view verb,
                                                    std::size_t count) {
    std::vector<std::string_view> tokens = SplitLine(line);
    // The exact count also keeps whole lines and pieces apart: a DATA line has six tokens, a piece
    // of one has eight.
    if (tokens.size() != count || tokens[0] != verb) {
        return std::nullopt;
    }
    return tokens;
}

// Refuses zero, leading zeros, trailing characters and numbers that do not fit, so a parsed handle
// is never 0.
std::optional<WindowHandle> ParseHandle(std::string_view token) {
    WindowHandle value = 0;
    if (token.empty() || token[0] == '0') {
        return std::nullopt;
    }
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        return std::nullopt;
    }
    return value;
}

std::string StatusText(std::uint16_t status) {
    // Four digits and the terminating null; a 16-bit value never needs more. 0x8000 gives "8000"
    // and 0 gives "0000".
    char text[5];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(status));
    return text;
}

// Callers pass the receiving window first, then the sending one.
std::string Handles(WindowHandle first, WindowHandle second) {
    return std::to_string(first) + " " + std::to_string(second);
}

} // namespace

std::string FormatInitiate(const InitiateLine& line) {
    return "INITIATE " + std::to_string(line.client) + " " + EncodeWireText(line.application) + " " +
           EncodeWireText(line.topic);
}

std::string FormatInitiateAck(const InitiateAckLine& line) {
    return "ACK " + Handles(line.client, line.server) + " " + EncodeWireText(line.application) + " " +
           EncodeWireText(line.topic);
}

std::string FormatEndInitiate(WindowHandle client) {
    return "ENDINITIATE " + std::to_string(client);
}

// A poke has no form in pieces: its line must fit MaxLineLength, or the WireLineSplitter at the
// other end drops it.
std::string FormatPoke(const PokeLine& line) {
    return "POKE " + Handles(line.server, line.client) + " " + EncodeWireText(line.item) + " " +
           EncodeWireText(line.data);
}

std::string FormatPokeAck(const PokeAckLine& line) {
    return "ACK " + Handles(line.client, line.server) + " " + StatusText(line.status) + " " +
           EncodeWireText(line.item);
}

std::string FormatData(const DataLine& line) {
    return "DATA " + Handles(line.client, line.server) + " " + EncodeWireText(line.item) + " " +
           EncodeWireText(line.format) + " " + EncodeWireText(line.data);
}

std::string FormatRequest(const RequestLine& line) {
    return "REQUEST " + Handles(line.server, line.client) + " " + EncodeWireText(line.item) + " " +
           EncodeWireText(line.format) + " " + EncodeWireText(line.data);
}

namespace {

// The line "head data", or its pieces "head part number more|end".
std::vector<std::string> FramedLines(const std::string& head, const std::string& encoded) {
    // A line of exactly MaxLineLength still goes whole, which is the most WireLineSplitter keeps.
    if (head.size() + 1 + encoded.size() <= MaxLineLength) {
        return {head + " " + encoded};
    }
    // Room for " ", the part, " ", the number and " more".
    constexpr std::size_t NumberRoom = 20;
    // With a head of 30 bytes this is 4096 - 30 - 1 - 1 - 20 - 5 = 4039. Encoded data of 5000
    // bytes then travel as 4039 bytes marked "0 more" and 961 marked "1 end".
    const std::size_t room = MaxLineLength - head.size() - 1 - 1 - NumberRoom - 5;
    std::vector<std::string> lines;
    for (std::size_t at = 0, number = 0; at < encoded.size(); at += room, ++number) {
        // Data that fill the final piece exactly end there; no empty piece follows, which
        // ParsePiece would refuse.
        const bool last = at + room >= encoded.size();
        lines.push_back(head + " " + encoded.substr(at, room) + " " + std::to_string(number) +
                        (last ? " end" : " more"));
    }
    return lines;
}

} // namespace

std::vector<std::string> FormatDataLines(const DataLine& line) {
    return FramedLines("DATA " + Handles(line.client, line.server) + " " + EncodeWireText(line.item) + " " +
                           EncodeWireText(line.format),
                       EncodeWireText(line.data));
}

std::vector<std::string> FormatRequestLines(const RequestLine& line) {
    return FramedLines("REQUEST " + Handles(line.server, line.client) + " " + EncodeWireText(line.item) +
                           " " + EncodeWireText(line.format),
                       EncodeWireText(line.data));
}

std::string FormatTerminate(const TerminateLine& line) {
    return "TERMINATE " + Handles(line.to, line.from);
}

std::optional<InitiateLine> ParseInitiate(std::string_view line) {
    const auto tokens = Tokens(line, "INITIATE", 4);
    if (!tokens) {
        return std::nullopt;
    }
    auto client = ParseHandle((*tokens)[1]);
    auto application = DecodeWireText((*tokens)[2]);
    auto topic = DecodeWireText((*tokens)[3]);
    if (!client || !application || !topic) {
        return std::nullopt;
    }
    return InitiateLine{*client, std::move(*application), std::move(*topic)};
}

// A poke's acknowledgement has the same verb and token count, and its status would pass as an
// application name. The caller must know which answer it is waiting for.
std::optional<InitiateAckLine> ParseInitiateAck(std::string_view line) {
    const auto tokens = Tokens(line, "ACK", 5);
    if (!tokens) {
        return std::nullopt;
    }
    auto client = ParseHandle((*tokens)[1]);
    auto server = ParseHandle((*tokens)[2]);
    auto application = DecodeWireText((*tokens)[3]);
    auto topic = DecodeWireText((*tokens)[4]);
    if (!client || !server || !application || !topic) {
        return std::nullopt;
    }
    return InitiateAckLine{*client, *server, std::move(*application), std::move(*topic)};
}

std::optional<WindowHandle> ParseEndInitiate(std::string_view line) {
    const auto tokens = Tokens(line, "ENDINITIATE", 2);
    return tokens ? ParseHandle((*tokens)[1]) : std::nullopt;
}

std::optional<PokeLine> ParsePoke(std::string_view line) {
    const auto tokens = Tokens(line, "POKE", 5);
    if (!tokens) {
        return std::nullopt;
    }
    auto server = ParseHandle((*tokens)[1]);
    auto client = ParseHandle((*tokens)[2]);
    auto item = DecodeWireText((*tokens)[3]);
    auto data = DecodeWireText((*tokens)[4]);
    if (!server || !client || !item || !data) {
        return std::nullopt;
    }
    return PokeLine{*server, *client, std::move(*item), std::move(*data)};
}

std::optional<PokeAckLine> ParsePokeAck(std::string_view line) {
    const auto tokens = Tokens(line, "ACK", 5);
    if (!tokens) {
        return std::nullopt;
    }
    auto client = ParseHandle((*tokens)[1]);
    auto server = ParseHandle((*tokens)[2]);
    const std::string_view status = (*tokens)[3];
    unsigned value = 0;
    // The value is read into a wider type so that the range can be checked before it is narrowed:
    // "10000" is 65536 and is refused. Fewer than four digits are accepted.
    const auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), value, 16);
    if (!client || !server || error != std::errc() || end != status.data() + status.size() ||
        value > 0xFFFF) {
        return std::nullopt;
    }
    // The item only names what was poked; a client goes by the status.
    return PokeAckLine{*client, *server, static_cast<std::uint16_t>(value),
                       DecodeWireText((*tokens)[4]).value_or(std::string())};
}

std::optional<DataLine> ParseData(std::string_view line) {
    const auto tokens = Tokens(line, "DATA", 6);
    if (!tokens) {
        return std::nullopt;
    }
    auto client = ParseHandle((*tokens)[1]);
    auto server = ParseHandle((*tokens)[2]);
    auto item = DecodeWireText((*tokens)[3]);
    auto format = DecodeWireText((*tokens)[4]);
    auto data = DecodeWireText((*tokens)[5]);
    // A format must be named, so "-" is refused in its place, whereas item and data may be empty.
    if (!client || !server || !item || !format || format->empty() || !data) {
        return std::nullopt;
    }
    return DataLine{*client, *server, std::move(*item), std::move(*format), std::move(*data)};
}

std::optional<RequestLine> ParseRequest(std::string_view line) {
    const auto tokens = Tokens(line, "REQUEST", 6);
    if (!tokens) {
        return std::nullopt;
    }
    auto server = ParseHandle((*tokens)[1]);
    auto client = ParseHandle((*tokens)[2]);
    auto item = DecodeWireText((*tokens)[3]);
    auto format = DecodeWireText((*tokens)[4]);
    auto data = DecodeWireText((*tokens)[5]);
    if (!server || !client || !item || !format || format->empty() || !data) {
        return std::nullopt;
    }
    return RequestLine{*server, *client, std::move(*item), std::move(*format), std::move(*data)};
}

// Checks the head's tokens now, so that a malformed message is refused at its first piece rather
// than after all its data has been gathered.
std::optional<PieceLine> ParsePiece(std::string_view line) {
    std::vector<std::string_view> tokens = SplitLine(line);
    if (tokens.size() != 8 || (tokens[0] != "DATA" && tokens[0] != "REQUEST")) {
        return std::nullopt;
    }
    const auto format = DecodeWireText(tokens[4]);
    if (!ParseHandle(tokens[1]) || !ParseHandle(tokens[2]) || !DecodeWireText(tokens[3]) || !format ||
        format->empty()) {
        return std::nullopt;
    }
    // A part may end inside an escape that the next one finishes: only its characters are checked.
    const std::string_view part = tokens[5];
    if (part.empty() || std::any_of(part.begin(), part.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u >= 0x7F;
        })) {
        return std::nullopt;
    }
    const std::string_view number = tokens[6];
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number has one spelling: "0" is taken, "00" and "01" are not.
    if (number.empty() || (number.size() > 1 && number[0] == '0') || error != std::errc() ||
        end != number.data() + number.size() || (tokens[7] != "more" && tokens[7] != "end")) {
        return std::nullopt;
    }
    // The token views point into the line, so the distance to the end of the format token is the
    // head's length: 21 for "DATA 1 7 Name CF_TEXT abc 0 end". The head stays encoded, ready for
    // the joined line.
    const std::size_t headLength =
        static_cast<std::size_t>(tokens[4].data() + tokens[4].size() - line.data());
    return PieceLine{std::string(line.substr(0, headLength)), {value, tokens[7] == "end"}, std::string(part)};
}

// Returns nothing both when more pieces are due and when the message was dropped; Joining tells
// the two apart.
std::optional<std::string> PieceJoiner::Add(const PieceLine& piece) {
    // Number 0 starts afresh, even if another message was still unfinished.
    if (piece.piece.number == 0) {
        head = piece.head;
        encoded.clear();
        next = 0;
    } else if (next == 0 || piece.piece.number != next || piece.head != head) {
        Interrupt();
        return std::nullopt;
    }
    // The limit counts encoded characters. After the drop next is 0, so the rest of the same
    // message is refused too, until a piece numbered 0 comes.
    if (encoded.size() + piece.part.size() > maxBytes) {
        Interrupt();
        return std::nullopt;
    }
    encoded += piece.part;
    ++next;
    if (!piece.piece.last) {
        return std::nullopt;
    }
    // Built before Interrupt, which clears both strings. The result is what ParseData or
    // ParseRequest expects.
    std::string line = head + " " + encoded;
    Interrupt();
    return line;
}

void PieceJoiner::Interrupt() {
    head.clear();
    encoded.clear();
    next = 0;
}

std::optional<TerminateLine> ParseTerminate(std::string_view line) {
    const auto tokens = Tokens(line, "TERMINATE", 3);
    if (!tokens) {
        return std::nullopt;
    }
    auto to = ParseHandle((*tokens)[1]);
    auto from = ParseHandle((*tokens)[2]);
    if (!to || !from) {
        return std::nullopt;
    }
    return TerminateLine{*to, *from};
}

} // namespace platform::dde
