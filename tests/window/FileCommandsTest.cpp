#include "RecordWindowTest.h"
#include "StyleWindowTest.h"

#include <filesystem>

#include <sys/stat.h>

#include "dialogs/StatusPopup.h"
#include "listwin/ListViewWindow.h"
#include "mainwin/ProjectWindow.h"
#include "store/ReferenceFile.h"

using namespace platform;

TEST_F(RecordWindowTest, OpenAsksForABibFileAndShowsItsFirstRecord) {
    MainWindow& window = Start();
    WriteBib(directory.File("refs.bib"), Numbered(2));
    user.ChooseFile(directory.File("refs.bib"));
    Click(904);
    ExpectScriptUsed();
    const auto dialog = LastFileDialog();
    EXPECT_EQ(dialog.caption, "Open File");
    EXPECT_EQ(dialog.fileRequest.fileName, "*.bib");
    EXPECT_EQ(Shown(), "1/2 Author 1");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib")));
}

TEST_F(RecordWindowTest, OpenOfAMissingFileLeavesNoFileOpen) {
    MainWindow& window = Start();
    // Two answers for one command: the file is picked first, and only then does the failed open
    // bring up the box.
    user.ChooseFile(directory.File("missing.bib")).AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    Choose(106);
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(window.ItemText(660), "NEW");
    EXPECT_EQ(window.Caption(), "FOLIANEX");
}

// A BibTeX file opened by its ".bib" is text, not records: Open says so and opens nothing, so that
// no save writes over it; Append brings none of it in.
TEST_F(RecordWindowTest, OpenAndAppendOfATextFileSayItIsNoReferenceFile) {
    const std::string bibtex = "@book{doe1998,\n  author = {Doe, Jane},\n  title = {Sleep},\n}\n" +
                               std::string(3 * 4442, '%') + "\n";
    WriteBytes(directory.File("library.bib"), bibtex);
    const std::string said =
        directory.File("library.bib") +
        " is not a Folianex reference file: it holds text, such as a BibTeX or PubMed file "
        "does, not reference records.\n\nTo take its references into a reference file, "
        "use the Import menu.";
    MainWindow& window = Start();
    user.ChooseFile(directory.File("library.bib")).AnswerMessageBox(said, "Not a reference file", IDOK);
    Choose(106);
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(window.Caption(), "FOLIANEX");

    WriteBib(directory.File("refs.bib"), Numbered(2));
    user.ChooseFile(directory.File("refs.bib"));
    Choose(106);
    user.ChooseFile(directory.File("library.bib")).AnswerMessageBox(said, "Not a reference file", IDOK);
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "1/2 Author 1");
    EXPECT_EQ(ReadRecords(directory.File("refs.bib")).size(), 2u);
    EXPECT_EQ(ReadBytes(directory.File("library.bib")), bibtex);
}

// A name longer than the whole 79-character caption keeps its end, the extension included.
TEST_F(RecordWindowTest, TheCaptionIsCutTo79Characters) {
    const std::string name(100, 'n');
    MainWindow& window = StartWith(name + ".bib", 1);
    // The prefix with its three blanks takes 11 characters, the dots 3, the kept letters 61 and
    // the extension 4, which makes 79; the other 39 letters are cut from the front.
    EXPECT_EQ(window.Caption(), "Folianex   ..." + std::string(61, 'n') + ".bib");
}

TEST_F(RecordWindowTest, OpenWhileAFileIsOpenAsksFirst) {
    struct Case {
        const char* name;
        int answer;
        bool pendingItem;
        const char* shown;
        size_t firstFileRecords;
    };
    const Case cases[] = {
        {"Cancel", IDCANCEL, true, "NEW/2 Typed", 2},
        {"No", IDNO, true, "1/3 Other", 2},
        {"Yes saves the pending item first", IDYES, true, "1/3 Other", 3},
        {"A record as it is stored is not asked about", 0, false, "1/3 Other", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = StartWith("first.bib", 2);
        WriteBib(directory.File("second.bib"), {{{"Authors", "Other"}}, {}, {}});
        if (c.pendingItem) {
            Click(908);
            window.SetItemText(111, "Typed");
        }
        if (c.answer != 0) {
            user.AnswerMessageBox("Do you want to save ?", "File not saved", c.answer);
        }
        if (c.answer != IDCANCEL) {
            user.ChooseFile(directory.File("second.bib"));
        }
        const std::size_t asked = user.MessageBoxes().size();
        Choose(106);
        ExpectScriptUsed();
        ASSERT_EQ(user.MessageBoxes().size(), asked + (c.answer != 0 ? 1 : 0));
        if (c.answer != 0) {
            EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNOCANCEL | MB_ICONSTOP));
        }
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(window.Caption(),
                  CaptionFor(directory.File(c.answer == IDCANCEL ? "first.bib" : "second.bib")));
        EXPECT_EQ(ReadRecords(directory.File("first.bib")).size(), c.firstFileRecords);
        TearDown();
    }
}

// The caption names the open file, or none; a cancelled question or file dialog changes nothing.
TEST_F(RecordWindowTest, TheCaptionFollowsTheOpenFileAndACancelledOpenChangesNothing) {
    MainWindow& window = StartWith("refs.bib", 2);
    const std::string refs = CaptionFor(directory.File("refs.bib"));
    Click(912);
    user.CancelFileDialog(); // an untouched record: no question first
    Choose(106);
    EXPECT_EQ(Shown(), "2/2 Author 2");
    EXPECT_EQ(window.Caption(), refs);
    window.SetItemText(112, "Retitled");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDNO).CancelFileDialog();
    Choose(106);
    EXPECT_EQ(Shown(), "2/2 Author 2");
    EXPECT_EQ(window.ItemText(112), "Retitled");
    EXPECT_TRUE(window.Store().file.IsOpen());
    EXPECT_EQ(window.Caption(), refs);

    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDNO);
    Choose(104);
    EXPECT_EQ(Shown(), "NEW/NONE ");
    EXPECT_EQ(window.Caption(), "FOLIANEX");

    // With no file open a typed item is asked about; Yes saves it into a new file, which stays
    // open when the Open dialog is then cancelled.
    window.SetItemText(111, "Typed");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDCANCEL);
    Choose(106);
    EXPECT_EQ(window.ItemText(111), "Typed");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDYES)
        .ChooseFile(directory.File("typed"))
        .CancelFileDialog();
    Choose(106);
    EXPECT_TRUE(window.Store().FileOpen);
    EXPECT_EQ(TitlesIn(directory.File("typed.bib")).size(), 1u);
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("typed.bib")));

    // A file that cannot be opened leaves none open.
    user.AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    window.DropFiles({directory.File("missing.bib")});
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(Shown(), "NEW/NONE ");
    EXPECT_EQ(window.Caption(), "FOLIANEX");
}

TEST_F(RecordWindowTest, ADroppedFileIsOpenedWithoutADialogAfterTheQuestion) {
    MainWindow& window = StartWith("first.bib", 2);
    WriteBib(directory.File("dropped.bib"), {{{"Authors", "Dropped"}}});
    window.SetItemText(112, "Retitled");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDNO);
    window.DropFiles({directory.File("dropped.bib")});
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "1/1 Dropped");
    EXPECT_FALSE(window.FileNameGiven());
}

TEST_F(RecordWindowTest, NewAsksEvenWithoutAFileAndYesSavesTheItemToANewFile) {
    MainWindow& window = Start();
    window.SetItemText(111, "Kept");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDCANCEL);
    Choose(104);
    // Cancel leaves the typed text alone, which the second round relies on: this same item is what
    // Yes saves.
    EXPECT_EQ(window.ItemText(111), "Kept");

    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDYES)
        .ChooseFile(directory.File("kept"));
    Choose(104);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("kept.bib")).size(), 1u);
    // After saving, New does not keep the file it has just written open, and offers an empty
    // pending item. The string below ends in a blank because the authors are empty.
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(Shown(), "NEW/NONE ");
}

TEST_F(RecordWindowTest, NewWithYesAndTheFileDialogCancelledKeepsTheItem) {
    MainWindow& window = Start();
    window.SetItemText(111, "Kept");
    // Without a target the item cannot be stored, so New is given up instead of clearing the
    // screen.
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDYES).CancelFileDialog();
    Choose(104);
    ExpectScriptUsed();
    EXPECT_EQ(window.ItemText(111), "Kept");
}

TEST_F(RecordWindowTest, NewThenOpenOfAMissingFileKeepsTheNewItem) {
    MainWindow& window = StartWith("refs.bib", 2);
    Choose(104); // a record as it is stored: nothing to ask about
    user.ChooseFile(directory.File("missing.bib")).AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    Choose(106);
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(Shown(), "NEW/NONE ");
}

TEST_F(RecordWindowTest, SaveReportsFileSavedForOneSecond) {
    MainWindow& window = StartWith("refs.bib", 2);
    Choose(111);
    ASSERT_NE(LatestStatusPopup(), nullptr);
    EXPECT_EQ(LatestStatusPopup()->Text(), "File Saved");
    EXPECT_EQ(LatestStatusPopup()->Seconds(), 1.0);
    EXPECT_TRUE(user.MessageBoxes().empty());

    Click(908);
    window.SetItemText(111, "Saved by Save");
    // This is the question about one item, spelled without a blank before the question mark. New
    // and Open ask about the file with "Do you want to save ?", so the two texts are not
    // interchangeable in a script.
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES);
    Choose(111);
    ExpectScriptUsed();
    EXPECT_EQ(ReadRecords(directory.File("refs.bib")).size(), 3u);
    EXPECT_EQ(LatestStatusPopup()->Text(), "File Saved");
}

TEST_F(RecordWindowTest, SaveWithTheFileDialogCancelledDoesNotReportFileSaved) {
    Start();
    user.CancelFileDialog();
    Choose(111);
    ExpectScriptUsed();
    EXPECT_TRUE(LatestStatusPopup() == nullptr || LatestStatusPopup()->Text() != "File Saved");
}

TEST_F(RecordWindowTest, SaveAsUnderItsOwnNameKeepsTheFileAndTouchesNoOtherFile) {
    MainWindow& window = StartWith("refs.bib", 3);
    Click(912);
    WriteBib("save.tmp", Numbered(1, 7)); // the user's own, in the working directory
    const std::string users = ReadBytes("save.tmp");
    const std::string before = ReadBytes(directory.File("refs.bib"));
    user.ChooseFile(directory.File("refs.bib"));
    Click(905);
    ExpectScriptUsed();
    EXPECT_EQ(LastFileDialog().caption, "Save File");
    EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
    EXPECT_EQ(ReadBytes("save.tmp"), users);
    std::filesystem::remove("save.tmp");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"refs.bib"});
    EXPECT_EQ(Shown(), "2/3 Author 2");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib")));

    // The window works on the file now under that name.
    window.SetItemText(112, "Edited after Save As");
    Click(909);
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")),
              (std::vector<std::string>{"Title 1", "Edited after Save As", "Title 3"}));
}

TEST_F(RecordWindowTest, SaveAsWithoutADotWritesABibFileThatIsThenTheOpenFile) {
    MainWindow& window = StartWith("refs.bib", 2);
    user.ChooseFile(directory.File("copy"));
    Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("copy.bib")), TitlesIn(directory.File("refs.bib")));
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("copy.bib")));
    // An item saved now has to land in copy.bib alone: 3 titles there, still 2 in refs.bib.
    Click(908);
    window.SetItemText(112, "Only in the copy");
    Click(909);
    EXPECT_EQ(TitlesIn(directory.File("copy.bib")).size(), 3u);
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")).size(), 2u);
}

TEST_F(RecordWindowTest, SaveAsOfAFileNamedSaveTmpKeepsItsRecords) {
    WriteBib("save.tmp", Numbered(2));
    MainWindow& window = Start({"save.tmp"});
    user.ChooseFile(directory.File("out.bib"));
    Choose(102);
    EXPECT_EQ(TitlesIn(directory.File("out.bib")), (std::vector<std::string>{"Title 1", "Title 2"}));
    user.ChooseFile(std::filesystem::absolute("save.tmp").string());
    Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn("save.tmp"), (std::vector<std::string>{"Title 1", "Title 2"}));
    EXPECT_EQ(window.Store().file.Count(), 2);
}

// The shown record stays, and the counter, the status line and FolianView show what was appended.
TEST_F(RecordWindowTest, AppendAddsTheOtherFilesRecordsInOrderAndCountsThem) {
    MainWindow& window = StartWith("five.bib", 5);
    WriteBib(directory.File("three.bib"), Numbered(3, 6));
    WriteBib(directory.File("one.bib"), Numbered(1, 9));
    Choose(401);
    user.ChooseFile(directory.File("three.bib"));
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("five.bib")),
              (std::vector<std::string>{"Title 1", "Title 2", "Title 3", "Title 4", "Title 5", "Title 6",
                                        "Title 7", "Title 8"}));
    EXPECT_EQ(Shown(), "1/8 Author 1");
    EXPECT_EQ(window.ItemText(999), "3 references appended");
    EXPECT_EQ(FolianView().List().Count(), 8);

    // A new item stays new, with the file's count beside it.
    Click(908);
    window.SetItemText(111, "Typed");
    user.ChooseFile(directory.File("one.bib"));
    Choose(110);
    EXPECT_EQ(Shown(), "NEW/9 Typed");
    EXPECT_EQ(window.ItemText(999), "1 reference appended");
    EXPECT_EQ(FolianView().List().Count(), 9);
    FolianView().Destroy();
}

TEST_F(RecordWindowTest, AppendRefusals) {
    MainWindow& window = Start();
    user.AnswerMessageBox("First file must be open!", "Sorry...", IDOK);
    Choose(110);

    WriteBib(directory.File("refs.bib"), Numbered(1));
    user.ChooseFile(directory.File("refs.bib"));
    Choose(106);
    user.ChooseFile(directory.File("missing.bib")).AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    Choose(110);
    user.CancelFileDialog();
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(window.Store().file.Count(), 1);
}

TEST_F(RecordWindowTest, AFullFileRefusesAppendAndSaveItemWithoutLosingAnything) {
    // Records of zeros are records with empty texts; a sparse file keeps this cheap.
    const std::string full = directory.File("full.bib");
    WriteBib(full, Numbered(1));
    // Leaves room for exactly one record: 32766 of at most 32767. The factor is widened first, so
    // that the product is formed in the type that resize_file takes.
    std::filesystem::resize_file(full, std::uintmax_t(MaxRecords - 1) * ReferenceRecordSize);
    WriteBib(directory.File("two.bib"), Numbered(2));
    const std::string refusal = "The file is full: it cannot hold more than 32767 records.";

    MainWindow& window = Start({full});
    user.ChooseFile(directory.File("two.bib")).AnswerMessageBox(refusal, "Sorry...", IDOK);
    Choose(110);
    // Two records do not fit in one free place, and the append is refused as a whole instead of
    // filling that place.
    EXPECT_EQ(window.Store().file.Count(), MaxRecords - 1);

    Click(908);
    window.SetItemText(111, "The last one");
    Click(909);
    EXPECT_EQ(window.Store().file.Count(), MaxRecords);

    Click(908);
    window.SetItemText(111, "One too many");
    user.AnswerMessageBox(refusal, "Sorry...", IDOK);
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(std::filesystem::file_size(full), std::uintmax_t(MaxRecords) * ReferenceRecordSize);
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(window.ItemText(111), "One too many");
    // Leaving the pending item brings up the item question; No drops it, and the last stored
    // record appears.
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    Click(914);
    EXPECT_EQ(Shown(), "32767/32767 The last one");
}

// The room left is used to the last record: a file that fits exactly is appended whole.
TEST_F(RecordWindowTest, AppendFillsAFileToItsLastRecord) {
    const std::string nearlyFull = directory.File("nearly.bib");
    WriteBib(nearlyFull, Numbered(1));
    std::filesystem::resize_file(nearlyFull, std::uintmax_t(MaxRecords - 2) * ReferenceRecordSize);
    WriteBib(directory.File("two.bib"), Numbered(2, 8));

    MainWindow& window = Start({nearlyFull});
    user.ChooseFile(directory.File("two.bib"));
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(window.Store().file.Count(), MaxRecords);
    EXPECT_EQ(Fields(window.Store().file.RecordAt(MaxRecords - 1)), Numbered(2, 8)[1]);
}

// A file its owner made read-only opens and shows its records; every command that would write to it
// says so and leaves it as it was. The mode decides, so this holds for root too.
TEST_F(RecordWindowTest, AReadOnlyFileOpensForReadingAndRefusesEveryWrite) {
    const std::string path = directory.File("kept.bib");
    WriteBib(path, Numbered(3));
    ::chmod(path.c_str(), 0444);
    const std::string before = ReadBytes(path);
    // Queues one refusal, and is called once for each command that must refuse.
    const auto refusal = [this] { user.AnswerMessageBox("File is read-only", "Sorry...", IDOK); };

    MainWindow& window = Start();
    user.ChooseFile(path);
    Choose(106);
    EXPECT_EQ(Shown(), "1/3 Author 1");
    Click(912);
    EXPECT_EQ(Shown(), "2/3 Author 2");
    window.SetItemText(111, "Edited");
    refusal();
    Choose(211); // Save Item
    refusal();
    Choose(207); // Delete Record, before it asks
    // No refusal is queued for 205, which is expected to run on a read-only file without a box.
    Choose(205);
    refusal();
    Choose(206); // Paste Record, before it asks
    WriteBib(directory.File("other.bib"), Numbered(2, 4));
    refusal();
    Choose(110); // Append, before the file dialog
    refusal();
    Choose(301); // an import into the open file, before the file dialog
    // The edit cannot be stored: Yes is refused and keeps it on screen, No lets New Item go on.
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES);
    refusal();
    Click(908);
    EXPECT_EQ(window.ItemText(111), "Edited");
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    Click(908);
    window.SetItemText(111, "New");
    refusal();
    Click(909); // Save Item of a new item
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(window.ItemText(111), "New");

    // Save As makes a copy the user may change; the read-only file cannot be saved over.
    user.ChooseFile(path);
    // Here the refusal comes after the file dialog, since it depends on the name chosen there.
    refusal();
    Choose(102);
    user.ChooseFile(directory.File("copy.bib"));
    Choose(102);
    // The pending item "New" has outlived Save As and can be stored in the copy: three records
    // plus one make 4.
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(TitlesIn(directory.File("copy.bib")).size(), 4u);
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("copy.bib")));
}

// Other files of the commands: one to append from or to open as a project needs only reading, and a
// new file under a read-only name is refused rather than ending the program.
TEST_F(RecordWindowTest, ReadOnlyFilesAreReadWhereReadingIsAllAndNeverCreatedOver) {
    const std::string other = directory.File("other.bib");
    WriteBib(other, Numbered(2, 4));
    ::chmod(other.c_str(), 0444);
    MainWindow& window = StartWith("refs.bib", 1);
    user.ChooseFile(other);
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")),
              (std::vector<std::string>{"Title 1", "Title 4", "Title 5"}));

    Choose(104);
    window.SetItemText(111, "Kept");
    user.ChooseFile(other).AnswerMessageBox("File is read-only", "Sorry...", IDOK);
    Choose(211); // Save Item with no file open asks for one
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(other), (std::vector<std::string>{"Title 4", "Title 5"}));
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(window.ItemText(111), "Kept");
}

// A read-only style file lists its styles and formats with them, with no "Not Found" and no new
// file; saving a style from the editor says the file is read-only and the editor stays open.
TEST_F(StyleWindowTest, AReadOnlyStyleFileGivesItsStylesAndRefusesSaving) {
    WriteStyles({Style("DEFAULT"), Style("Other")});
    ::chmod("revirir.st1", 0444);
    const std::string before = ReadBytes("revirir.st1");
    Start();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW STYLE=999", "DEFAULT=0", "Other=1"}));
    EXPECT_EQ(Selected(), "DEFAULT");
    // The literals become std::string here, so that the == below compares text and not pointers.
    for (const std::string chosen : {"DEFAULT", "NEW STYLE"}) {
        SCOPED_TRACE(chosen);
        // The handler runs while the editor is open, within Choose or ChooseInBox below, so it can
        // queue the box just before the OK that brings it up.
        user.HandleDialog("STYLEEDIT", [this](Dialog& editor) {
            TypeOver(editor, 102, "Changed");
            user.AnswerMessageBox("File is read-only", "Sorry...", IDOK);
            editor.PressButton(IDOK);
            EXPECT_FALSE(editor.HasEnded());
            editor.PressButton(IDCANCEL);
        });
        if (chosen == "DEFAULT") {
            Choose(402);
        } else {
            ChooseInBox(chosen);
        }
        ExpectScriptUsed();
    }
    // The mode is put back after this check, because the file lies under a bare name in the
    // working directory and another test may write it again.
    EXPECT_EQ(ReadBytes("revirir.st1"), before);
    ::chmod("revirir.st1", 0644);
}

// A read-only project opens and lists its references; the reference a format would add, and the
// project window's cut and pastes, are refused with the same message.
TEST_F(StyleWindowTest, AReadOnlyProjectOpensAndRefusesChanges) {
    WriteStyles({Style("DEFAULT", "A. T")});
    const std::string path = directory.File("paper.pro");
    WriteBib(path, Numbered(2));
    ::chmod(path.c_str(), 0444);
    const std::string before = ReadBytes(path);
    StartWith("refs.bib", 1);
    user.ChooseFile(path);
    Choose(702);
    ProjectWindow* project = OpenProjectWindow();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->List().Count(), 2);
    const auto refusal = [this] { user.AnswerMessageBox("File is read-only", "Sorry...", IDOK); };
    refusal();
    Choose(801);
    project->List().UserSelect(0);
    for (const int command : {102, 103, 105}) { // Cut Reference, Paste Reference, Paste at End
        refusal();
        project->GetMenu()->Choose(command);
    }
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(project->List().Count(), 2);
}

// File names are UTF-8 bytes: the caption shows them as such, and a path too long for the
// 79-character caption loses its folders, never the file's own name.
TEST_F(RecordWindowTest, TheCaptionShowsAUtf8FileNameWholeHoweverDeepItsFolder) {
    const std::string names[] = {"M\xc3\xbcller-\xc3\x98ster.bib", // Müller-Øster.bib
                                 "\xd0\x9a\xd0\xb0\xd1\x80\xd0\xb4\xd0\xb8\xd0\xbe.bib"}; // Кардио.bib
    const std::string deep = directory.File("2024-grant-application-to-the-national-heart-foundation/grant");
    std::filesystem::create_directories(deep);
    MainWindow& window = Start();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        WriteBib(deep + "/" + name, Numbered(1));
        user.ChooseFile(deep + "/" + name);
        Choose(106);
        ExpectScriptUsed();
        EXPECT_EQ(window.CaptionUtf8(), "Folianex   .../grant/" + name);
    }
}
