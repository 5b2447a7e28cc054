// Requests across the per-user socket: answered to the client alone, in data of their own, without
// the clipboard or the window; long requests and answers cross in pieces.

#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "RecordWindowTest.h"
#include "mainwin/DdeServer.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "platform/DdeWire.h"
#include "platform/UnixSocketAddress.h"
#include "platform/testing/StandIn.h"
#include "store/ReferenceKey.h"
#include "store/Windows1252.h"
#include "styles/Formatter.h"
#include "styles/StarterStyles.h"

using namespace platform;
using Json = nlohmann::json;

namespace {

// Fixture for one conversation with the server. A test starts the window itself, then calls
// Converse, which fills `server`; Ask and Refusal address their requests to that handle, so they
// work only after it.
class DdeRequestTest : public RecordWindowTest {
protected:
    std::string previousDirectory;
    dde::Client remote;
    // Stays 0 until Converse has its answer; every request and the terminate name this window.
    WindowHandle server = 0;

    void SetUp() override {
        char buffer[4096];
        previousDirectory = getcwd(buffer, sizeof buffer);
        // Each test starts its window after SetUp, so by then the process already stands in the
        // test's own folder and the style file lies there, where the Styles request expects to
        // find it.
        ASSERT_EQ(chdir(directory.Path().c_str()), 0);
        SeedStyleFile(directory.Path());
    }
    void TearDown() override {
        // The base class cleans up while the process is still in the test's folder. Only then is
        // the old directory restored, so that the next test's getcwd finds the place this one
        // started from.
        RecordWindowTest::TearDown();
        ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
    }
    // Call it after Start or StartWith. Exactly one window must answer the initiate, since the
    // handle in that answer is the one all later requests go to.
    void Converse() {
        ASSERT_TRUE(remote.Connect());
        const auto answers = remote.Initiate("Folian", "Folianex", 2000);
        ASSERT_EQ(answers.size(), 1u);
        server = answers[0].server;
    }
    // The answer's JSON, or null with the refusal's status and reason in `refused`.
    Json Ask(std::string_view item, std::string_view terms = {}, std::string* refused = nullptr,
             std::string_view format = "JSON") {
        // Three outcomes follow: no answer in 5000 ms is a failure, an answer without data is a
        // refusal, and an answer with data is parsed as JSON.
        const auto answer = remote.Request(server, item, format, terms, 5000);
        if (!answer) {
            ADD_FAILURE() << "no answer to " << item;
            return nullptr;
        }
        if (!answer->data) {
            char status[5];
            // Padded to four hex digits, so a status of 3 reads "0003"; with the terminating null
            // they fill the five bytes of the buffer.
            std::snprintf(status, sizeof status, "%04X", answer->status);
            if (refused) {
                *refused = status;
                // Each reason is appended after a blank, which gives the form the tests compare:
                // "0003 no record 9 (the file holds 3 records)".
                for (const DdeData& said : answer->said)
                    if (said.format == PokeData::Reason)
                        *refused += " " + said.bytes;
            } else {
                // A caller that passed no `refused` did not expect a refusal, so it fails the test
                // here.
                ADD_FAILURE() << item << " refused: " << status;
            }
            return nullptr;
        }
        // Data and a reason exclude each other: an answer that brings JSON has nothing further to
        // say.
        EXPECT_TRUE(answer->said.empty());
        return Json::parse(*answer->data);
    }
    // Ask turned round: here null is the wanted result. If the server does answer with data, the
    // expectation fails and the returned string is empty, so the caller's comparison fails as
    // well.
    std::string Refusal(std::string_view item, std::string_view terms, std::string_view format = "JSON") {
        std::string refused;
        EXPECT_TRUE(Ask(item, terms, &refused, format).is_null()) << item << " " << terms;
        return refused;
    }
    // Counts from 1: Numbered(3) makes records 1 to 3 and index 2 picks the third. It fits files
    // filled from number 1, not those written with Numbered(2, 7), whose first record is Author 7.
    std::string KeyOf(int number) { return ReferenceKey(MakeRecord(Numbered(number)[number - 1])); }
};

TEST_F(DdeRequestTest, TheShownRecordARecordHitsFormatsAndStylesComeToTheClientAlone) {
    StartWith("refs.bib", 3);
    Converse();
    // A marker text: the check at the end of the test finds it unchanged only if none of the
    // requests between wrote to the clipboard.
    clipboard::Put({{std::string(clipboard::TextFormat), "the user's own text"}});
    const std::string path = directory.File("refs.bib");

    // ShowRecord counts from 0 and the answers from 1, so index 1 comes back as number 2.
    Main().ShowRecord(1);
    Json shown = Ask("Record");
    EXPECT_EQ(shown["file"], path);
    EXPECT_EQ(shown["number"], 2);
    EXPECT_EQ(shown["changed"], false);
    EXPECT_EQ(shown["key"], KeyOf(2));
    EXPECT_EQ(shown["fields"]["Authors"], "Author 2");
    EXPECT_EQ(shown["fields"]["Abstract"], "Abstract 2");
    // The user types into the shown record: the answer says so, and gives the record as stored.
    Main().Item(111).SetText("Typed T");
    // The item's name is spelt in lower case this time; it is matched in any case.
    shown = Ask("record");
    EXPECT_EQ(shown["changed"], true);
    EXPECT_EQ(shown["fields"]["Authors"], "Author 2");

    // The terms may be a bare number, a key, or a JSON object that can also name the file.
    EXPECT_EQ(Ask("Record", "3")["fields"]["Title"], "Title 3");
    EXPECT_EQ(Ask("Record", KeyOf(1))["number"], 1);
    EXPECT_EQ(Refusal("Record", "9"), "0003 no record 9 (the file holds 3 records)");
    // Another reference file than the one open, named in the terms.
    const std::string other = directory.File("other.bib");
    // Two records numbered from 7, so record 2 of this file is Author 8. No such author is in the
    // open file, which shows where the answer came from.
    WriteBib(other, Numbered(2, 7));
    const Json there = Ask("Record", R"({"record": "2", "bib": ")" + other + R"("})");
    EXPECT_EQ(there["file"], other);
    EXPECT_EQ(there["fields"]["Authors"], "Author 8");
    EXPECT_EQ(Ask("Find", R"({"query": "title", "bib": ")" + other + R"("})")["count"], 2);

    // Two records match the alternatives. The limit shortens the list of hits to one but leaves
    // the count at 2.
    const Json hits = Ask("Find", R"({"query": "title 2 | title 3", "limit": 1})");
    EXPECT_EQ(hits["count"], 2);
    ASSERT_EQ(hits["hits"].size(), 1u);
    // Compared as a whole object, so an extra or missing member fails too.
    EXPECT_EQ(hits["hits"][0],
              (Json{{"number", 2}, {"key", KeyOf(2)}, {"listLine", "Author 2(1990) : Title 2"}}));
    // The titles are stored as "Title 2": without "case" the capitals would not matter, with it
    // nothing matches.
    EXPECT_EQ(Ask("Find", R"({"query": "TITLE 2", "case": true})")["count"], 0);

    const Json styles = Ask("Styles");
    EXPECT_EQ(styles["file"], directory.File("revirir.st1"));
    // Style names are stored in Windows-1252 while JSON carries UTF-8, so the expected name is
    // converted before it is compared.
    EXPECT_EQ(styles["chosen"],
              Windows1252ToUtf8(
                  FieldText(Main().GetSession().Styles().Read(Main().GetSession().CurrentStyle).StyleName)));
    EXPECT_GE(styles["styles"].size(), 4u);

    // The style chosen in the window serves unless the request names one.
    const Json formatted =
        Ask("Format", R"({"bib": ")" + path + R"(", "forms": ["plain", "rtf"], "references": [{"key": ")" +
                          KeyOf(3) + R"("}]})");
    // The expected citation comes from the same formatter and the window's own style buffer. The
    // plain text is converted to UTF-8 for the comparison, the RTF is compared as it is.
    const Citation citation = FormatCitation(MakeRecord(Numbered(3)[2]), Main().GetSession().StyleBuffer);
    EXPECT_EQ(formatted["references"][0]["found"], true);
    EXPECT_EQ(formatted["references"][0]["plain"], Windows1252ToUtf8(citation.PlainText));
    EXPECT_EQ(formatted["references"][0]["rtf"], citation.RtfText);
    // This reference is given by its fields instead of a key, so it needs no record in a file.
    const Json named = Ask("Format", R"({"style": "Author-year", "forms": ["intext"],
                                         "references": [{"Authors": "Doe J", "Year": "1998"}]})");
    EXPECT_EQ(named["style"], "Author-year");
    EXPECT_EQ(named["references"][0]["intext"], "(Doe, 1998) ");

    // Nothing of the user's was touched: the clipboard, the unsaved typing and the number of
    // stored records are as before the requests.
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat), "the user's own text");
    EXPECT_EQ(Main().ItemText(111), "Typed T");
    EXPECT_EQ(ReadBib(path).size(), 3u);
    EXPECT_TRUE(remote.Terminate(server, 2000));
}

// A file another program put in the open one's place answers the requests at once, before the
// window has followed it; the window says so itself at its next command.
TEST_F(DdeRequestTest, RecordsAndHitsComeFromTheFileTheNameNamesNow) {
    StartWith("refs.bib", 3);
    Converse();
    const std::string path = directory.File("refs.bib");
    WriteBib(directory.File("synced.bib"), Numbered(2, 7));
    // The rename puts the new file under the old name in one step: the window was loaded from
    // three records, and the name now leads to two, Author 7 and Author 8.
    ASSERT_EQ(std::rename(directory.File("synced.bib").c_str(), path.c_str()), 0);

    EXPECT_EQ(Ask("Record", "1")["fields"]["Authors"], "Author 7");
    EXPECT_EQ(Refusal("Record", "3"), "0003 no record 3 (the file holds 2 records)");
    EXPECT_EQ(Ask("Find", R"({"query": "title 8"})")["count"], 1);
    // Title 3 was only in the replaced file, so a hit here would mean the search still used the
    // old records.
    EXPECT_EQ(Ask("Find", R"({"query": "title 3"})")["count"], 0);
    EXPECT_TRUE(user.MessageBoxes().empty());

    // The reply is scripted before the command, because the box comes up while Choose runs.
    user.AnswerMessageBox("The file " + path + " was replaced by another program and is shown as it is now.",
                          "File replaced", IDOK);
    Choose(commands::NextReference);
    // The command that notices the replacement shows the first record of the new file; it does not
    // go on to the second.
    EXPECT_EQ(Shown(), "1/2 Author 7");
    EXPECT_TRUE(remote.Terminate(server, 2000));
}

TEST_F(DdeRequestTest, WrongTermsAndUnknownItemsAreRefusedWithTheReason) {
    StartWith("refs.bib", 1);
    Converse();
    struct Case {
        std::string item, terms, format, refusal; // the status and the start of the reason
    };
    // Status 0001 stands for an item or format that is not served, 0003 for terms that cannot be
    // used. Only the start of each reason is compared.
    const Case cases[] = {
        {"Nothing", "", "JSON", "0001 Folianex answers the items"},
        {"Record", "", "CF_TEXT", "0001 Folianex answers requests in the format JSON"},
        {"Record", "nobody", "JSON", "0003 a record is its number"},
        {"Find", "heart", "JSON", "0003 the terms are not JSON"},
        {"Find", R"({"query": "(heart"})", "JSON", "0003 the query's parentheses do not pair up"},
        {"Find", R"({"query": "a", "sort": true})", "JSON", "0003 unknown member \"sort\""},
        {"Find", R"({"limit": 3})", "JSON", "0003 \"query\" names what to find"},
        {"Format", R"({"style": "No such"})", "JSON",
         "0003 " + directory.File("revirir.st1") + ": no style named"},
        {"Format", R"({"bib": "/nonexistent/refs.bib"})", "JSON", "0003 /nonexistent/refs.bib: No such file"},
        {"Format", R"({"references": [{"Colour": "red"}]})", "JSON",
         "0003 reference 1: \"Colour\" is not a field"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Refusal(c.item, c.terms, c.format).starts_with(c.refusal)) << c.item << " " << c.terms;
    }
    // The conversation goes on after each.
    EXPECT_EQ(Ask("Record", "1")["number"], 1);
}

TEST_F(DdeRequestTest, WithNoFileOpenTheShownItemIsNewAndSearchesWaitForAFile) {
    Start();
    Converse();
    const Json shown = Ask("Record");
    EXPECT_TRUE(shown["file"].is_null());
    EXPECT_TRUE(shown["number"].is_null());
    // Status 0002 tells a client that a file must be opened first, unlike 0003, where its terms
    // are at fault. Record with empty terms needs no file, as it asks for the item on screen.
    EXPECT_EQ(Refusal("Find", R"({"query": "a"})"), "0002 no reference file is open in Folianex");
    EXPECT_TRUE(Refusal("Record", "1").starts_with("0002 "));
    Main().GetSession().CurrentStyle = NoStyleChosen;
    // With no style chosen, the one the window would preselect.
    EXPECT_TRUE(Ask("Format", R"({"references": []})")["style"].get<std::string>().starts_with("DEFAULT"));
}

TEST_F(DdeRequestTest, NoRequestIsAnsweredWhileAFatalErrorIsReported) {
    StartWith("refs.bib", 1);
    Converse();
    std::string during;
    std::function<void(const std::string&)> previous;
    // The request is sent from inside the handler, so it arrives while the report is still under
    // way. `previous` is captured by reference and gets its value when this call returns, before
    // any error is reported.
    previous = Application::SetFatalErrorHandler([&](const std::string& text) {
        during = Refusal("Record", "");
        previous(text);
    });
    platform::testing::ExpectFatalErrors(true);
    Application::ReportFatalError("Read failed on refs.bib: Input/output error");
    // The handler refers to locals of this test, so it has to be taken out before they go.
    Application::SetFatalErrorHandler(previous);
    EXPECT_EQ(platform::testing::TakeFatalErrors().size(), 1u);
    platform::testing::ExpectFatalErrors(false);
    EXPECT_EQ(during, "4000 Folianex is reporting a fatal error and ends");
}

// A request for hundreds of references and their answer are far longer than a line.
TEST_F(DdeRequestTest, LongRequestsAndAnswersCrossInPieces) {
    StartWith("refs.bib", 400);
    Converse();
    const Json hits = Ask("Find", R"({"query": "author"})");
    EXPECT_EQ(hits["count"], 400);
    ASSERT_EQ(hits["hits"].size(), 400u);
    EXPECT_EQ(hits["hits"][399]["listLine"], "Author 400(1990) : Title 400");

    Json request = {{"bib", directory.File("refs.bib")}, {"numbered", true}, {"references", Json::array()}};
    for (int n = 1; n <= 400; ++n)
        request["references"].push_back({{"key", KeyOf(n)}, {"Authors", "Author " + std::to_string(n)}});
    // Makes sure the request is long enough to need several pieces; a shorter one would prove
    // nothing about joining them.
    ASSERT_GT(request.dump().size(), 4 * dde::MaxLineLength);
    const Json formatted = Ask("Format", request.dump());
    ASSERT_EQ(formatted["references"].size(), 400u);
    // "numbered" puts the position in the list before each citation, hence "400. " on the last
    // one.
    EXPECT_TRUE(formatted["references"][399]["plain"].get<std::string>().starts_with("400. Author 400"));
}

// A client that asks for much and reads nothing holds up only itself: its later lines wait until it
// reads, while another client is served; then it gets every answer, whole and in order.
TEST_F(DdeRequestTest, AClientThatDoesNotReadHoldsUpOnlyItself) {
    StartWith("refs.bib", 400);
    Converse();
    // A bare socket, so that the test alone decides when anything is read from it.
    const int raw = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const UnixSocketAddress address(dde::SocketPath());
    ASSERT_EQ(::connect(raw, address.Address(), address.Size()), 0);
    const int asked = 40; // about 40 KB each: far more than the socket holds
    std::string lines = "INITIATE 5 Folian Folianex\n";
    for (int i = 0; i < asked; ++i)
        lines += dde::FormatRequest({server, 5, "Find", "JSON", R"({"query": "title"})"}) + "\n";
    // The server runs in this same thread and cannot read during the call, so the forty short
    // requests must fit into the socket's buffer at once.
    ASSERT_EQ(::send(raw, lines.data(), lines.size(), MSG_NOSIGNAL), static_cast<ssize_t>(lines.size()));
    // Twenty passes, about 100 ms, let the server start on the requests while nobody reads its
    // answers.
    for (int i = 0; i < 20; ++i) {
        platform::testing::ProcessMessages();
        usleep(5000);
    }
    EXPECT_EQ(Ask("Record", "7")["number"], 7);

    // Now it reads: the answers come whole, one after another.
    dde::WireLineSplitter splitter;
    // Splitter and joiner live outside the loop because a read may end in the middle of a line,
    // and an answer spans many lines.
    dde::PieceJoiner joiner(dde::MaxDataBytes);
    int answers = 0;
    char buffer[65536];
    // Bounded, so a lost answer ends in a failed count and not in an endless loop.
    for (int pass = 0; pass < 2000 && answers < asked; ++pass) {
        platform::testing::ProcessMessages();
        // Must not wait: the answers are written by the ProcessMessages call above, in this
        // thread, so a blocking read could stop both sides.
        const ssize_t got = ::recv(raw, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) {
            usleep(1000);
            continue;
        }
        std::vector<std::string> received;
        splitter.Collect(std::string_view(buffer, static_cast<std::size_t>(got)), received);
        for (const std::string& line : received) {
            // Other lines, such as the reply to the initiate, are no pieces and are passed over.
            // Add gives a value only when a piece completes its answer.
            if (const auto piece = dde::ParsePiece(line)) {
                if (const auto whole = joiner.Add(*piece)) {
                    const auto data = dde::ParseData(*whole);
                    ASSERT_TRUE(data);
                    EXPECT_EQ(Json::parse(data->data)["count"], 400);
                    ++answers;
                }
            }
        }
    }
    EXPECT_EQ(answers, asked);
    ::close(raw);
}

} // namespace
