#include "RecordWindowTest.h"

#include <filesystem>

#include "dialogs/StatusPopup.h"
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
    user.ChooseFile(directory.File("missing.bib")).AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    Choose(106);
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_EQ(window.ItemText(660), "NEW");
    EXPECT_EQ(window.Caption(), "FOLIANEX");
}

TEST_F(RecordWindowTest, TheCaptionIsCutTo79Characters) {
    const std::string name(100, 'n');
    MainWindow& window = StartWith(name + ".bib", 1);
    EXPECT_EQ(window.Caption(), ("Folianex   " + directory.File(name)).substr(0, 79));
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
        {"Cancel", IDCANCEL, false, "1/2 Author 1", 2},
        {"No", IDNO, true, "1/3 Other", 2},
        {"Yes saves the pending item first", IDYES, true, "1/3 Other", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = StartWith("first.bib", 2);
        WriteBib(directory.File("second.bib"), {{{"Authors", "Other"}}, {}, {}});
        if (c.pendingItem) {
            Click(908);
            window.SetItemText(111, "Typed");
        }
        user.AnswerMessageBox("Do you want to save ?", "File not saved", c.answer);
        if (c.answer != IDCANCEL) {
            user.ChooseFile(directory.File("second.bib"));
        }
        Choose(106);
        ExpectScriptUsed();
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNOCANCEL | MB_ICONSTOP));
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(window.Caption(),
                  CaptionFor(directory.File(c.answer == IDCANCEL ? "first.bib" : "second.bib")));
        EXPECT_EQ(ReadRecords(directory.File("first.bib")).size(), c.firstFileRecords);
        TearDown();
    }
}

TEST_F(RecordWindowTest, ADroppedFileIsOpenedWithoutADialogAfterTheQuestion) {
    MainWindow& window = StartWith("first.bib", 2);
    WriteBib(directory.File("dropped.bib"), {{{"Authors", "Dropped"}}});
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDNO);
    window.DropFiles({directory.File("dropped.bib")});
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "1/1 Dropped");
    EXPECT_FALSE(window.Store().FileNameGiven);
}

TEST_F(RecordWindowTest, NewAsksEvenWithoutAFileAndYesSavesTheItemToANewFile) {
    MainWindow& window = Start();
    window.SetItemText(111, "Kept");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDCANCEL);
    Choose(104);
    EXPECT_EQ(window.ItemText(111), "Kept");

    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDYES)
        .ChooseFile(directory.File("kept"));
    Choose(104);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("kept.bib")).size(), 1u);
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(Shown(), "NEW/NONE ");
}

TEST_F(RecordWindowTest, NewWithYesAndTheFileDialogCancelledKeepsTheItem) {
    MainWindow& window = Start();
    window.SetItemText(111, "Kept");
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDYES).CancelFileDialog();
    Choose(104);
    ExpectScriptUsed();
    EXPECT_EQ(window.ItemText(111), "Kept");
}

TEST_F(RecordWindowTest, NewThenOpenOfAMissingFileKeepsTheNewItem) {
    MainWindow& window = StartWith("refs.bib", 2);
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDNO);
    Choose(104);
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

TEST_F(RecordWindowTest, SaveAsUnderItsOwnNameKeepsTheFileAndLeavesACopyInSaveTmp) {
    MainWindow& window = StartWith("refs.bib", 3);
    Click(912);
    const std::string before = ReadBytes(directory.File("refs.bib"));
    user.ChooseFile(directory.File("refs.bib"));
    Click(905);
    ExpectScriptUsed();
    EXPECT_EQ(LastFileDialog().caption, "Save File");
    EXPECT_EQ(ReadBytes(directory.File("refs.bib")), before);
    EXPECT_EQ(ReadBytes("save.tmp"), before);
    EXPECT_EQ(Shown(), "2/3 Author 2");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib")));
}

TEST_F(RecordWindowTest, SaveAsWithoutADotWritesABibFileThatIsThenTheOpenFile) {
    MainWindow& window = StartWith("refs.bib", 2);
    user.ChooseFile(directory.File("copy"));
    Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("copy.bib")), TitlesIn(directory.File("refs.bib")));
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("copy.bib")));
    Click(908);
    window.SetItemText(112, "Only in the copy");
    Click(909);
    EXPECT_EQ(TitlesIn(directory.File("copy.bib")).size(), 3u);
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")).size(), 2u);
}

TEST_F(RecordWindowTest, SaveAsOfTheScratchFileItselfKeepsItsRecords) {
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

TEST_F(RecordWindowTest, AppendAddsTheOtherFilesRecordsInOrderAndKeepsTheCounter) {
    StartWith("five.bib", 5);
    WriteBib(directory.File("three.bib"), Numbered(3, 6));
    user.ChooseFile(directory.File("three.bib"));
    Choose(110);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("five.bib")),
              (std::vector<std::string>{"Title 1", "Title 2", "Title 3", "Title 4", "Title 5", "Title 6",
                                        "Title 7", "Title 8"}));
    EXPECT_EQ(Shown(), "1/5 Author 1");
    Click(912);
    EXPECT_EQ(Shown(), "2/8 Author 2");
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
    std::filesystem::resize_file(full, std::uintmax_t(MaxRecords - 1) * ReferenceRecordSize);
    WriteBib(directory.File("two.bib"), Numbered(2));
    const std::string refusal = "The file is full: it cannot hold more than 32767 records.";

    MainWindow& window = Start({full});
    user.ChooseFile(directory.File("two.bib")).AnswerMessageBox(refusal, "Sorry...", IDOK);
    Choose(110);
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
    Click(914);
    EXPECT_EQ(Shown(), "32767/32767 The last one");
}
