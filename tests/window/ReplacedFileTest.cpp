// A library replaced under the window (a sync tool writes its copy and renames it over the file, or
// another program removes it): nothing is written into the file that lost its name, the window shows
// what the name names now, and what the user typed stays on screen to be saved again.

#include "StyleWindowTest.h"

#include <cstdio>
#include <filesystem>

#include "listwin/ListViewWindow.h"
#include "store/FileFaults.h"

using namespace platform;

class ReplacedFileTest : public StyleWindowTest {
protected:
    std::string Refs() { return directory.File("refs.bib"); }

    // As a sync tool does it: the new version written beside the library, then renamed over it.
    void ReplaceRefs(int count) {
        const std::string written = directory.File(".syncthing.refs.bib.tmp");
        WriteBib(written, Numbered(count, 11));
        ASSERT_EQ(std::rename(written.c_str(), Refs().c_str()), 0);
    }

    // Record `number` (from 1) of refs.bib with `count` records shown.
    MainWindow& ShowRecordOf(int number, int count) {
        MainWindow& window = StartWith("refs.bib", count);
        window.ShowRecord(number - 1);
        return window;
    }

    std::string ReplacedText(bool kept) {
        std::string text =
            "The file " + Refs() + " was replaced by another program and is shown as it is now.";
        if (kept) {
            text += "\n\nThe item you were editing was not saved and is still shown, so that you can save it "
                    "again.";
        }
        return text;
    }
};

TEST_F(ReplacedFileTest, ANewItemSavedAfterTheFileWasRenamedOverGoesIntoTheNewFile) {
    MainWindow& window = ShowRecordOf(5, 7);
    Click(908);
    window.SetItemText(111, "Typed Author");
    window.SetItemText(112, "Typed Title");
    ReplaceRefs(8);
    const std::string replacement = ReadBytes(Refs());

    user.AnswerMessageBox(ReplacedText(true), "File replaced", IDOK);
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(ReadBytes(Refs()), replacement) << "nothing is written before the user has seen the file";
    EXPECT_EQ(Shown(), "NEW/8 Typed Author");
    EXPECT_EQ(window.ItemText(112), "Typed Title");

    Click(909);
    ExpectScriptUsed();
    const std::vector<std::string> titles = TitlesIn(Refs());
    ASSERT_EQ(titles.size(), 9u);
    EXPECT_EQ(titles.front(), "Title 11");
    EXPECT_EQ(titles.back(), "Typed Title");
    EXPECT_EQ(window.Store().CurrentIndex, 8);
}

// Record 5 of 7 shown, the file replaced by a shorter or a longer version.
TEST_F(ReplacedFileTest, TheShownRecordIsTheOneAtItsPlaceNowAndAnEditedOneStaysToBeSaved) {
    struct Case {
        const char* name;
        int replacementCount;
        bool edited;
        const char* shownAfter;
        std::vector<std::string> titlesAfterSave; // empty: not saved again
    };
    const Case cases[] = {
        {"shorter, not edited", 3, false, "3/3 Author 13", {}},
        {"longer, not edited", 8, false, "5/8 Author 15", {}},
        // The edited record's place is gone: saved again, it is added rather than put over another.
        {"shorter, edited", 3, true, "NEW/3 Edited", {"Title 11", "Title 12", "Title 13", "Edited"}},
        {"longer, edited",
         8,
         true,
         "5/8 Edited",
         {"Title 11", "Title 12", "Title 13", "Title 14", "Edited", "Title 16", "Title 17", "Title 18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = ShowRecordOf(5, 7);
        Choose(401); // FolianView
        if (c.edited) {
            window.SetItemText(111, "Edited");
            window.SetItemText(112, "Edited");
        }
        ReplaceRefs(c.replacementCount);
        user.AnswerMessageBox(ReplacedText(c.edited), "File replaced", IDOK);
        if (c.edited) {
            Click(909);
        } else {
            Click(911); // Previous: it goes no further than showing the file as it is
        }
        ExpectScriptUsed();
        EXPECT_EQ(Shown(), c.shownAfter);
        EXPECT_EQ(FolianView().List().Count(), c.replacementCount);
        if (!c.titlesAfterSave.empty()) {
            Click(909);
            EXPECT_EQ(TitlesIn(Refs()), c.titlesAfterSave);
        }
        TearDown();
    }
}

// The file removed under the window: what it held can still be read and saved elsewhere, and a save
// into it says that it is gone.
TEST_F(ReplacedFileTest, AFileRemovedUnderTheWindowIsNotWrittenAndSaveAsKeepsWhatItHeld) {
    MainWindow& window = ShowRecordOf(2, 3);
    window.SetItemText(112, "Edited");
    ASSERT_EQ(std::remove(Refs().c_str()), 0);
    user.AnswerMessageBox(
        "The item could not be saved.\n\nWrite failed on " + Refs() +
            ": the file is no longer there (another program removed or renamed it), so "
            "nothing was written\n\nThe file is as it was, and the item is still shown: you "
            "can save it again, or save the file elsewhere with Save As first.",
        "Not saved", IDOK);
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "2/3 Author 2");
    EXPECT_EQ(window.ItemText(112), "Edited");

    user.ChooseFile(directory.File("rescued.bib"));
    Choose(102);
    Click(909);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("rescued.bib")),
              (std::vector<std::string>{"Title 1", "Edited", "Title 3"}));
}

// Said once, when the file is opened, with every copy beside it.
TEST_F(ReplacedFileTest, ConflictCopiesBesideTheFileAreSaidWhenItIsOpened) {
    Start();
    WriteBib(Refs(), Numbered(2));
    WriteBib(directory.File("refs.sync-conflict-20240102-101112-ABCDEFG.bib"), Numbered(3));
    WriteBib(directory.File("refs (Ann's conflicted copy 2024-01-02).bib"), Numbered(3));
    WriteBib(directory.File("other.sync-conflict-20240102-101112-ABCDEFG.bib"), Numbered(3));
    user.ChooseFile(Refs()).AnswerMessageBox(
        "A sync program left other versions of this file beside it:\n\nrefs (Ann's conflicted copy "
        "2024-01-02).bib\nrefs.sync-conflict-20240102-101112-ABCDEFG.bib\n\nThey were made when the file was "
        "changed in two places at once, and may hold references that this file does not: open them to "
        "compare.",
        "Conflict copy", IDOK);
    Choose(106);
    Click(912);
    Click(911);
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(Shown(), "1/2 Author 1");
}

// A line of FolianView chosen after the file was replaced: the list it was chosen from is filled
// again from the file as it is now.
TEST_F(ReplacedFileTest, ALineChosenInFolianViewAfterAReplacementShowsTheFileAsItIsNow) {
    ShowRecordOf(2, 7);
    Choose(401);
    ReplaceRefs(3);
    user.AnswerMessageBox(ReplacedText(false), "File replaced", IDOK);
    FolianView().List().UserDoubleClick(5);
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "2/3 Author 12");
    ASSERT_EQ(FolianView().List().Count(), 3);
    FolianView().List().UserDoubleClick(2);
    EXPECT_EQ(Shown(), "3/3 Author 13");
}

// An import appends to the open file: into one that lost its name while the input was being chosen,
// its references would be lost. The window shows the file as it is now, and the next import goes
// into it.
TEST_F(ReplacedFileTest, AnImportAfterTheFileWasReplacedShowsItFirst) {
    const std::string input = std::string(FOLIAN_TEST_DATA) + "/import/pubmed-three-records.txt";
    MainWindow& window = ShowRecordOf(2, 3);
    ReplaceRefs(4);
    const std::string replacement = ReadBytes(Refs());

    user.ChooseFile(input).AnswerMessageBox(ReplacedText(false), "File replaced", IDOK);
    Choose(301);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(Refs()), replacement);
    EXPECT_EQ(Shown(), "2/4 Author 12");

    user.ChooseFile(input);
    Choose(301);
    ExpectScriptUsed();
    EXPECT_EQ(window.Store().file.Count(), 7);
    EXPECT_EQ(TitlesIn(Refs())[5], "Sleep and memory.");
}

// Save As that cannot write its copy says why; the open file stays open, as it was.
TEST_F(ReplacedFileTest, ASaveAsThatCannotWriteKeepsTheOpenFile) {
    MainWindow& window = ShowRecordOf(2, 3);
    const std::string before = ReadBytes(Refs());
    const std::string chosen = directory.File("copy.bib");
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    user.ChooseFile(chosen).AnswerMessageBox(
        "The file could not be saved under the name chosen.\n\nWrite failed on " + chosen +
            ": No space left on device\n\nThe open file is as it was and stays open.",
        "Not saved", IDOK);
    Choose(102);
    ExpectScriptUsed();
    FileFaults::Clear();
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(window.Store().file.Path(), Refs());
    EXPECT_EQ(ReadBytes(Refs()), before);
    EXPECT_EQ(Shown(), "2/3 Author 2");

    user.ChooseFile(chosen);
    Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(chosen), before);
    EXPECT_EQ(window.Store().file.Path(), chosen);
}
