// The DDE wire's lines and framing, which the socket server and the client share.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dde.h"
#include "platform/DdeWire.h"
#include "platform/UnixSocketAddress.h"

using namespace platform;
using namespace platform::dde;

namespace {

// Checks the text lines that carry DDE conversations at three levels: cutting a byte stream into
// lines, turning messages into lines and back, and joining long messages sent in numbered pieces.
// Split feeds its chunks in order to a single splitter, so a line broken between two chunks is
// finished by the later one, and the optional count receives the sum of what Collect returned. The
// last test runs a real client against a Unix socket.
std::vector<std::string> Split(const std::vector<std::string>& chunks, std::size_t* ends = nullptr) {
    WireLineSplitter splitter;
    std::vector<std::string> lines;
    std::size_t seen = 0;
    for (const std::string& chunk : chunks)
        seen += splitter.Collect(chunk, lines);
    if (ends)
        *ends = seen;
    return lines;
}

TEST(DdeWireTest, LinesEndAtLfWhereverTheChunksBreak) {
    // The CR and its LF arrive in separate chunks, yet the CR is still stripped from TERMINATE 5
    // 1. The tail "half" has no LF, so it is not returned.
    EXPECT_EQ(Split({"INITIATE 1 a b\nTERM", "INATE 5 1\r", "\n", "half"}),
              (std::vector<std::string>{"INITIATE 1 a b", "TERMINATE 5 1"}));
    EXPECT_EQ(Split({"\n\r\n"}), (std::vector<std::string>{"", ""}));
}

// One rule on both sides: a line longer than MaxLineLength is dropped whole, up to its end, and the
// next line is read as it came; the dropped line still counts as talk.
TEST(DdeWireTest, AnOverlongLineIsDroppedWholeAndTheNextOneKept) {
    const std::string longest(MaxLineLength, 'A');
    std::size_t ends = 0;
    // The limit is inclusive: MaxLineLength bytes pass, one more does not. The overflow comes
    // before any LF, so the splitter must go on discarding through BBB in the next chunk instead
    // of taking it for a new line.
    EXPECT_EQ(Split({longest + "\n", std::string(MaxLineLength + 1, 'B'), "BBB\nTERMINATE 5 1\n"}, &ends),
              (std::vector<std::string>{longest, "TERMINATE 5 1"}));
    EXPECT_EQ(ends, 3u);
}

TEST(DdeWireTest, EveryLineReadsBackAsItWasWritten) {
    const auto initiate = ParseInitiate(FormatInitiate({1, "Folian", ""}));
    ASSERT_TRUE(initiate);
    EXPECT_EQ(initiate->client, 1u);
    EXPECT_EQ(initiate->application, "Folian");
    EXPECT_EQ(initiate->topic, "");

    // The receiver's handle comes first: an ACK to client 1 from server 7 starts 1 7, a POKE to
    // that server 7 1. Spaces separate the fields, so one inside a field travels as %20.
    EXPECT_EQ(FormatInitiateAck({1, 7, "folian", "Two words"}), "ACK 1 7 folian Two%20words");
    const auto answer = ParseInitiateAck("ACK 1 7 folian Two%20words");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->server, 7u);
    EXPECT_EQ(answer->topic, "Two words");

    const auto poke = ParsePoke(FormatPoke({7, 1, "Reference", "-"}));
    ASSERT_TRUE(poke);
    EXPECT_EQ(poke->data, "-"); // a dash of data is not "no data"
    // A bare dash stands for an empty field, since two spaces in a row are malformed. Real data of
    // one dash must be written differently, or it would come back empty.
    EXPECT_EQ(ParsePoke("POKE 7 1 Reference -")->data, "");

    EXPECT_EQ(FormatPokeAck({1, 7, DdeAcknowledged, "Reference"}), "ACK 1 7 8000 Reference");
    EXPECT_EQ(ParsePokeAck("ACK 1 7 8000 Reference")->status, DdeAcknowledged);
    EXPECT_EQ(FormatData({1, 7, "Reference", "Rich Text Format", "{\\rtf1 x}"}),
              "DATA 1 7 Reference Rich%20Text%20Format {\\rtf1%20x}");
    const auto data = ParseData("DATA 1 7 Reference Rich%20Text%20Format {\\rtf1%20x}");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->client, 1u);
    EXPECT_EQ(data->server, 7u);
    EXPECT_EQ(data->item, "Reference");
    EXPECT_EQ(data->format, "Rich Text Format");
    EXPECT_EQ(data->data, "{\\rtf1 x}");
    EXPECT_EQ(ParseData(FormatData({1, 7, "Reference", "CF_TEXT", ""}))->data, ""); // an empty citation
    EXPECT_EQ(ParseEndInitiate(FormatEndInitiate(3)), 3u);
    const auto terminate = ParseTerminate(FormatTerminate({7, 1}));
    ASSERT_TRUE(terminate);
    EXPECT_EQ(terminate->to, 7u);
    EXPECT_EQ(terminate->from, 1u);
}

TEST(DdeWireTest, AMalformedLineIsNoneOfTheKinds) {
    // Among the rules broken are a leading zero, a cut-off escape, two spaces in a row, a
    // lower-case verb, a zero handle, a status beyond four hex digits and a dash for the format.
    // The ACK entries also have the shape of an initiate acknowledgement, so ParseInitiateAck is
    // not among the parsers tried.
    for (const char* line :
         {"INITIATE 1 a", "INITIATE 01 a b", "INITIATE 1 a%2 b", "INITIATE 1 a  b", "initiate 1 a b",
          "POKE 7 1 Reference", "POKE 0 1 a b", "ACK 1 7 10000 Reference", "ACK 1 7 80zz Reference",
          "TERMINATE 7", "TERMINATE 7 x", "ENDINITIATE", "DATA 1 7 Reference CF_TEXT",
          "DATA 1 7 Reference - x", "DATA 1 0 Reference CF_TEXT x"}) {
        EXPECT_FALSE(ParseInitiate(line) || ParsePoke(line) || ParsePokeAck(line) || ParseTerminate(line) ||
                     ParseEndInitiate(line) || ParseData(line))
            << line;
    }
}

TEST(DdeWireTest, ARequestReadsBackAndMalformedOnesAreNone) {
    EXPECT_EQ(FormatRequest({7, 1, "Find", "JSON", "{\"query\": \"heart\"}"}),
              "REQUEST 7 1 Find JSON {\"query\":%20\"heart\"}");
    const auto request = ParseRequest("REQUEST 7 1 Record JSON -");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->server, 7u);
    EXPECT_EQ(request->client, 1u);
    EXPECT_EQ(request->item, "Record");
    EXPECT_EQ(request->format, "JSON");
    EXPECT_EQ(request->data, "");
    // The last entry ends as a numbered piece does. ParseRequest has to refuse it, or one fragment
    // could pass for the whole request.
    for (const char* line : {"REQUEST 7 1 Record JSON", "REQUEST 7 1 Record - x", "REQUEST 0 1 Record JSON -",
                             "REQUEST 7 1 Record JSON a%zz", "REQUEST 7 1 Record JSON x 0 end"}) {
        EXPECT_FALSE(ParseRequest(line)) << line;
    }
}

// Data longer than a line crosses in pieces that each fit a line and join to the data again,
// whichever bytes it holds; data that fits stays one line as before.
TEST(DdeWireTest, LongDataTravelsInPiecesThatJoinToIt) {
    std::string bytes;
    // Values run from 0 to 250, with a space at each multiple of 7. Index 10 gives a line feed and
    // index 37 a percent sign, which would break the line or its escapes if sent raw.
    for (int i = 0; i < 3 * 4096; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? ' ' : i % 251); // escapes of every kind, cut anywhere
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, MaxLineLength, bytes.size()}) {
        const std::string data = bytes.substr(0, size);
        const std::vector<std::string> lines = FormatDataLines({1, 7, "Find", "JSON", data});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size() == 1, FormatData({1, 7, "Find", "JSON", data}).size() <= MaxLineLength)
            << size;
        PieceJoiner joiner(MaxDataBytes);
        std::optional<DataLine> joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), MaxLineLength);
            // ParsePiece gives nothing for an unsplit line, which then goes straight to ParseData.
            // Add returns a value once the end piece is in: the rebuilt long line, which the same
            // parser reads.
            if (const auto piece = ParsePiece(line)) {
                if (const auto whole = joiner.Add(*piece))
                    joined = ParseData(*whole);
            } else {
                joined = ParseData(line);
            }
        }
        ASSERT_TRUE(joined) << size;
        EXPECT_EQ(joined->data, data);
        EXPECT_EQ(joined->item, "Find");
        EXPECT_EQ(joined->server, 7u);
    }
    const std::vector<std::string> request = FormatRequestLines({7, 1, "Format", "JSON", bytes});
    ASSERT_GT(request.size(), 1u);
    EXPECT_TRUE(request.front().starts_with("REQUEST 7 1 Format JSON "));
    EXPECT_TRUE(request.front().ends_with(" 0 more"));
    EXPECT_TRUE(request.back().ends_with(" " + std::to_string(request.size() - 1) + " end"));
}

TEST(DdeWireTest, PiecesOutOfTurnInterruptedOrTooLongAreDropped) {
    const std::vector<std::string> lines = FormatDataLines({1, 7, "Find", "JSON", std::string(10000, 'x')});
    ASSERT_EQ(lines.size(), 3u);
    // Plays the receiver: a line that is no piece interrupts the joiner. Each Add overwrites
    // whole, so the result is what the last piece brought about.
    const auto join = [](PieceJoiner& joiner, const std::vector<std::string>& pieces) {
        std::optional<std::string> whole;
        for (const std::string& line : pieces) {
            if (const auto piece = ParsePiece(line))
                whole = joiner.Add(*piece);
            else
                joiner.Interrupt();
        }
        return whole;
    };
    const std::vector<std::string> other = FormatDataLines({1, 7, "Other", "JSON", std::string(10000, 'y')});
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        bool joined;
    };
    // Pieces must come strictly in order, and a break loses the message even if the rest follow.
    // other[1] carries the number expected next, so what gives it away is its item, Other in place
    // of Find. Piece 0 starts afresh whatever was collected before, which is why the last row
    // succeeds.
    const Case cases[] = {
        {"in turn", lines, true},
        {"a piece left out", {lines[0], lines[2]}, false},
        {"a piece twice", {lines[0], lines[1], lines[1], lines[2]}, false},
        {"no first piece", {lines[1], lines[2]}, false},
        {"another line between", {lines[0], "TERMINATE 7 1", lines[1], lines[2]}, false},
        {"another message's piece between", {lines[0], other[1], lines[1], lines[2]}, false},
        {"started again", {lines[0], lines[1], lines[0], lines[1], lines[2]}, true},
    };
    for (const Case& c : cases) {
        PieceJoiner joiner(MaxDataBytes);
        EXPECT_EQ(join(joiner, c.pieces).has_value(), c.joined) << c.what;
    }
    // The 10000 bytes exceed this joiner's limit of 5000. Joining being false afterwards shows
    // that no partial message is still waiting for more.
    PieceJoiner small(5000);
    EXPECT_FALSE(join(small, lines));
    EXPECT_FALSE(small.Joining());
    for (const char* line :
         {"DATA 1 7 Find JSON x 01 end", "DATA 1 7 Find JSON x 1 last", "DATA 1 7 Find - x 0 end",
          "DATA 1 7 Find JSON - x end", "POKE 7 1 Find JSON x 0 end"}) {
        EXPECT_FALSE(ParsePiece(line)) << line;
    }
}

// The client read an overlong line from the server cut to its first MaxLineLength bytes, and took
// the stump for a line; it now drops it as the server drops one.
TEST(DdeWireTest, TheClientDropsAnOverlongLineFromTheServer) {
    char folder[] = "/tmp/folianex-wire-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/dde.socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const UnixSocketAddress address(path);
    ASSERT_TRUE(address.Valid());
    ASSERT_EQ(::bind(listener, address.Address(), address.Size()), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    Client client;
    // Connecting before accept works in one thread because the listening socket's backlog holds
    // the connection until it is accepted.
    ASSERT_TRUE(client.Connect(path, 1000));
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    const std::string bytes = "ACK 1 7 folian " + std::string(MaxLineLength, 'T') + "\nENDINITIATE 1\n";
    ASSERT_EQ(::send(server, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    // The predicate takes whatever line comes first, so a stump of the ACK would be returned here
    // in place of ENDINITIATE 1.
    EXPECT_EQ(client.WaitForLine([](const std::string&) { return true; }, 2000), "ENDINITIATE 1");

    ::close(server);
    ::close(listener);
    ::unlink(path.c_str());
    ::rmdir(folder);
}

} // namespace
