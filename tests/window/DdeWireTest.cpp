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
    EXPECT_EQ(Split({"INITIATE 1 a b\nTERM", "INATE 5 1\r", "\n", "half"}),
              (std::vector<std::string>{"INITIATE 1 a b", "TERMINATE 5 1"}));
    EXPECT_EQ(Split({"\n\r\n"}), (std::vector<std::string>{"", ""}));
}

// One rule on both sides: a line longer than MaxLineLength is dropped whole, up to its end, and the
// next line is read as it came; the dropped line still counts as talk.
TEST(DdeWireTest, AnOverlongLineIsDroppedWholeAndTheNextOneKept) {
    const std::string longest(MaxLineLength, 'A');
    std::size_t ends = 0;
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

    EXPECT_EQ(FormatInitiateAck({1, 7, "folian", "Two words"}), "ACK 1 7 folian Two%20words");
    const auto answer = ParseInitiateAck("ACK 1 7 folian Two%20words");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->server, 7u);
    EXPECT_EQ(answer->topic, "Two words");

    const auto poke = ParsePoke(FormatPoke({7, 1, "Reference", "-"}));
    ASSERT_TRUE(poke);
    EXPECT_EQ(poke->data, "-"); // a dash of data is not "no data"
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
    ASSERT_TRUE(client.Connect(path, 1000));
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    const std::string bytes = "ACK 1 7 folian " + std::string(MaxLineLength, 'T') + "\nENDINITIATE 1\n";
    ASSERT_EQ(::send(server, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(client.WaitForLine([](const std::string&) { return true; }, 2000), "ENDINITIATE 1");

    ::close(server);
    ::close(listener);
    ::unlink(path.c_str());
    ::rmdir(folder);
}

} // namespace
