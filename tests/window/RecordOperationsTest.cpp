/*
 * Drives the main window's record commands by menu number: 207 deletes, 205 copies and 206 pastes
 * a record, while 201 and 203 cut and paste text. The tests script the answers to message boxes
 * before choosing a command, then compare the titles in the file with the counters and authors on
 * screen. ExpectScriptUsed fails when a scripted box never appeared, so it has to come after the
 * command. Tests that start the program more than once call TearDown in between.
 */
#include "RecordWindowTest.h"

#include "dialogs/StatusPopup.h"
#include "platform/Control.h"
#include "store/AuxiliaryFiles.h"

using namespace platform;

TEST_F(RecordWindowTest, DeleteRecordShufflesTheRestDownAndShowsTheRecordBefore) {
    struct Case {
        // Counts from 0, while Shown() counts from 1. Deleting index 2 of 3 shows index 1, which
        // reads "2/2 Author 2"; index 0 has no record before it, so the old second record is shown
        // as "1/2".
        int shownIndex;
        std::vector<std::string> left;
        const char* shown;
    };
    const Case cases[] = {
        {0, {"Title 2", "Title 3"}, "1/2 Author 2"},
        {1, {"Title 1", "Title 3"}, "1/2 Author 1"},
        {2, {"Title 1", "Title 2"}, "2/2 Author 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownIndex);
        MainWindow& window = StartWith("refs.bib", 3);
        window.ShowRecord(c.shownIndex);
        user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
        Choose(207);
        ExpectScriptUsed();
        EXPECT_EQ(TitlesIn(directory.File("refs.bib")), c.left);
        EXPECT_EQ(Shown(), c.shown);
        // GoogleTest calls TearDown once more after the test body, so it has to bear a second call
        // with nothing started in between.
        TearDown();
    }
}

// Cancel in Delete Record's pop-up puts the records that had moved back in their places: the file is
// as it was, and the record shown stays.
TEST_F(RecordWindowTest, ACancelledDeleteLeavesTheFileAsItWas) {
    // Both places lie well before record 20, where the cancel comes, so the delete is stopped in
    // the middle of its work and not at its start.
    for (const int shownIndex : {0, 4}) {
        SCOPED_TRACE(shownIndex);
        MainWindow& window = StartWith("refs.bib", 30);
        // Whole bytes are compared, not titles, so a change to any other field or to the layout
        // also fails.
        const std::string before = ReadBytes(directory.File("refs.bib"));
        window.ShowRecord(shownIndex);
        const std::string shown = Shown();
        bool cancelled = false;
        // The delete runs inside Choose, so the click on Cancel has to come from a hook that runs
        // while the window paints. The pop-up may not exist yet at that moment, hence the null
        // check.
        user.WhilePainting([&] {
            PopupWindow* popup = LatestStatusPopup();
            if (popup && popup->IsVisible() && popup->Text().ends_with("Shuffling Record 20")) {
                popup->ItemAs<Button>(IDCANCEL).Click();
                cancelled = true;
            }
        });
        user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
        Choose(207);
        // The hook holds a reference to `cancelled`, which ends with this pass of the loop, so it
        // is replaced by an empty one first.
        user.WhilePainting({});
        ExpectScriptUsed();
        // Tells a pop-up that never reached record 20 from a cancel that did not restore the file.
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(LatestStatusPopup(), nullptr);
        TearDown();
    }
}

// With no file open the command only reports that; with one open, both No and Cancel keep the two
// records.
TEST_F(RecordWindowTest, DeleteRecordRefusals) {
    Start();
    user.AnswerMessageBox("File Must be Open!", "Sorry...", IDOK);
    Choose(207);
    TearDown();

    StartWith("refs.bib", 2);
    for (int answer : {IDNO, IDCANCEL}) {
        user.AnswerMessageBox("Are You Sure?", "Delete Record", answer);
        Choose(207);
    }
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")).size(), 2u);
}

TEST_F(RecordWindowTest, DeletingTheOnlyRecordLeavesAnEmptyFileAndANewItem) {
    MainWindow& window = StartWith("refs.bib", 1);
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    EXPECT_TRUE(TitlesIn(directory.File("refs.bib")).empty());
    // The blank at the end comes from Shown(), which joins the count and the empty authors with
    // one.
    EXPECT_EQ(Shown(), "NEW/0 ");
    EXPECT_TRUE(window.Store().NewItemPending);

    // Nothing is left to delete; a new item saves into the empty file.
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    window.SetItemText(111, "Fresh");
    Choose(211);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 1u);
}

// Next goes to record 2 and New starts an item over it. The delete then takes record 2, drops the
// typed author without asking to save it, and shows record 1.
TEST_F(RecordWindowTest, DeleteWithANewItemPendingDeletesTheRecordShownBefore) {
    MainWindow& window = StartWith("refs.bib", 3);
    Click(912);
    Click(908);
    window.SetItemText(111, "Dropped");
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")), (std::vector<std::string>{"Title 1", "Title 3"}));
    EXPECT_EQ(Shown(), "1/2 Author 1");
}

TEST_F(RecordWindowTest, DeletingFromALongFileKeepsTheOrder) {
    MainWindow& window = StartWith("refs.bib", 100);
    window.ShowRecord(5);
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    std::vector<std::string> expected;
    for (int i = 1; i <= 100; ++i) {
        // ShowRecord(5) counts from 0, so the record deleted is the one titled "Title 6".
        if (i != 6) {
            expected.push_back("Title " + std::to_string(i));
        }
    }
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")), expected);
    EXPECT_EQ(Shown(), "5/99 Author 5");
}

TEST_F(RecordWindowTest, CopyRecordThenPasteRecordReplacesOrAdds) {
    MainWindow& window = StartWith("refs.bib", 3);
    Click(912);
    // Copy takes the record as the file holds it: the clipboard gets "Author 2" although other
    // authors are typed on screen.
    window.SetItemText(111, "Typed, not copied");
    Choose(205);
    EXPECT_EQ(FieldText(ReadRecords(RecordClipboardPath()).at(0).Authors), "Author 2");

    // Leaving the edited item asks about saving; No drops the typed text, so record 2 is unchanged
    // for the checks below.
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    Click(913);
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDNO);
    Choose(206);
    EXPECT_EQ(Shown(), "1/3 Author 1");

    // With a record shown, the paste replaces it: record 1 becomes a second "Title 2" and the
    // count stays 3.
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
    Choose(206);
    EXPECT_EQ(Shown(), "1/3 Author 2");
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")),
              (std::vector<std::string>{"Title 2", "Title 2", "Title 3"}));

    // With a new item pending, the same paste adds a record instead, so 3 records become 4 and the
    // added one is shown.
    Click(908);
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
    Choose(206);
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "4/4 Author 2");
    EXPECT_FALSE(window.Store().NewItemPending);
}

// The fixture's constructor removes the clipboard file, so none exists here. The error comes
// without the question whether to paste.
TEST_F(RecordWindowTest, PasteRecordWithoutAClipboardFileIsAnError) {
    Start();
    user.AnswerMessageBox("???ERROR - Paste File NOT FOUND", "???ERROR", IDOK);
    Choose(206);
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_ICONSTOP));
}

TEST_F(RecordWindowTest, PasteRecordWithoutAFileAsksForANewFileHoldingOnlyThePastedRecord) {
    StartWith("refs.bib", 2);
    Click(912);
    Choose(205);
    // The clipboard file stays, since the fixture removes it only in its constructor; the program
    // started next pastes from it.
    TearDown();

    MainWindow& window = Start();
    // Cancelling the file dialog gives up the paste and leaves no file open; the clipboard still
    // serves the second try.
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES).CancelFileDialog();
    Choose(206);
    EXPECT_FALSE(window.Store().FileOpen);

    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES)
        .ChooseFile(directory.File("pasted"));
    // The name chosen has no extension, and the record is found in "pasted.bib".
    Choose(206);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("pasted.bib")), (std::vector<std::string>{"Title 2"}));
    EXPECT_EQ(Shown(), "1/1 Author 2");
}

TEST_F(RecordWindowTest, CutAndPasteGoToTheFocusedControl) {
    MainWindow& window = StartWith("refs.bib", 1);
    window.Activate();
    auto& authors = static_cast<Edit&>(window.Item(111));
    authors.SetFocus();
    // Lets the focus change be handled before the focused item is read and the command is sent to
    // it.
    platform::testing::ProcessMessages();
    ASSERT_EQ(window.FocusedItem(), 111);
    authors.SetSelection(0, -1);
    Choose(201);
    EXPECT_EQ(window.ItemText(111), "");
    auto& title = static_cast<Edit&>(window.Item(112));
    title.SetFocus();
    platform::testing::ProcessMessages();
    // Selects the whole title, so that the paste replaces "Title 1" instead of being inserted into
    // it.
    title.SetSelection(0, -1);
    Choose(203);
    EXPECT_EQ(window.ItemText(112), "Author 1");
}

TEST_F(RecordWindowTest, ARecordCopiedByAnotherInstanceIsPastedHere) {
    // Another running instance of the same user leaves its copy in the shared clipboard file.
    EnsureRecordClipboardDirectory();
    // One record, numbered 42 so that it cannot be mistaken for one of the two in refs.bib.
    WriteBib(RecordClipboardPath(), Numbered(1, 42));
    StartWith("refs.bib", 2);
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
    Choose(206);
    EXPECT_EQ(Shown(), "1/2 Author 42");
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")), (std::vector<std::string>{"Title 42", "Title 2"}));
}
