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
//     DATA client server item format data    the data of a poke's answer, before its ACK
//     ACK client server status item          the answer to a poke; status in four hex digits
//     TERMINATE to from                      either way
namespace platform::dde {

// The longest line either side takes; a longer one is dropped whole, up to its end.
inline constexpr std::size_t MaxLineLength = 4096;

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
struct TerminateLine {
    WindowHandle to = 0, from = 0;
};

std::string FormatInitiate(const InitiateLine& line);
std::string FormatInitiateAck(const InitiateAckLine& line);
std::string FormatEndInitiate(WindowHandle client);
std::string FormatPoke(const PokeLine& line);
std::string FormatPokeAck(const PokeAckLine& line);
std::string FormatData(const DataLine& line);
std::string FormatTerminate(const TerminateLine& line);

// Nothing when the line is not of that kind or a token does not parse.
std::optional<InitiateLine> ParseInitiate(std::string_view line);
std::optional<InitiateAckLine> ParseInitiateAck(std::string_view line);
std::optional<WindowHandle> ParseEndInitiate(std::string_view line);
std::optional<PokeLine> ParsePoke(std::string_view line);
std::optional<PokeAckLine> ParsePokeAck(std::string_view line);
std::optional<DataLine> ParseData(std::string_view line);
std::optional<TerminateLine> ParseTerminate(std::string_view line);

} // namespace platform::dde
