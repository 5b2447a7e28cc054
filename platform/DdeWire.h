#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Message.h"

// The DDE wire, shared by the socket server and the client: lines of space-separated tokens ending
// in LF, window numbers in decimal, names and data percent-encoded. Pure: no sockets, no Qt.
//     INITIATE client application topic      client -> server
//     ACK client server application topic    an answer to it, one per server window
//     ENDINITIATE client                     every window has answered
//     POKE server client item data           client -> server
//     REQUEST server client item format data client -> server: the data are the request's terms
//     DATA client server item format data    a request's answer, or the data of a poke's answer
//     ACK client server status item          the answer to a poke, or a request refused; status
//                                            in four hex digits
//     TERMINATE to from                      either way
// A REQUEST or DATA line too long for one line travels in pieces: the same line with its data
// token cut into parts, each followed by the part's number (from 0) and "more" or, on the last
// part, "end". The parts come one after another on the connection, and joined they are the data's
// encoding.
namespace platform::dde {

// The longest line either side takes; a longer one is dropped whole, up to its end.
inline constexpr std::size_t MaxLineLength = 4096;
// The longest encoded data that pieces join to: a request's terms, and a request's answer.
inline constexpr std::size_t MaxRequestBytes = 16 * 1024 * 1024;
inline constexpr std::size_t MaxDataBytes = 64 * 1024 * 1024;

// Percent-encoding of names and data on the wire; "-" stands for no atom or no data.
std::string EncodeWireText(std::string_view bytes);
std::optional<std::string> DecodeWireText(std::string_view text);

// Splits a byte stream into lines: LF ends one, a CR before it is dropped, and a line longer than
// MaxLineLength is dropped whole up to its LF.
class WireLineSplitter {
public:
    // Appends the complete lines of bytes to lines; returns how many line ends came, dropped lines
    // included (a dropped line still shows that the peer talks).
    std::size_t Collect(std::string_view bytes, std::vector<std::string>& lines);

private:
    std::string partial;
    bool discarding = false;
};

struct InitiateLine {
    WindowHandle client = 0;
    std::string application, topic;
};
struct InitiateAckLine {
    WindowHandle client = 0, server = 0;
    std::string application, topic;
};
struct PokeLine {
    WindowHandle server = 0, client = 0;
    std::string item, data;
};
struct PokeAckLine {
    WindowHandle client = 0, server = 0;
    std::uint16_t status = 0;
    std::string item;
};
struct DataLine {
    WindowHandle client = 0, server = 0;
    std::string item, format, data;
};
struct RequestLine {
    WindowHandle server = 0, client = 0;
    std::string item, format, data;
};
struct TerminateLine {
    WindowHandle to = 0, from = 0;
};
// Where a piece of a long line stands among the pieces of its message.
struct WirePiece {
    std::size_t number = 0;
    bool last = false;
};

std::string FormatInitiate(const InitiateLine& line);
std::string FormatInitiateAck(const InitiateAckLine& line);
std::string FormatEndInitiate(WindowHandle client);
std::string FormatPoke(const PokeLine& line);
std::string FormatPokeAck(const PokeAckLine& line);
std::string FormatData(const DataLine& line);
std::string FormatRequest(const RequestLine& line);
std::string FormatTerminate(const TerminateLine& line);
// The line of a DATA or REQUEST message, or its pieces when the line would be longer than
// MaxLineLength; each is at most MaxLineLength bytes.
std::vector<std::string> FormatDataLines(const DataLine& line);
std::vector<std::string> FormatRequestLines(const RequestLine& line);

// Nothing when the line is not of that kind or a token does not parse.
std::optional<InitiateLine> ParseInitiate(std::string_view line);
std::optional<InitiateAckLine> ParseInitiateAck(std::string_view line);
std::optional<WindowHandle> ParseEndInitiate(std::string_view line);
std::optional<PokeLine> ParsePoke(std::string_view line);
std::optional<PokeAckLine> ParsePokeAck(std::string_view line);
std::optional<DataLine> ParseData(std::string_view line);
std::optional<RequestLine> ParseRequest(std::string_view line);
std::optional<TerminateLine> ParseTerminate(std::string_view line);

// A piece of a DATA or REQUEST message: its head (the line's tokens before the data, which every
// piece of one message repeats), its place, and its part of the encoded data.
struct PieceLine {
    std::string head;
    WirePiece piece;
    std::string part;
};
std::optional<PieceLine> ParsePiece(std::string_view line);

// Joins the pieces of one message at a time. A piece that is not the next of the message being
// joined (another head, a number out of turn), or a line of another kind between pieces, drops
// what was gathered; a message longer than the limit is dropped whole.
class PieceJoiner {
public:
    explicit PieceJoiner(std::size_t maxBytes) : maxBytes(maxBytes) {}
    // The message's whole line, as its one-line form would read, once its last piece has come.
    std::optional<std::string> Add(const PieceLine& piece);
    // A line that is no piece came: a message in progress is dropped.
    void Interrupt();
    bool Joining() const { return next > 0; }

private:
    std::size_t maxBytes;
    std::string head, encoded;
    std::size_t next = 0;
};

} // namespace platform::dde
