/*
 * Runs the import commands of the main window's menu, 301 to 309, from the file dialog to the
 * records on disk. A test queues the user's file choices and answers first and then chooses the
 * command, which has finished the import when it returns. Results are then read from the .bib
 * file, the record shown, the status line and the log of dialogs and cursors. Tests that loop over
 * a table start a window and call TearDown for every case while the log keeps growing, so log
 * checks there begin at a remembered position.
 */
#include "RecordWindowTest.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "dialogs/StatusPopup.h"
#include "import/StoreImportHost.h"
#include "listwin/ListViewWindow.h"
#include "platform/Control.h"
#include "platform/testing/TestApplication.h"
#include "store/FileFaults.h"

using namespace platform;
using ShownItem = platform::testing::ScriptedUser::Shown;
using Kind = ShownItem::Kind;

namespace {

std::string Fixture(const std::string& name) {
    return std::string(FOLIAN_TEST_DATA) + "/import/" + name;
}

class ImportCommandsTest : public RecordWindowTest {
protected:
    // The file dialogs shown since the log held `from` entries (tables share one scripted user).
    std::vector<ShownItem> FileDialogs(std::size_t from = 0) {
        std::vector<ShownItem> dialogs;
        for (std::size_t i = from; i < user.Log().size(); ++i) {
            if (user.Log()[i].kind == Kind::FileDialog) {
                dialogs.push_back(user.Log()[i]);
            }
        }
        return dialogs;
    }
    // Keeps the order of the changes, so a test can tell a single Wait and Arrow pair from a
    // cursor that changes back and forth.
    std::vector<CursorShape> Cursors() {
        std::vector<CursorShape> cursors;
        for (const auto& shown : user.Log()) {
            if (shown.kind == Kind::Cursor) {
                cursors.push_back(shown.cursor);
            }
        }
        return cursors;
    }
    std::string StatusLine() { return Main().ItemText(999); }
};

TEST_F(ImportCommandsTest, NlmIntoANewTargetFile) {
    MainWindow& window = Start();
    // Has no extension: the import is expected to add .bib, and the store and the caption must
    // show the full name.
    const std::string target = directory.File("imported");
    user.ChooseFile(Fixture("nlm-three-records.lit")).ChooseFile(target);
    Choose(301);
    ExpectScriptUsed();

    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u); // asked for the target once, at the first finished reference
    EXPECT_EQ(dialogs[0].caption, "Open File");
    EXPECT_EQ(dialogs[0].fileRequest.fileName, "*.lit *.txt *.nbib"); // PubMed's downloads too
    EXPECT_FALSE(dialogs[0].fileRequest.save);
    EXPECT_EQ(dialogs[1].caption, "Save File");
    EXPECT_EQ(dialogs[1].fileRequest.fileName, "*.*");
    EXPECT_TRUE(dialogs[1].fileRequest.save);

    EXPECT_TRUE(window.Store().FileOpen);
    EXPECT_EQ(window.Store().file.Path(), target + ".bib");
    EXPECT_EQ(window.Caption(), CaptionFor(target + ".bib"));
    EXPECT_EQ(TitlesIn(target + ".bib"), (std::vector<std::string>{"Effects of exercise on the resting heart",
                                                                   "A record without authors", "Liver"}));
    EXPECT_EQ(Shown(), "1/3 Smith J, Jones KL");
    EXPECT_EQ(window.ItemText(112), "Effects of exercise on the resting heart");
    EXPECT_EQ(window.ItemText(113), "J Physiol 1990;45(3):123-9");
    EXPECT_FALSE(window.Store().NewItemPending);
    EXPECT_EQ(StatusLine(), "3 references imported");
    // Exactly one change to Wait and one back, so the target dialog in the middle of the run adds
    // no cursor change.
    EXPECT_EQ(Cursors(), (std::vector<CursorShape>{CursorShape::Wait, CursorShape::Arrow}));
}

TEST_F(ImportCommandsTest, PubMedIntoTheOpenFileAppendsAndShowsItsFirstRecord) {
    MainWindow& window = StartWith("refs.bib", 2);
    Click(912); // the second record is shown when the import begins
    ASSERT_EQ(Shown(), "2/2 Author 2");
    user.ChooseFile(Fixture("pubmed-three-records.txt"));
    Choose(301);
    ExpectScriptUsed();
    EXPECT_EQ(FileDialogs().size(), 1u);
    const auto titles = TitlesIn(directory.File("refs.bib"));
    // 2 stored and 3 imported make 5. The imports take indexes 2 to 4, so titles[3] is the second
    // of them, and titles[1] shows that an old record keeps its place.
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[1], "Title 2");
    EXPECT_EQ(titles[3], "Sleep and memory.");
    EXPECT_EQ(Shown(), "1/5 Author 1");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib")));
    EXPECT_EQ(StatusLine(), "3 references imported");
    EXPECT_EQ(user.Cursor(), CursorShape::Arrow);
}

// The list is filled afresh; the windows stay as the user left them (in hide-main mode, the main
// window shown again through FolianView's menu, FolianView no longer on top).
TEST_F(ImportCommandsTest, FolianViewListsTheImportedReferences) {
    MainWindow& window = StartWith("refs.bib", 2);
    // These two choices bring up the list with the main window hidden. The asserts that follow
    // confirm the starting state, without which the final checks would prove nothing.
    Choose(403);
    Choose(401);
    ASSERT_FALSE(window.IsVisible());
    FolianView().GetMenu()->Choose(103);
    FolianView().GetMenu()->Choose(106);
    ASSERT_TRUE(window.IsVisible());
    ASSERT_FALSE(FolianView().IsTopmost());
    ASSERT_EQ(FolianView().List().Count(), 2);
    user.ChooseFile(Fixture("pubmed-three-records.txt"));
    Choose(301);
    ExpectScriptUsed();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FALSE(FolianView().IsTopmost());
    ListBox& lines = FolianView().List();
    ASSERT_EQ(lines.Count(), 5);
    std::vector<std::uint32_t> records;
    for (int line = 0; line < lines.Count(); ++line)
        records.push_back(lines.ItemData(line));
    // Lines need not be in record order, so the indexes are sorted before the comparison: 0 to 4
    // once each means that no record is missing or listed twice.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    FolianView().Destroy();
}

// The import shows its first record in place of the shown one, so a changed record is asked for
// before anything is read: Yes stores it.
TEST_F(ImportCommandsTest, AChangedRecordIsSavedBeforeTheImportWhenTheUserSaysYes) {
    MainWindow& window = StartWith("refs.bib", 2);
    window.SetItemText(112, "Edited before importing");
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES)
        .ChooseFile(Fixture("pubmed-three-records.txt"));
    Choose(301);
    ExpectScriptUsed();
    const auto titles = TitlesIn(directory.File("refs.bib"));
    // Still 2 + 3: the edit replaces record 1 instead of being added as a new one.
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[0], "Edited before importing");
    EXPECT_EQ(Shown(), "1/5 Author 1");
}

TEST_F(ImportCommandsTest, EveryCommandOfTheMenuImportsItsFormat) {
    struct Case {
        int command;
        const char* fixture;
        const char* status;
        const char* firstAuthors;
    };
    // The number that opens a status also gives the expected total: stoi stops at the blank, so "3
    // references imported, 2 lines skipped" yields 3, and 1 + 3 shows as "1/4 Author 1". Umlauts
    // are compared as the single byte FC, not as two bytes of UTF-8.
    const Case cases[] = {
        {302, "psyclit-two-records.lit", "2 references imported", "Smith JA, Doe J"},
        {303, "brs-two-records.lit", "2 references imported", "SMITH JA, JONES B"},
        {304, "generic-three-references.lit", "4 references imported", "Smith J, Doe K"},
        {305, "formatted-citations.lit", "3 references imported, 2 lines skipped", "Smith J"},
        {307, "zotero-style.ris", "3 references imported, 5 fields dropped", "M\xFCller HJ, O'Brien MK"},
        {308, "jabref-style.bib", "3 references imported, 3 fields dropped", "M\xFCller HJ, O'Brien MK"},
        {309, "zotero-style.json", "3 references imported, 3 fields dropped", "M\xFCller HJ, O'Brien MK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MainWindow& window = StartWith("refs.bib", 1);
        user.ChooseFile(Fixture(c.fixture));
        Choose(c.command);
        ExpectScriptUsed();
        EXPECT_EQ(StatusLine(), c.status);
        EXPECT_EQ(Shown(), "1/" + std::to_string(1 + std::stoi(c.status)) + " Author 1");
        const auto records = ReadRecords(directory.File("refs.bib"));
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(FieldText(records[1].Authors), c.firstAuthors);
        EXPECT_EQ(window.Store().CurrentIndex, 0);
        // Ends this case's window so that the next can start afresh. The test framework calls
        // TearDown once more after the body, so it has to bear a repeated call.
        TearDown();
    }
}

TEST_F(ImportCommandsTest, CancelAtEitherDialog) {
    struct Case {
        const char* name;
        int command;
        int targetCancels; // -1: the input dialog is cancelled
        const char* status;
    };
    const Case cases[] = {
        {"input dialog", 301, -1, ""},
        // NLM asks again at every finished reference and goes on.
        {"every target dialog of NLM", 301, 3, "0 references imported"},
        // Formatted asks once, before reading, and ends the command.
        {"target dialog of Formatted", 305, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = Start();
        // Typing makes the unsaved item worth asking about, so the save question comes up before
        // the input dialog.
        window.SetItemText(111, "Typed");
        user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO); // No keeps it on screen
        if (c.targetCancels < 0) {
            user.CancelFileDialog();
        } else {
            user.ChooseFile(Fixture(c.command == 301 ? "nlm-three-records.lit" : "formatted-citations.lit"));
            // The NLM sample has three references, so three cancels leave every one without a
            // target; Formatted needs a single cancel.
            for (int i = 0; i < c.targetCancels; ++i) {
                user.CancelFileDialog();
            }
        }
        const std::size_t from = user.Log().size();
        Choose(c.command);
        ExpectScriptUsed();
        // One input dialog plus the target dialogs: max turns -1 into 0, so the three cases expect
        // 1, 4 and 2.
        EXPECT_EQ(FileDialogs(from).size(), static_cast<std::size_t>(1 + std::max(c.targetCancels, 0)));
        EXPECT_FALSE(window.Store().FileOpen);
        EXPECT_EQ(window.Caption(), "FOLIANEX");
        EXPECT_EQ(Shown(), "NEW/NONE Typed");
        EXPECT_EQ(StatusLine(), c.status);
        EXPECT_EQ(user.Cursor(), CursorShape::Arrow);
        EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
        TearDown();
    }
}

// A reference finished while no target is chosen is lost, not kept for later: the first of three
// is missing from the new file, and the status counts only the 2 that were stored.
TEST_F(ImportCommandsTest, TargetCancelledOnceIsAskedAgainAtTheNextReference) {
    MainWindow& window = Start();
    user.ChooseFile(Fixture("nlm-three-records.lit"))
        .CancelFileDialog()
        .ChooseFile(directory.File("new.bib"));
    Choose(301);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("new.bib")),
              (std::vector<std::string>{"A record without authors", "Liver"}));
    EXPECT_EQ(Shown(), "1/2 Smith J, Jones KL");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("new.bib")));
    EXPECT_EQ(StatusLine(), "2 references imported");
}

TEST_F(ImportCommandsTest, AnInputThatCannotBeOpenedSaysWhy) {
    const std::string pipe = directory.File("pipe.lit");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {directory.File("missing.lit"), "File Not Found"},
        {directory.Path(), "It is a folder, not a file."},
        // Nothing writes to it: the import must not wait for a writer.
        {pipe, "It is a pipe, not a file."},
        {"/dev/zero", "It is a device, not a file."},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        StartWith("refs.bib", 2);
        // Moves to record 2, so that a failed import which jumped to the first record would be
        // noticed.
        Click(912);
        user.ChooseFile(input).AnswerMessageBox(message, "...Sorry", IDOK);
        const std::size_t from = user.Log().size();
        Choose(301);
        ExpectScriptUsed();
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK));
        EXPECT_EQ(FileDialogs(from).size(), 1u);
        EXPECT_EQ(TitlesIn(directory.File("refs.bib")).size(), 2u);
        EXPECT_EQ(Shown(), "2/2 Author 2");
        EXPECT_EQ(StatusLine(), "");
        TearDown();
    }
}

TEST_F(ImportCommandsTest, AnInputWithNothingToImportSaysWhy) {
    // Text without a record tag serves two formats. The JSON file is a valid but empty array, so
    // it is turned down for having no items, not for its syntax.
    WriteBytes(directory.File("letter.txt"), "Dear colleague,\nplease find the references below.\n");
    WriteBytes(directory.File("empty.json"), "[\n]\n");
    struct Case {
        int command;
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {301, "letter.txt",
         "The file holds no NLM or PubMed reference: no line of it begins with the TI tag of a title."},
        {307, "letter.txt", "The file holds no RIS reference: no line of it begins with \"TY  - \"."},
        {309, "empty.json", "The file holds no CSL-JSON item: its array is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartWith("refs.bib", 2);
        // Record 2 is shown first, so the return to record 1 checked below is the import's doing.
        // An input that cannot be opened leaves record 2 on display instead.
        Click(912);
        user.ChooseFile(directory.File(c.input)).AnswerMessageBox(c.message, "Sorry...", IDOK);
        Choose(c.command);
        ExpectScriptUsed();
        EXPECT_EQ(TitlesIn(directory.File("refs.bib")).size(), 2u);
        // As after every import into a file that holds records, its first record is shown.
        EXPECT_EQ(Shown(), "1/2 Author 1");
        EXPECT_EQ(StatusLine(), "");
        TearDown();
    }
}

TEST_F(ImportCommandsTest, AFullDiskEndsTheProgramWithTheRecordsWrittenBeforeInTheFile) {
    // Taken from the host so that the test follows its batch size. Two full batches are built: one
    // reaches the file and the other meets the full disk.
    const int batch = static_cast<int>(StoreImportHost::BatchRecords);
    std::string text;
    for (int i = 1; i <= 2 * batch; ++i) {
        text += "PMID- " + std::to_string(i) + "\nTI  - Imported " + std::to_string(i) + "\n";
    }
    WriteBytes(directory.File("many.txt"), text);
    StartWith("refs.bib", 2);
    user.ChooseFile(directory.File("many.txt"));
    // While this is on, a fatal error is collected as a report and the test goes on, so it is
    // switched off again once the reports are taken.
    platform::testing::ExpectFatalErrors(true);
    // The second write fails, so 2 + batch records remain, and the last of them closes the first
    // batch.
    FileFaults::Fail(FileOperation::Write, 2, ENOSPC);
    Choose(301);
    FileFaults::Clear();
    const std::vector<std::string> reports = platform::testing::TakeFatalErrors();
    platform::testing::ExpectFatalErrors(false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Write failed on " + directory.File("refs.bib") + ": No space left on device");
    const auto titles = TitlesIn(directory.File("refs.bib"));
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(2 + batch));
    EXPECT_EQ(titles[1], "Title 2");
    EXPECT_EQ(titles.back(), "Imported " + std::to_string(batch));
    EXPECT_EQ(user.Cursor(), CursorShape::Arrow);
}

// The import's pop-up counts the references and its Cancel stops the run between two of them: the
// file keeps every whole reference written before, and the status line says the import was cancelled.
TEST_F(ImportCommandsTest, CancelInThePopupStopsTheImportAfterAWholeReference) {
    std::string text;
    // 300 is well past the 128 at which Cancel is pressed, so an import that ignored it would
    // leave more records.
    for (int i = 1; i <= 300; ++i) {
        text += "PMID- " + std::to_string(i) + "\nTI  - Imported " + std::to_string(i) + "\n";
    }
    WriteBytes(directory.File("many.txt"), text);
    StartWith("refs.bib", 2);
    std::vector<std::string> seen;
    // Runs repeatedly during the import and holds references to locals of this test, so it is
    // replaced by an empty function once the command returns.
    user.WhilePainting([&] {
        PopupWindow* popup = LatestStatusPopup();
        if (!popup || !popup->IsVisible()) {
            return;
        }
        // The same text can be painted many times; only a change is noted, which makes seen the
        // list of steps.
        if (seen.empty() || seen.back() != popup->Text()) {
            seen.push_back(popup->Text());
        }
        if (popup->Text() == "Importing...  Reference 128") {
            EXPECT_EQ(popup->Parent(), &Main()) << "above the window the import was started from";
            // The click has to come from inside the running import, because the test itself gets
            // no turn until the command is over.
            popup->ItemAs<Button>(IDCANCEL).Click();
        }
    });
    user.ChooseFile(directory.File("many.txt"));
    Choose(301);
    user.WhilePainting({});
    ExpectScriptUsed();
    // The count is renewed every 64 references, and after the click at 128 no further count
    // appears.
    EXPECT_EQ(seen, (std::vector<std::string>{"Importing...", "Importing...  Reference 64",
                                              "Importing...  Reference 128", "Cancelling..."}));
    const auto titles = TitlesIn(directory.File("refs.bib"));
    // Of the 300 references exactly 128 join the 2 old records: none after the number shown at the
    // click is written, and none before it is lost.
    ASSERT_EQ(titles.size(), 2u + 128u);
    EXPECT_EQ(titles.back(), "Imported 128");
    EXPECT_EQ(StatusLine(), "128 references imported; the import was cancelled");
    EXPECT_EQ(LatestStatusPopup(), nullptr);
    EXPECT_EQ(user.Cursor(), CursorShape::Arrow);
}

// Command 306 lies among the import commands but opens no file dialog and leaves the shown record
// as it is.
TEST_F(ImportCommandsTest, ImportCustomDoesNothing) {
    StartWith("refs.bib", 1);
    Choose(306);
    EXPECT_TRUE(FileDialogs().empty());
    EXPECT_EQ(Shown(), "1/1 Author 1");
}

} // namespace
