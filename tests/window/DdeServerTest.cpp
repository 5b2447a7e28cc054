#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RecordWindowTest.h"
#include "listwin/ListViewWindow.h"
#include "mainwin/DdeServer.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "platform/UnixSocketAddress.h"
#include "platform/testing/StandIn.h"
#include "store/AuxiliaryFiles.h"
#include "store/FileFaults.h"
#include "store/FileLock.h"
#include "styles/StarterStyles.h"

using namespace platform;

namespace {

// A client window of this process: records what the server answers and when.
class ClientWindow : public Window {
public:
    ClientWindow() {
        Create({"DDE client", 0, 0, 10, 10});
        OnMessage(WM_DDE_ACK, [this](const Message& message) {
            acks.push_back(message);
            return LResult(0);
        });
        OnMessage(WM_DDE_TERMINATE, [this](const Message& message) {
            terminates.push_back(message);
            return LResult(0);
        });
        OnMessage(WM_DDE_DATA, [this](const Message& message) {
            data.push_back(GlobalDdeData(LowWord(message.lParam)).value_or(DdeData{"none", ""}));
            return LResult(0);
        });
    }
    std::vector<Message> acks, terminates;
    std::vector<DdeData> data;
};

// Stands between the program and the scripted user: runs `during` while the first message box is
// up, as other programs' pokes reach the message loop of a real box.
class WhileABoxIsUp : public Desktop {
public:
    WhileABoxIsUp(platform::testing::ScriptedUser& user, std::function<void()> during)
        : user(user), during(std::move(during)) {
        SetDesktop(this);
    }
    ~WhileABoxIsUp() override { SetDesktop(&user); }

    int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                   unsigned flags) override {
        if (auto run = std::exchange(during, nullptr)) {
            run();
        }
        return user.MessageBox(owner, text, caption, flags);
    }
    int RunModal(Dialog& dialog) override { return user.RunModal(dialog); }
    FileDialogResult RunFileDialog(const FileDialogRequest& request) override {
        return user.RunFileDialog(request);
    }
    int TrackPopupMenu(Window& owner, const std::vector<MenuEntry>& entries, int x, int y) override {
        return user.TrackPopupMenu(owner, entries, x, y);
    }
    void StartTimer(WindowHandle window, int id, int milliseconds) override {
        user.StartTimer(window, id, milliseconds);
    }
    void StopTimer(WindowHandle window, int id) override { user.StopTimer(window, id); }
    long Now() const override { return user.Now(); }
    void Beep() override { user.Beep(); }
    void SetCursor(CursorShape shape) override { user.SetCursor(shape); }
    void KeepPainting(bool now) override { user.KeepPainting(now); }
    void ShowHelp(Window* owner, const std::string& helpFile, int command, long data) override {
        user.ShowHelp(owner, helpFile, command, data);
    }
    bool StartInstance(bool minimised) override { return user.StartInstance(minimised); }

private:
    platform::testing::ScriptedUser& user;
    std::function<void()> during;
};

class DdeServerTest : public RecordWindowTest {
protected:
    ClientWindow client;
    std::string previousDirectory;

    // The old working directory is kept because it belongs to the whole process, and a test that
    // left it changed would move the relative paths of the tests after it.
    void SetUp() override {
        char buffer[4096];
        previousDirectory = getcwd(buffer, sizeof buffer);
        ASSERT_EQ(chdir(directory.Path().c_str()), 0); // "tempfile.bib" goes here
        // A style to format with, so that a poke ends with a citation as for a user who chose one.
        SeedStyleFile(directory.Path());
    }
    // The base class tears down while the working directory is still the test's own; only then
    // does the process go back to where it was.
    void TearDown() override {
        RecordWindowTest::TearDown();
        ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
    }

    // Sends an initiate as a client of the old platform would and deletes its own atoms afterwards.
    void Initiate(const std::string& application, const std::string& topic) {
        Atom a = GlobalAddAtom(application), t = GlobalAddAtom(topic);
        SendMessage(Main().Handle(), WM_DDE_INITIATE, client.Handle(), MakeLParam(a, t));
        GlobalDeleteAtom(a);
        GlobalDeleteAtom(t);
    }
    void Poke(const std::string& clipboardText, GlobalHandle block = 0) {
        clipboard::Put({{std::string(clipboard::TextFormat), clipboardText}});
        SendMessage(Main().Handle(), WM_DDE_POKE, client.Handle(), MakeLParam(block, GlobalAddAtom("Item")));
    }
    void Terminate() { SendMessage(Main().Handle(), WM_DDE_TERMINATE, client.Handle(), 0); }
    static std::string ClipboardText() { return clipboard::Get(clipboard::TextFormat).value_or(""); }
    // The citation of a reference in the style the window chose.
    std::string CitationOf(const BibRecord& fields) {
        return FormatCitation(MakeRecord(fields), Main().GetSession().StyleBuffer).PlainText;
    }
    // A sparse file of empty records ending in one written record, full at MaxRecords.
    static void WriteFullFile(const std::string& path) {
        WriteBib(path, {{{"Authors", "The last one"}}});
        std::vector<char> last(ReferenceRecordSize);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_EQ(std::fread(last.data(), 1, last.size(), file), last.size());
        std::fclose(file);
        std::filesystem::resize_file(path, std::uintmax_t(MaxRecords - 1) * ReferenceRecordSize);
        file = std::fopen(path.c_str(), "ab");
        ASSERT_EQ(std::fwrite(last.data(), 1, last.size(), file), last.size());
        std::fclose(file);
    }
    // Takes the initiate's answer as the client, deleting the atoms it was handed.
    void Converse() {
        Initiate("Folian", "Folianex");
        ASSERT_EQ(client.acks.size(), 1u);
        GlobalDeleteAtom(LowWord(client.acks[0].lParam));
        GlobalDeleteAtom(HighWord(client.acks[0].lParam));
        client.acks.clear();
    }
};

TEST_F(DdeServerTest, AnswersAnInitiateForItsServiceInAnyCaseAndNothingElse) {
    struct Case {
        const char* application;
        const char* topic;
        bool answered;
    };
    const Case cases[] = {
        {"Folian", "Folianex", true}, {"FOLIAN", "fOLIANEX", true}, {"Folian", "Folianex2", false},
        {"Other", "Folianex", false}, {"", "Folianex", false},      {"Folian", "", false},
    };
    Start();
    for (const Case& c : cases) {
        client.acks.clear();
        Initiate(c.application, c.topic);
        // The acknowledgement is sent: it has arrived when the initiate returns.
        ASSERT_EQ(client.acks.size(), c.answered ? 1u : 0u) << c.application << "/" << c.topic;
        if (c.answered) {
            const Message& ack = client.acks[0];
            EXPECT_EQ(ack.wParam, Main().Handle());
            // The very atoms of the service, whichever spelling made them.
            EXPECT_EQ(LowWord(ack.lParam), GlobalFindAtom("folian"));
            EXPECT_EQ(HighWord(ack.lParam), GlobalFindAtom("FOLIANEX"));
            GlobalDeleteAtom(LowWord(ack.lParam));
            GlobalDeleteAtom(HighWord(ack.lParam));
        }
        // Whatever the outcome, no reference is left behind in the atom table.
        EXPECT_EQ(GlobalFindAtom("Folian"), 0) << c.application << "/" << c.topic;
    }
    EXPECT_TRUE(Dde().ConversationOpen());
}

// The flag is switched while the window runs, which shows that it counts at the time of each
// message and not just at the start.
TEST_F(DdeServerTest, ASecondInstanceAnswersNeitherInitiateNorPoke) {
    Start();
    application->FirstInstance = false;
    Initiate("Folian", "Folianex");
    EXPECT_TRUE(client.acks.empty());
    // The conversation is opened as first instance, so that the poke below is ignored because of
    // the flag and not for want of a conversation.
    application->FirstInstance = true;
    Converse();
    application->FirstInstance = false;
    Poke("$a.Smith/");
    platform::testing::ProcessMessages();
    EXPECT_TRUE(client.acks.empty());
    // A poke that was taken would have opened tempfile.bib, since no file was named at the start.
    EXPECT_FALSE(Main().Store().FileOpen);
}

TEST_F(DdeServerTest, PokesBeforeInitiateAndAfterTerminateAreIgnored) {
    StartWith("refs.bib", 2);
    Poke("$a.Smith/");
    // Acknowledgements of pokes are posted, so without this pass the list would be empty even if
    // the server had answered.
    platform::testing::ProcessMessages();
    EXPECT_TRUE(client.acks.empty());

    Converse();
    Terminate();
    EXPECT_TRUE(client.terminates.empty()); // posted, not sent
    platform::testing::ProcessMessages();
    ASSERT_EQ(client.terminates.size(), 1u);
    EXPECT_EQ(client.terminates[0].wParam, Main().Handle());
    EXPECT_EQ(client.terminates[0].lParam, 0);

    // The same text as before the initiate: having conversed once gives no lasting right to poke.
    Poke("$a.Smith/");
    platform::testing::ProcessMessages();
    EXPECT_TRUE(client.acks.empty());
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 2u);
}

TEST_F(DdeServerTest, APokeIsAcknowledgedThenStoredAndFormattedQuietly) {
    StartWith("refs.bib", 2);
    Main().ShowRecord(1);
    Main().SetItemText(999, "");
    const std::string caption = Main().Caption();
    Converse();
    // The text comes in the poke's own block; the clipboard, which holds another, is not read.
    const GlobalHandle block = GlobalAlloc("$a.Smith J/t.A title/y.1990/");
    Poke("$a.Not read/", block);
    EXPECT_FALSE(GlobalData(block)); // released once read
    // The citation is sent to the client, before the acknowledgement, which is posted.
    EXPECT_TRUE(client.acks.empty());
    ASSERT_EQ(client.data.size(), 2u);
    platform::testing::ProcessMessages();
    ASSERT_EQ(client.acks.size(), 1u);
    EXPECT_EQ(client.acks[0].wParam, Main().Handle());
    EXPECT_EQ(LowWord(client.acks[0].lParam), DdeAcknowledged);
    EXPECT_EQ(GlobalGetAtomName(HighWord(client.acks[0].lParam)), "Item");

    const auto records = ReadBib(directory.File("refs.bib"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2], (BibRecord{{"Authors", "Smith J"}, {"Title", "A title"}, {"Year", "1990"}}));
    // Formatted quietly: the citation to the client and on the clipboard, no status text.
    const Citation made = FormatCitation(MakeRecord(records[2]), Main().GetSession().StyleBuffer);
    const std::string citation = made.PlainText;
    EXPECT_EQ(client.data,
              (std::vector<DdeData>{{std::string(clipboard::TextFormat), citation},
                                    {std::string(clipboard::RtfFormat), RtfDocument(made.RtfText)}}));
    EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, citation);
    EXPECT_EQ(ClipboardText(), citation);
    EXPECT_EQ(Main().ItemText(999), "");
    EXPECT_EQ(Shown(), "3/3 Smith J");
    EXPECT_FALSE(Main().Store().NewItemPending);
    EXPECT_EQ(Main().Store().CurrentIndex, 2);
    EXPECT_EQ(Main().Caption(), caption);

    // The stored reference is no change of the user's: moving on asks nothing and writes nothing.
    const std::string before = ReadBytes(directory.File("refs.bib"));
    Click(913);
    ExpectScriptUsed(); // the scripted user fails on any message box
    EXPECT_EQ(Shown(), "1/3 Author 1");
    EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
}

// After a poke the window shows the stored reference as the last record, so that what the counters
// say, CurrentIndex and what Save Item writes are that record, never the one shown before.
TEST_F(DdeServerTest, AfterAPokeTheWindowShowsTheStoredRecordAndSaveItemReplacesIt) {
    StartWith("refs.bib", 3);
    ASSERT_EQ(Shown(), "1/3 Author 1");
    const std::vector<BibRecord> before = ReadBib(directory.File("refs.bib"));
    Converse();
    Poke("$a.Poke A/t.POKED/j.J Poke/y.2001/");
    EXPECT_EQ(Shown(), "4/4 Poke A");
    EXPECT_EQ(Main().ItemText(112), "POKED");
    EXPECT_EQ(Main().Store().CurrentIndex, 3);
    EXPECT_FALSE(Main().Store().NewItemPending);
    EXPECT_FALSE(Main().ShownItemChanged());

    Main().SetItemText(111, "Typed T");
    Main().SetItemText(112, "Typed title");
    Choose(211); // Save Item, as Ctrl+S does
    const std::vector<BibRecord> after = ReadBib(directory.File("refs.bib"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(std::vector<BibRecord>(after.begin(), after.begin() + 3), before);
    EXPECT_EQ(after[3],
              (BibRecord{
                  {"Authors", "Typed T"}, {"Title", "Typed title"}, {"Source", "J Poke"}, {"Year", "2001"}}));
    EXPECT_EQ(Shown(), "4/4 Typed T");
}

TEST_F(DdeServerTest, FolianViewGetsALineForAPokedReference) {
    StartWith("refs.bib", 2);
    Choose(401);
    Converse();
    Poke("$a.Zimmer J/t.A title/y.1990/");
    ListBox& lines = FolianView().List();
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.ItemText(2) + "=" + std::to_string(lines.ItemData(2)), "Zimmer J(1990) : A title=2");
    FolianView().Destroy();
}

// A poked reference is a new one: nothing of the record on screen, or of the poke before, gets into
// it, and the citation is of what was poked.
TEST_F(DdeServerTest, APokedReferenceTakesNoFieldFromTheRecordShownOrThePokeBefore) {
    // The record on screen fills fields that neither poke mentions, such as Editor, City and
    // Abstract, so anything carried over would appear in the comparison of the stored records.
    const BibRecord chapter = {{"Authors", "Green A"},
                               {"Title", "A chapter"},
                               {"Source", "The Big Book"},
                               {"Year", "1985"},
                               {"Journal", "Big Book"},
                               {"Volume", "3"},
                               {"Issue", "7"},
                               {"Pages", "10-20"},
                               {"Editor", "Brown K"},
                               {"Publisher", "Big Press"},
                               {"City", "Boston"},
                               {"Abstract", "About it"},
                               {"Keywords", "Heart; Lungs"}};
    WriteBib(directory.File("refs.bib"), {chapter});
    Start({directory.File("refs.bib")});
    ASSERT_EQ(Shown(), "1/1 Green A");
    // Each citation is picked up right after its poke, because the next poke puts its own citation
    // on the clipboard in its place.
    std::vector<std::string> formatted;
    Converse();
    // Sets seven fields, of which the next poke repeats three; volume, issue, pages and source
    // must not linger. The "j." value is stored under Source, not under Journal.
    Poke("$a.Smith J/t.An article/j.J Physiol/y.1990/v.45/i.3/p.123-9/");
    formatted.push_back(ClipboardText());
    Poke("$a.Jones K/t.Another/y.1991/");
    formatted.push_back(ClipboardText());
    const BibRecord article = {{"Authors", "Smith J"}, {"Title", "An article"}, {"Source", "J Physiol"},
                               {"Year", "1990"},       {"Volume", "45"},        {"Issue", "3"},
                               {"Pages", "123-9"}};
    const BibRecord another = {{"Authors", "Jones K"}, {"Title", "Another"}, {"Year", "1991"}};
    EXPECT_EQ(ReadBib(directory.File("refs.bib")), (std::vector<BibRecord>{chapter, article, another}));
    EXPECT_EQ(formatted, (std::vector<std::string>{CitationOf(article), CitationOf(another)}));
}

// A poked reference is shown as the new item: while the user has changed the item on screen (an
// edited record, a typed new item) the reference is refused, and nothing of the user's is lost.
TEST_F(DdeServerTest, APokeDoesNotReplaceAnItemTheUserChanged) {
    // Each case makes a change, has a poke refused, saves and pokes again. What Save adds differs:
    // an edited record is written back in place, a typed item becomes a record of its own.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* shown;
        std::size_t savedAsNew; // records the Save adds
    };
    // The counts run from 2 to 3 in the first case, where only the second poke adds a record, and
    // from 3 to 5 in the second, where the Save adds one and the poke another. Hence the typed
    // item is shown as "NEW/3".
    const Case cases[] = {
        {"an edited record", [&] { Main().SetItemText(112, "My edit"); }, "2/2 Author 2", 0},
        {"a typed new item",
         [&] {
             Click(908);
             Main().SetItemText(111, "Typed K");
         },
         "NEW/3 Typed K", 1},
    };
    StartWith("refs.bib", 2);
    // Brings up the second record, the one the first case edits.
    Click(914);
    Converse();
    std::size_t records = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const std::string before = ReadBytes(directory.File("refs.bib"));
        client.acks.clear();
        Poke("$a.Smith J/t.A title/y.1990/");
        ExpectScriptUsed(); // no message box
        platform::testing::ProcessMessages();
        ASSERT_EQ(client.acks.size(), 1u);
        EXPECT_EQ(LowWord(client.acks[0].lParam), PokeStatus::ItemChanged);
        // Compared byte by byte: a refused poke must neither add a record nor write the user's
        // half-finished edit.
        EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Main().ItemText(999),
                  "A reference from another program was not stored: save the item first");
        // The refusal must not clear the mark of change either, or the user could move on and lose
        // the edit without being asked.
        EXPECT_TRUE(Main().ShownItemChanged());

        // Once the item is saved, the same poke is taken.
        Click(909);
        // Drops the refusal from the list, so that the one acknowledgement counted below is that
        // of the second attempt.
        client.acks.clear();
        Poke("$a.Smith J/t.A title/y.1990/");
        platform::testing::ProcessMessages();
        ASSERT_EQ(client.acks.size(), 1u);
        EXPECT_EQ(LowWord(client.acks[0].lParam), DdeAcknowledged);
        records += c.savedAsNew + 1;
        EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), records);
    }
}

// Nothing to store: the client is told so, and the user sees nothing of it.
TEST_F(DdeServerTest, ATextThatSetsNoFieldStoresNothingAndIsRefused) {
    // These texts fail in different ways but share one outcome: the status NoField, an unchanged
    // file and the same record on screen. No message box is scripted, so one that appeared would
    // fail the test.
    StartWith("refs.bib", 1);
    Converse();
    const std::string texts[] = {
        "$a.Never ended",                      // no value ends with "/"
        "$a." + std::string(10000, 'x') + "/", // ends only past the 600 characters read
        "$A.Smith/t.Lost/",                    // the parse stops at its first header
        "$a./t./",                             // empty values
        "$",
    };
    // Checked text by text in the same conversation, which also shows that a refusal leaves the
    // conversation usable.
    for (const std::string& text : texts) {
        client.acks.clear();
        Poke(text);
        platform::testing::ProcessMessages();
        ASSERT_EQ(client.acks.size(), 1u) << text.substr(0, 20);
        EXPECT_EQ(LowWord(client.acks[0].lParam), PokeStatus::NoField) << text.substr(0, 20);
    }
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 1u);
    EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, ""); // nothing formatted
    EXPECT_EQ(Shown(), "1/1 Author 1");
    EXPECT_FALSE(Main().Store().NewItemPending);
}

// A text that does not start with the marker is not meant for this server, so it is taken without
// complaint. This differs from a marked text that sets no field, which gets NoField.
TEST_F(DdeServerTest, TextWithoutTheMarkerOrNoTextIsAcknowledgedAndOtherwiseIgnored) {
    StartWith("refs.bib", 1);
    Converse();
    // Blanks before the marker count as well: "$" has to be the very first character.
    for (const char* text : {"   $a.Smith/", "a.Smith/", ""}) {
        Poke(text);
    }
    platform::testing::ProcessMessages();
    // Three pokes were sent before any messages were processed, and each still gets an
    // acknowledgement of its own.
    ASSERT_EQ(client.acks.size(), 3u);
    for (const Message& ack : client.acks) {
        EXPECT_EQ(LowWord(ack.lParam), PokeStatus::Taken);
    }
    EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, ""); // nothing formatted
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 1u);
    EXPECT_EQ(Shown(), "1/1 Author 1");
}

TEST_F(DdeServerTest, ReadsAtMost600CharactersOfTheClipboard) {
    StartWith("refs.bib", 0);
    Converse();
    // "$a.Smith/" and "t." take 11 characters; the title's "/" is the 601st or the 600th.
    Poke("$a.Smith/t." + std::string(589, 'x') + "/");
    // Here 11 characters and 588 of title make 599, so the closing "/" is the 600th and is still
    // read. The text before it has one "x" more, its "/" falls outside, and the title without an
    // end is dropped while the author stays.
    Poke("$a.Jones/t." + std::string(588, 'x') + "/");
    const auto records = ReadBib(directory.File("refs.bib"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (BibRecord{{"Authors", "Smith"}}));
    // The title sent had 588 characters and comes back as 255, the most the field keeps.
    EXPECT_EQ(records[1], (BibRecord{{"Authors", "Jones"}, {"Title", std::string(255, 'x')}}));
}

TEST_F(DdeServerTest, AnUnrecognizedHeaderIsReportedAndThePartialReferenceStoredAndFormatted) {
    StartWith("refs.bib", 0);
    // Scripted before the poke because the box comes up while the poke is being handled, before
    // SendMessage returns.
    user.AnswerMessageBox("Unrecognized header", "", IDOK);
    Converse();
    Poke("$a.Smith/A.x/t.Lost/");
    ExpectScriptUsed();
    // Header letters are case-sensitive: "A." is not "a.". Reading stops there, so the title after
    // it is lost, but the author read before it is kept.
    EXPECT_EQ(ReadBib(directory.File("refs.bib")), (std::vector<BibRecord>{{{"Authors", "Smith"}}}));
    EXPECT_EQ(ClipboardText(), CitationOf({{"Authors", "Smith"}}));
}

TEST_F(DdeServerTest, WithNoFileOpenTheFirstPokeOpensTempfileAndLaterOnesAppend) {
    WriteBib(directory.File("tempfile.bib"), {{{"Authors", "Kept from last week"}}});
    Start();
    Converse();
    Poke("$a.First/");
    Poke("$a.Second/");
    EXPECT_TRUE(Main().Store().FileOpen);
    EXPECT_EQ(ReadBib(directory.File("tempfile.bib")),
              (std::vector<BibRecord>{
                  {{"Authors", "Kept from last week"}}, {{"Authors", "First"}}, {{"Authors", "Second"}}}));
    // The caption names the file the references went into.
    EXPECT_EQ(Main().Caption(), CaptionFor(directory.File("tempfile.bib")));
}

TEST_F(DdeServerTest, AFullFileRefusesThePokedReferenceAndKeepsItOnScreen) {
    const std::string full = directory.File("refs.bib");
    WriteFullFile(full);
    Start({full});
    Converse();
    user.AnswerMessageBox("The file is full: it cannot hold more than 32767 records.", "Sorry...", IDOK);
    Poke("$a.One too many/");
    ExpectScriptUsed();
    platform::testing::ProcessMessages();
    ASSERT_EQ(client.acks.size(), 1u);
    EXPECT_EQ(LowWord(client.acks[0].lParam), PokeStatus::FileFull);
    EXPECT_EQ(std::filesystem::file_size(full), std::uintmax_t(MaxRecords) * ReferenceRecordSize);
    EXPECT_TRUE(Main().Store().NewItemPending);
    EXPECT_EQ(Main().ItemText(111), "One too many");
    EXPECT_EQ(Main().GetSession().Formatted().LastPlainText,
              ""); // the new item is not saved: nothing to cite
    Click(914);
    EXPECT_EQ(Shown(), "32767/32767 The last one");
}

TEST_F(DdeServerTest, AReadOnlyFileRefusesThePokedReferenceAndKeepsItOnScreen) {
    WriteBib(directory.File("refs.bib"), Numbered(2));
    ASSERT_EQ(chmod(directory.File("refs.bib").c_str(), 0444), 0);
    const std::string before = ReadBytes(directory.File("refs.bib"));
    Start({directory.File("refs.bib")});
    Converse();
    user.AnswerMessageBox("File is read-only", "Sorry...", IDOK);
    Poke("$a.Not stored/");
    ExpectScriptUsed();
    platform::testing::ProcessMessages();
    ASSERT_EQ(client.acks.size(), 1u);
    EXPECT_EQ(LowWord(client.acks[0].lParam), PokeStatus::ReadOnly);
    EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
    EXPECT_TRUE(Main().Store().NewItemPending);
    EXPECT_EQ(Main().ItemText(111), "Not stored");
    // Not typed, but not blank either: Exit does not drop it unasked.
    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDCANCEL);
    Choose(103);
    ExpectScriptUsed();
    EXPECT_EQ(Main().ItemText(111), "Not stored");
}

// With no file open the reference would go to "tempfile.bib": one that is the style file or the record
// clipboard under another name is refused, not written into.
TEST_F(DdeServerTest, ATempfileThatIsAFileInUseIsRefusedAndLeftAlone) {
    Start();
    Main().GetSession().ChangeItem(MakeRecord({{"Authors", "On the record clipboard"}}));
    Choose(205);
    Converse();
    for (const std::string& target : {std::string("revirir.st1"), RecordClipboardPath()}) {
        SCOPED_TRACE(target);
        std::filesystem::remove(directory.File("tempfile.bib"));
        std::filesystem::create_symlink(target, directory.File("tempfile.bib"));
        const std::string before = ReadBytes(target);
        client.acks.clear();
        user.AnswerMessageBox(
            "tempfile.bib is another name for a file Folianex holds open (the project, the "
            "style file, the export file or the record clipboard), so the reference was not "
            "stored. Save it into a reference file.",
            "Sorry...", IDOK);
        Poke("$a.Not stored/");
        ExpectScriptUsed();
        platform::testing::ProcessMessages();
        ASSERT_EQ(client.acks.size(), 1u);
        EXPECT_EQ(LowWord(client.acks[0].lParam), PokeStatus::InUse);
        EXPECT_EQ(ReadBytes(target), before);
        EXPECT_FALSE(Main().Store().FileOpen);
        EXPECT_TRUE(Main().Store().NewItemPending);
        EXPECT_EQ(Main().ItemText(111), "Not stored");
    }
}

// ---- Across the per-user socket ----

class DdeSocketTest : public DdeServerTest {
protected:
    dde::Client remote;
    // A bare connection to the server, for bytes that are not lines.
    static int RawConnection() {
        // The caller owns the descriptor and closes it. On failure the result is -1 and nothing is
        // left open.
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const UnixSocketAddress address(dde::SocketPath());
        if (descriptor >= 0 && address.Valid() &&
            ::connect(descriptor, address.Address(), address.Size()) == 0) {
            return descriptor;
        }
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return -1;
    }
    // The peer check and the idle timeout are set outside any window, so they are put back here;
    // otherwise a test's false user or short timeout would carry over into the next one.
    void TearDown() override {
        dde::SetPeerUidReader(nullptr);
        dde::SetIdleTimeout(dde::DefaultIdleTimeout);
        DdeServerTest::TearDown();
    }
};

// A reference poked during the start-up would go to "tempfile.bib", which the file named on the
// command line then replaces: clients are taken only once that file is open.
TEST_F(DdeSocketTest, ClientsAreTakenOnceTheStartUpHasOpenedItsFile) {
    bool refusedDuringStartUp = false;
    whileAboutShown = [&] {
        dde::Client early;
        refusedDuringStartUp = !early.Connect(dde::SocketPath(), 200);
    };
    StartWith("refs.bib", 2);
    EXPECT_TRUE(refusedDuringStartUp);
    ASSERT_TRUE(remote.Connect());
    EXPECT_EQ(remote.Initiate("Folian", "Folianex", 2000).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(directory.File("tempfile.bib")));
}

TEST_F(DdeSocketTest, AClientOfTheSameUserConversesAcrossTheSocket) {
    StartWith("refs.bib", 1);
    ASSERT_NE(Dde().Listener(), nullptr);
    ASSERT_TRUE(remote.Connect());
    EXPECT_TRUE(remote.Initiate("folian", "Other", 2000).empty());
    auto answers = remote.Initiate("folian", "FOLIANEX", 2000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].server, Main().Handle());
    // An atom keeps the spelling that made it: here the client's.
    EXPECT_EQ(answers[0].application, "folian");
    EXPECT_EQ(answers[0].topic, "FOLIANEX");

    // A client that sends no data put its text on the clipboard, and finds the citation there.
    clipboard::Put({{std::string(clipboard::TextFormat), "$a.Remote R/y.2001/"}});
    std::vector<DdeData> answered;
    EXPECT_EQ(remote.Poke(answers[0].server, "Reference", "", 2000, &answered), DdeAcknowledged);
    const BibRecord remoteRecord = {{"Authors", "Remote R"}, {"Year", "2001"}};
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).back(), remoteRecord);
    EXPECT_TRUE(answered.empty()); // the acknowledgement alone, as such a client expects
    EXPECT_EQ(ClipboardText(), CitationOf(remoteRecord));

    // A client that sends the text in the poke gets its citation back in data of its own, and the
    // clipboard, which holds another text, is not read.
    clipboard::Put({{std::string(clipboard::TextFormat), "$a.Someone else/"}});
    EXPECT_EQ(remote.Poke(answers[0].server, "Reference", "$a.Sent S/t.Own/y.2002/", 2000, &answered),
              DdeAcknowledged);
    const BibRecord sentRecord = {{"Authors", "Sent S"}, {"Title", "Own"}, {"Year", "2002"}};
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).back(), sentRecord);
    const Citation citation = FormatCitation(MakeRecord(sentRecord), Main().GetSession().StyleBuffer);
    EXPECT_EQ(answered,
              (std::vector<DdeData>{{std::string(clipboard::TextFormat), citation.PlainText},
                                    {std::string(clipboard::RtfFormat), RtfDocument(citation.RtfText)}}));
    EXPECT_EQ(ClipboardText(), citation.PlainText); // the citation goes on the clipboard all the same

    answered.clear();
    EXPECT_EQ(remote.Poke(answers[0].server, "Reference", "$a.Remote R", 2000, &answered),
              PokeStatus::NoField);
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 3u);
    EXPECT_TRUE(remote.Terminate(answers[0].server, 2000));
    EXPECT_FALSE(Dde().ConversationOpen());
    EXPECT_FALSE(remote.Poke(answers[0].server, "Reference", "$a.Late/", 300));
}

// Each client's conversation is its own: another client's terminate, or its going away, ends none
// but its own, so clients that converse at the same time are each served.
TEST_F(DdeSocketTest, OneClientsTerminateEndsNoOtherClientsConversation) {
    StartWith("refs.bib", 1);
    dde::Client staying;
    ASSERT_TRUE(staying.Connect());
    const auto answers = staying.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    const WindowHandle server = answers[0].server;
    {
        dde::Client terminating, vanishing;
        ASSERT_TRUE(terminating.Connect());
        ASSERT_TRUE(vanishing.Connect());
        ASSERT_EQ(terminating.Initiate("Folian", "Folianex", 2000).size(), 1u);
        ASSERT_EQ(vanishing.Initiate("Folian", "Folianex", 2000).size(), 1u);
        EXPECT_TRUE(terminating.Terminate(server, 2000));
        EXPECT_EQ(staying.Poke(server, "Reference", "$a.After a terminate/", 2000), DdeAcknowledged);
        EXPECT_FALSE(terminating.Poke(server, "Reference", "$a.Not in a conversation/", 300));
    }
    for (int i = 0; i < 20 && Dde().Listener()->ConnectionCount() > 1; ++i) {
        platform::testing::ProcessMessages();
        usleep(10000);
    }
    EXPECT_EQ(staying.Poke(server, "Reference", "$a.After a client went/", 2000), DdeAcknowledged);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 3u);
    EXPECT_TRUE(Dde().ConversationOpen());
}

// A socket address holds 107 bytes; a long runtime folder (a long TMPDIR in a sandbox) is served
// and reached all the same.
TEST_F(DdeSocketTest, ARuntimeFolderLongerThanASocketAddressIsServedAllTheSame) {
    const std::string previous = getenv("XDG_RUNTIME_DIR");
    const std::string runtime = directory.File(std::string(150, 'r'));
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    StartWith("refs.bib", 1);
    ASSERT_NE(Dde().Listener(), nullptr);
    EXPECT_EQ(Dde().Listener()->Path(), dde::SocketPath());
    EXPECT_GT(dde::SocketPath().size(), 150u);
    const bool connected = remote.Connect();
    const auto answers = remote.Initiate("Folian", "Folianex", 2000);
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    ASSERT_TRUE(connected);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DdeSocketTest, AnotherUsersConnectionIsClosedBeforeAnyMessageReachesAHandler) {
    dde::SetPeerUidReader([](int) { return std::optional<unsigned>(getuid() + 1); });
    Start();
    int initiates = 0;
    platform::testing::StandInForMessage(Main(), WM_DDE_INITIATE,
                                         [&](const Message&) { return LResult(++initiates); });
    ASSERT_TRUE(remote.Connect());
    remote.SendLine("INITIATE 1 Folian Folianex");
    EXPECT_FALSE(remote.WaitForLine([](const std::string&) { return true; }, 1000));
    EXPECT_FALSE(remote.Connected());
    EXPECT_EQ(initiates, 0);
    EXPECT_EQ(Dde().Listener()->ConnectionCount(), 0u);
}

// Bytes that make no whole line are not talk: silence, or a byte now and then, frees the slot, and a
// conversation held that way is ended.
TEST_F(DdeSocketTest, AConnectionThatSendsNoWholeLineIsLetGoConversationOrNot) {
    dde::SetIdleTimeout(std::chrono::milliseconds(200));
    StartWith("refs.bib", 1);
    dde::Client silent, conversing, talking;
    ASSERT_TRUE(silent.Connect());
    ASSERT_TRUE(conversing.Connect());
    ASSERT_TRUE(talking.Connect());
    const int trickling = RawConnection();
    ASSERT_GE(trickling, 0);
    ASSERT_EQ(conversing.Initiate("Folian", "Folianex", 2000).size(), 1u);
    ASSERT_TRUE(Dde().ConversationOpen());

    // 700 ms on the virtual clock that the idle timers run by.
    for (int tick = 0; tick < 140; ++tick) {
        if (tick % 10 == 0) {
            talking.SendLine("NOOP"); // a whole line, if one nobody answers
            (void)!::send(trickling, "I", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        platform::testing::ProcessMessages();
        user.AdvanceClock(5);
    }
    EXPECT_EQ(Dde().Listener()->ConnectionCount(), 1u);
    for (dde::Client* client : {&silent, &conversing}) {
        EXPECT_FALSE(client->WaitForLine([](const std::string&) { return true; }, 50));
        EXPECT_FALSE(client->Connected());
    }
    char byte;
    EXPECT_EQ(::recv(trickling, &byte, 1, MSG_DONTWAIT), 0); // closed by the server
    ::close(trickling);
    EXPECT_FALSE(Dde().ConversationOpen());
    ASSERT_TRUE(talking.Connected());
    const auto answers = talking.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(talking.Poke(answers[0].server, "Reference", "$a.Patient P/", 2000), DdeAcknowledged);
}

// Every slot held by a conversation that has gone quiet: the next client is served all the same, in
// the place of the one that has gone longest without a line.
TEST_F(DdeSocketTest, AFullTableMakesRoomForANewClient) {
    StartWith("refs.bib", 1);
    std::vector<std::unique_ptr<dde::Client>> holders;
    for (std::size_t i = 0; i < dde::MaxConnections; ++i) {
        holders.push_back(std::make_unique<dde::Client>());
        ASSERT_TRUE(holders.back()->Connect());
        ASSERT_EQ(holders.back()->Initiate("Folian", "Folianex", 2000).size(), 1u) << i;
    }
    holders[0]->SendLine("NOOP"); // the second one is the quietest now
    platform::testing::ProcessMessages();
    ASSERT_EQ(Dde().Listener()->ConnectionCount(), dde::MaxConnections);

    dde::Client late;
    ASSERT_TRUE(late.Connect());
    const auto answers = late.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(late.Poke(answers[0].server, "Reference", "$a.Late L/", 2000), DdeAcknowledged);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).back(), (BibRecord{{"Authors", "Late L"}}));
    EXPECT_EQ(Dde().Listener()->ConnectionCount(), dde::MaxConnections);
    for (std::size_t i = 0; i < holders.size(); ++i) {
        holders[i]->WaitForLine([](const std::string&) { return false; }, i == 1 ? 50 : 0);
        EXPECT_EQ(holders[i]->Connected(), i != 1) << i;
    }
}

// A burst of pokes that the window cannot take: one box at a time. While a poke's box is up, the
// pokes that come meanwhile are answered at once, show no box of their own and leave the window
// showing what the box speaks of; one that can be stored is stored.
TEST_F(DdeSocketTest, WhileAPokesBoxIsUpTheOthersAreAnsweredAtOnceWithoutABox) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> prepare;
        const char* first;
        const char* box;
        const char* caption;
        std::uint16_t others; // the answer to each poke that comes while the box is up
        const char* shown;    // after the box
    };
    const Case cases[] = {
        {"full file", [](const std::string& file) { WriteFullFile(file); }, "$a.One too many/",
         "The file is full: it cannot hold more than 32767 records.", "Sorry...", PokeStatus::FileFull,
         "NEW/32767 One too many"},
        {"read-only file",
         [](const std::string& file) {
             WriteBib(file, Numbered(2));
             ASSERT_EQ(chmod(file.c_str(), 0444), 0);
         },
         "$a.Not stored/", "File is read-only", "Sorry...", PokeStatus::ReadOnly, "NEW/2 Not stored"},
        {"unrecognized header", [](const std::string& file) { WriteBib(file, Numbered(2)); }, "$a.Smith/A.x/",
         "Unrecognized header", "", DdeAcknowledged, "6/6 Burst 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = directory.File(std::string(c.name) + ".bib");
        c.prepare(file);
        Start({file});
        dde::Client first;
        ASSERT_TRUE(first.Connect());
        const auto answers = first.Initiate("Folian", "Folianex", 2000);
        ASSERT_EQ(answers.size(), 1u);
        std::vector<std::optional<std::uint16_t>> others;
        {
            WhileABoxIsUp boxes(user, [&] {
                for (int n = 1; n <= 3; ++n) {
                    dde::Client other;
                    const bool initiated =
                        other.Connect() && other.Initiate("Folian", "Folianex", 2000).size() == 1;
                    EXPECT_TRUE(initiated);
                    const std::string text = "$a.Burst " + std::to_string(n) + "/B.x/";
                    others.push_back(other.Poke(answers[0].server, "Reference", text, 2000));
                }
            });
            user.AnswerMessageBox(c.box, c.caption, IDOK); // the scripted user fails on any other box
            first.Poke(answers[0].server, "Reference", c.first, 2000);
        }
        ExpectScriptUsed();
        EXPECT_EQ(others, (std::vector<std::optional<std::uint16_t>>(3, c.others)));
        EXPECT_EQ(Shown(), c.shown);
        std::remove(file.c_str());
        application.reset();
        platform::testing::ProcessMessages();
    }
}

// A write that fails (a full disk, a lock another program holds longer than the wait) ends no
// program: the client hears the cause, the status line says it, and the reference stays on screen
// as the new item, so that the user can save it once the cause is gone.
TEST_F(DdeSocketTest, APokeThatCannotBeWrittenIsRefusedWithItsCauseAndTheProgramRunsOn) {
    struct Case {
        const char* name;
        std::function<std::function<void()>()> arm; // arms the failure, returns what ends it
        const char* cause;
    };
    const std::string file = directory.File("refs.bib");
    const Case cases[] = {
        {"full disk",
         [] {
             FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
             return [] { FileFaults::Clear(); };
         },
         "No space left on device"},
        {"lock held by another program",
         [&file] {
             FileLock::SetWaitLimit(std::chrono::milliseconds(50));
             const int holder = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(::flock(holder, LOCK_EX), 0);
             return [holder] {
                 ::close(holder);
                 FileLock::SetWaitLimit(std::chrono::milliseconds(5000));
             };
         },
         "another program kept the file locked for 50 ms, so nothing was written"},
    };
    StartWith("refs.bib", 1);
    ASSERT_TRUE(remote.Connect());
    const auto answers = remote.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    std::size_t records = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadBytes(file);
        std::vector<DdeData> answered;
        const std::function<void()> end = c.arm();
        const auto status = remote.Poke(answers[0].server, "Reference", "$a.Failing F/", 2000, &answered);
        end();
        EXPECT_EQ(status, PokeStatus::NotStored);
        const std::string cause = "Write failed on " + file + ": " + c.cause;
        EXPECT_EQ(answered, (std::vector<DdeData>{{std::string(PokeData::Reason), cause}}));
        EXPECT_EQ(Main().ItemText(999), "A reference from another program was not stored: " + cause);
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_EQ(Shown(), "NEW/" + std::to_string(records) + " Failing F");
        EXPECT_TRUE(Main().Store().NewItemPending);

        // The cause gone, the user saves the reference, and the next poke is stored.
        Click(909);
        EXPECT_EQ(remote.Poke(answers[0].server, "Reference", "$a.Next N/", 2000), DdeAcknowledged);
        records += 2;
        const auto stored = ReadBib(file);
        ASSERT_EQ(stored.size(), records);
        EXPECT_EQ(stored[records - 2], (BibRecord{{"Authors", "Failing F"}}));
        EXPECT_EQ(stored[records - 1], (BibRecord{{"Authors", "Next N"}}));
    }
}

// A reference stored but not cited is taken all the same, and the client hears why there is no
// citation: a style file that cannot be read ends no program either.
TEST_F(DdeSocketTest, AReferenceStoredButNotCitedIsTakenAndTheClientHearsWhy) {
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::string reason;
        const char* box; // the window's own report, if it makes one
        std::string status;
    };
    const Case cases[] = {
        {"style file unreadable", [] { FileFaults::Fail(FileOperation::Read, 1, EIO); },
         "Read failed on revirir.st1: Input/output error", nullptr,
         "A reference from another program was stored but not cited: Read failed on revirir.st1: "
         "Input/output error"},
        {"no style chosen", [this] { Main().GetSession().CurrentStyle = NoStyleChosen; },
         "no style is chosen in Folianex", "Please choose a style first!", ""},
    };
    StartWith("refs.bib", 1);
    ASSERT_TRUE(remote.Connect());
    const auto answers = remote.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    std::size_t records = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main().SetItemText(999, "");
        if (c.box) {
            user.AnswerMessageBox(c.box, "EXPORT", IDOK);
        }
        std::vector<DdeData> answered;
        c.arm();
        const auto status = remote.Poke(answers[0].server, "Reference", "$a.Uncited U/", 2000, &answered);
        FileFaults::Clear();
        ExpectScriptUsed();
        EXPECT_EQ(status, DdeAcknowledged);
        EXPECT_EQ(answered, (std::vector<DdeData>{{std::string(PokeData::Reason), c.reason}}));
        EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), ++records);
        EXPECT_EQ(Shown(), std::to_string(records) + "/" + std::to_string(records) + " Uncited U");
        EXPECT_EQ(Main().ItemText(999), c.status);
    }
}

// While a fatal error is being reported, no poke is taken: the program ends once it is read.
TEST_F(DdeSocketTest, NoPokeIsTakenWhileAFatalErrorIsReported) {
    StartWith("refs.bib", 1);
    ASSERT_TRUE(remote.Connect());
    const auto answers = remote.Initiate("Folian", "Folianex", 2000);
    ASSERT_EQ(answers.size(), 1u);
    std::optional<std::uint16_t> duringReport;
    std::function<void(const std::string&)> previous;
    previous = Application::SetFatalErrorHandler([&](const std::string& text) {
        duringReport = remote.Poke(answers[0].server, "Reference", "$a.During D/", 2000);
        previous(text);
    });
    platform::testing::ExpectFatalErrors(true);
    Application::ReportFatalError("Read failed on refs.bib: Input/output error");
    Application::SetFatalErrorHandler(previous);
    EXPECT_EQ(platform::testing::TakeFatalErrors().size(), 1u);
    platform::testing::ExpectFatalErrors(false);

    EXPECT_EQ(duringReport, PokeStatus::Ending);
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 1u);
    EXPECT_FALSE(Application::ReportingFatalError());
}

// A socket or instance lock that cannot be made leaves the program running, but never silently.
TEST_F(DdeSocketTest, ASocketOrLockThatCannotBeMadeIsSaidInOneLine) {
    struct Case {
        const char* name;
        const char* planted; // a link to a file that does not exist, in the program's runtime folder
        bool firstInstance;
        const char* said;
    };
    const Case cases[] = {
        {"socket", "folianex/dde.socket", true, "cannot serve other programs: "},
        {"lock", "folianex/instance.lock", false, "cannot take the instance lock: "},
        {"folder", "folianex", false, "cannot take the instance lock: "},
    };
    const std::string previous = getenv("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string runtime = directory.File(std::string("runtime-") + c.name);
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        if (std::string(c.planted) != "folianex") {
            ASSERT_EQ(mkdir((runtime + "/folianex").c_str(), 0700), 0);
        }
        const std::string target = directory.File(std::string("target-") + c.name);
        ASSERT_EQ(symlink(target.c_str(), (runtime + "/" + c.planted).c_str()), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::testing::internal::CaptureStderr();
        StartWith("refs.bib", 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);

        std::vector<std::string> ours;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("folian: ", 0) == 0) {
                ours.push_back(line);
            }
        }
        ASSERT_EQ(ours.size(), 1u) << said;
        EXPECT_NE(ours[0].find(c.said), std::string::npos) << ours[0];
        EXPECT_NE(ours[0].find(runtime + "/folianex"), std::string::npos) << ours[0];
        EXPECT_EQ(application->FirstInstance, c.firstInstance);
        EXPECT_EQ(Dde().Listener(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(target)); // nothing made through the link
        application.reset();
        platform::testing::ProcessMessages();
    }
}

TEST_F(DdeSocketTest, MalformedLinesAreDroppedAndTheConnectionServesOn) {
    StartWith("refs.bib", 1);
    ASSERT_TRUE(remote.Connect());
    const std::string control = std::to_string(Main().Item(111).Handle());
    const std::vector<std::string> lines = {std::string(),
                                            std::string("HELLO"),
                                            std::string("INITIATE"),
                                            std::string("INITIATE 0 Folian Folianex"),
                                            std::string("INITIATE x Folian Folianex"),
                                            std::string("INITIATE 1 Fol%ZZ Folianex"),
                                            std::string("INITIATE 1  Folian Folianex"),
                                            std::string("EXECUTE 1 2 x"),
                                            std::string(dde::MaxLineLength + 10, 'A') +
                                                " INITIATE 1 Folian Folianex",
                                            "POKE 4294967295 1 x -",
                                            "POKE " + control + " 1 x -",
                                            "TERMINATE " + control + " 1",
                                            std::string("\x01\xff garbage")};
    for (const std::string& line : lines) {
        ASSERT_TRUE(remote.SendLine(line));
    }
    EXPECT_FALSE(remote.WaitForLine([](const std::string&) { return true; }, 300));
    EXPECT_FALSE(Dde().ConversationOpen());
    EXPECT_EQ(remote.Initiate("Folian", "Folianex", 2000).size(), 1u);
}

TEST_F(DdeSocketTest, AClientThatVanishesEndsItsConversationAndLeavesNoHandleBehind) {
    StartWith("refs.bib", 1);
    WindowHandle proxy = 0;
    platform::testing::StandInForMessage(Main(), WM_DDE_INITIATE, [&](const Message& message) {
        proxy = static_cast<WindowHandle>(message.wParam);
        SendMessage(proxy, WM_DDE_ACK, Main().Handle(),
                    MakeLParam(GlobalAddAtom("Folian"), GlobalAddAtom("Folianex")));
        return LResult(0);
    });
    int terminates = 0;
    platform::testing::StandInForMessage(Main(), WM_DDE_TERMINATE,
                                         [&](const Message&) { return LResult(++terminates); });
    {
        dde::Client vanishing;
        ASSERT_TRUE(vanishing.Connect());
        ASSERT_EQ(vanishing.Initiate("Folian", "Folianex", 2000).size(), 1u);
        // One connection has at most MaxClientWindows client windows.
        for (std::size_t i = 2; i <= dde::MaxClientWindows + 1; ++i) {
            vanishing.SendLine("INITIATE " + std::to_string(i) + " Folian Folianex");
        }
        auto last = "ENDINITIATE " + std::to_string(dde::MaxClientWindows + 1);
        EXPECT_FALSE(vanishing.WaitForLine([&](const std::string& line) { return line == last; }, 500));
    }
    for (int i = 0; i < 20 && Dde().Listener()->ConnectionCount() > 0; ++i) {
        platform::testing::ProcessMessages();
        usleep(10000);
    }
    platform::testing::ProcessMessages();
    EXPECT_EQ(Dde().Listener()->ConnectionCount(), 0u);
    EXPECT_EQ(terminates, static_cast<int>(dde::MaxClientWindows));
    EXPECT_EQ(Window::FromHandle(proxy), nullptr);
    PostMessage(proxy, WM_DDE_ACK, Main().Handle(), 0); // dropped, no crash
    platform::testing::ProcessMessages();
    EXPECT_EQ(GlobalFindAtom("Folian"), 0);
}

} // namespace
