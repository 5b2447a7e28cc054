/*
 * Plays a user's commands against the main window and the project window and checks three things
 * against each other: the project file's bytes, the numbered lines in the window's list, and the
 * session's idea of whether a project is open. A test first writes its files, then starts the main
 * window, then queues answers for file dialogs and message boxes on `user`, and only then chooses
 * the menu command that uses them up. References travel from refs.bib through the formatting
 * command into the .pro file and the list, and from there through Export Project into a text file.
 * Failures, refusals and cancelled dialogs are checked by comparing file contents taken before the
 * command with those after it.
 */
#include <unistd.h>

// Projects: New, Open, Save and Close Project, the project window's list and its commands, the
// append of every formatted reference, and Export Project.

#include "StyleWindowTest.h"
#include "store/FileCaption.h"
#include "store/OutputCheck.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "dialogs/StatusPopup.h"
#include "listwin/ListViewWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"
#include "platform/testing/TestApplication.h"
#include "store/FileFaults.h"

using namespace platform;

namespace {

// "Author n...Author n (1990)  Title n...J Clin Res", numbered.
std::string Line(int number, int reference) {
    // `number` is the place in the project and `reference` the number inside the record, and the
    // two differ once records are reordered: Line(2, 1) is "2. Author 1...Author 1 (1990)  Title
    // 1...J Clin Res".
    const std::string n = std::to_string(reference);
    return std::to_string(number) + ". Author " + n + "...Author " + n + " (1990)  Title " + n +
           "...J Clin Res";
}

} // namespace

// Adds project commands to the style window fixture. The helpers look the project window up again
// on each call instead of keeping a reference, because opening, closing and saving projects can
// replace or end it in the middle of a test.
class ProjectWindowTest : public StyleWindowTest {
protected:
    // Faults are disarmed before the base class cleans up, so that one a test left armed cannot
    // strike there or in the next test. Some tests also call this at the end of each loop round,
    // and the framework then calls it once more, so it has to bear being run repeatedly.
    void TearDown() override {
        FileFaults::Clear();
        StyleWindowTest::TearDown();
    }

    // refs.bib with `count` numbered references, the style "DEFAULT" ("A. T") chosen, record 0 shown.
    MainWindow& StartWithReferences(int count) {
        // The style file has to be in place before the main window is started on refs.bib.
        WriteStyles({Style("DEFAULT", "A. T")});
        return StartWith("refs.bib", count);
    }

    // The file answer is queued before the command, since the dialog opens and takes it while
    // Choose is still running. A name without an extension is good enough: "paper" becomes
    // paper.pro.
    void NewProject(const std::string& name) {
        user.ChooseFile(directory.File(name));
        Choose(701);
    }
    // Same order as in NewProject: the answer first, then the command that asks for it.
    void OpenProject(const std::string& name) {
        user.ChooseFile(directory.File(name));
        Choose(702);
    }
    // Shows reference `index` (from 0) of refs.bib and formats it, which appends it to the project.
    void Export(int index) {
        // The index counts from 0 while the records' texts count from 1, so Export(1) appends
        // "Title 2".
        Main().ShowRecord(index);
        Choose(801);
    }

    // An ASSERT macro cannot be used in a function that returns a value, so a missing window is
    // recorded as a failure and the exception then ends the test before a null pointer is used.
    // Tests that expect no window must call OpenProjectWindow() themselves.
    ProjectWindow& Window() {
        ProjectWindow* window = OpenProjectWindow();
        if (!window) {
            ADD_FAILURE() << "no project window";
            throw std::runtime_error("no project window");
        }
        return *window;
    }
    // These numbers belong to the project window's own menu: 101 copies, 102 cuts, 103 pastes
    // before the selected line, 104 closes the project and 105 pastes at the end. The main window
    // uses some of the same numbers for other commands.
    void ChooseInProject(int command) { Window().GetMenu()->Choose(command); }
    void Select(int line) { Window().List().UserSelect(line); }

    // Needs an open project window; without one Window() throws, so an empty result means an empty
    // list and not a closed project.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < Window().List().Count(); ++i) {
            lines.push_back(Window().List().ItemText(i));
        }
        return lines;
    }

    std::string Caption(const std::string& name) { return FileCaption("Project : ", directory.File(name)); }

    // The files in the folder besides the reference and style files, sorted: what the project
    // commands leave there.
    std::vector<std::string> Names() {
        // Directory iteration has no fixed order, hence the sort. Names with a leading dot are
        // kept, so a scratch file left behind by a save would show up in the comparison.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
            const std::string name = entry.path().filename().string();
            if (name != "refs.bib" && name != "revirir.st1") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProjectWindowTest, ANewProjectStartsEmptyAndEveryExportedReferenceJoinsIt) {
    StartWithReferences(3);
    NewProject("paper");
    ExpectScriptUsed();
    EXPECT_EQ(LastFileDialog().caption, "Save File");
    EXPECT_EQ(LastFileDialog().fileRequest.fileName, "*.pro");
    EXPECT_TRUE(Main().GetSession().ProjectOpen());
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_EQ(Window().Caption(), Caption("paper.pro"));
    EXPECT_TRUE(Lines().empty());
    // The file is there, with no bytes in it, as soon as the project is started and before
    // anything is appended.
    EXPECT_EQ(ReadBytes(directory.File("paper.pro")), "");

    // The second record goes first, so that the order of export can be told from the order in
    // refs.bib: the list must read Line(1, 2), Line(2, 1).
    Export(1);
    Export(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 2), Line(2, 1)}));
    // The whole records are compared, not just their titles, so a field lost on the way into the
    // project would be noticed.
    EXPECT_EQ(ReadRecords(directory.File("paper.pro")),
              (std::vector<ReferenceRecord>{ReadRecords(directory.File("refs.bib"))[1],
                                            ReadRecords(directory.File("refs.bib"))[0]}));
    EXPECT_EQ(Main().ItemText(999), "EXPORTING...");
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// The project window opens where it covers neither the main window nor FolianView, inside the
// screen, rather than at its template place over the main window's fields.
TEST_F(ProjectWindowTest, TheProjectWindowOpensClearOfTheWindowsInUse) {
    StartWithReferences(3);
    // The two windows are put side by side, the main window in the corner and FolianView starting
    // at x = 370, so that the free space is known before the project window picks its place.
    Main().Move(0, 0, 360, 300);
    Choose(401);
    FolianView().MoveTo(370, 0);
    NewProject("paper");
    const Rect area = WorkArea();
    const Rect project = Window().ScreenRect();
    EXPECT_TRUE(project.left >= area.left && project.top >= area.top && project.right <= area.right &&
                project.bottom <= area.bottom);
    for (const Rect& other : {Main().ScreenRect(), FolianView().ScreenRect()}) {
        // Two rectangles are apart when one lies wholly to one side of the other. The comparisons
        // include equality, so windows that merely share an edge, such as a left of 360 beside a
        // right of 360, still count as apart.
        const bool apart = project.right <= other.left || project.left >= other.right ||
                           project.bottom <= other.top || project.top >= other.bottom;
        EXPECT_TRUE(apart) << project.left << "," << project.top << " " << project.right << ","
                           << project.bottom;
    }
    FolianView().Destroy();
}

// FolianView's Export To File... formats the tagged references before it asks for the file: the project
// gets them only once the file is written, never when the dialog is cancelled.
TEST_F(ProjectWindowTest, ATaggedExportToFileAppendsToTheProjectOnlyWhenTheFileIsWritten) {
    StartWithReferences(3);
    NewProject("paper");
    Choose(401);
    ListBox& list = FolianView().List();
    list.UserClick(0, ListBox::ClickModifier::None);
    list.UserClick(2, ListBox::ClickModifier::Control);
    const std::string question =
        "This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel";

    // Answering Yes and then cancelling the file dialog stops the export after the question but
    // before there is a file, which is the moment when nothing may have reached the project.
    user.AnswerMessageBox(question, "Export...", IDYES);
    user.CancelFileDialog();
    FolianView().GetMenu()->Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("paper.pro")), "");
    EXPECT_TRUE(Lines().empty());

    // The question names 2 items again, so the tags have outlived the cancelled attempt and need
    // not be set anew.
    user.AnswerMessageBox(question, "Export...", IDYES);
    user.ChooseFile(directory.File("tagged"));
    FolianView().GetMenu()->Choose(102);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("tagged.ref")), "Author 1. Title 1\r\nAuthor 3. Title 3\r\n\r\n");
    EXPECT_EQ(TitlesIn(directory.File("paper.pro")), (std::vector<std::string>{"Title 1", "Title 3"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 1), Line(2, 3)}));

    // Export Reference(s) has no dialog to cancel: its references join the project as they are cited.
    user.AnswerMessageBox(question, "Export...", IDYES);
    // The two tagged references are appended a second time, which makes four lines; duplicates are
    // not filtered out.
    FolianView().GetMenu()->Choose(101);
    EXPECT_EQ(Lines().size(), 4u);
    FolianView().Destroy();
}

TEST_F(ProjectWindowTest, TheRefreshBroadcastAlsoResetsTheMainWindowsLastButtonTip) {
    StartWithReferences(1);
    NewProject("paper.pro");
    // Hovering makes the button the last one with a tip. The append triggered by the next command
    // must put that back to 0.
    static_cast<Button&>(Main().Item(904)).Hover();
    ASSERT_EQ(Main().LastHoveredButton(), 904);
    Choose(801);
    EXPECT_EQ(Main().LastHoveredButton(), 0);
    // Hovering over the same button again has to bring its tip back into item 999, the item that
    // formatting uses for its own message.
    static_cast<Button&>(Main().Item(904)).Hover();
    EXPECT_EQ(Main().ItemText(999), "Open Folianex File");
}

TEST_F(ProjectWindowTest, TheToolbarButtonsStartAndOpenProjects) {
    StartWithReferences(1);
    user.ChooseFile(directory.File("paper"));
    Click(906);
    EXPECT_EQ(Window().Caption(), Caption("paper.pro"));
    Choose(801);
    // The project that is already open is opened again under its own name, and the one reference
    // appended before must be listed from the file.
    user.ChooseFile(directory.File("paper"));
    Click(903);
    ExpectScriptUsed();
    EXPECT_EQ(LastFileDialog().caption, "Open File");
    EXPECT_EQ(LastFileDialog().fileRequest.fileName, "*.pro");
    EXPECT_EQ(Lines(), std::vector<std::string>{Line(1, 1)});
}

TEST_F(ProjectWindowTest, OpenProjectListsTheReferencesAndAnEmptyProjectCountsAsOpen) {
    // Numbered(2, 5) makes two records that start at 5, so the lines are numbered 1 and 2 while
    // the titles say 5 and 6. That keeps them distinct from the record in refs.bib, which is
    // "Title 1".
    WriteBib(directory.File("two.pro"), Numbered(2, 5));
    WriteBytes(directory.File("empty.pro"), "");
    StartWithReferences(1);
    OpenProject("two.pro");
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 5), Line(2, 6)}));
    EXPECT_EQ(Window().Caption(), Caption("two.pro"));

    // Opening another project ends the first: one window, and the first file is left alone.
    OpenProject("empty");
    EXPECT_EQ(Window().Caption(), Caption("empty.pro"));
    EXPECT_TRUE(Lines().empty());
    // Being open cannot be judged by the number of references: a project file of no bytes is still
    // an open project, and the next citation must go into it.
    EXPECT_TRUE(Main().GetSession().ProjectOpen());
    Choose(801);
    EXPECT_EQ(Lines(), std::vector<std::string>{Line(1, 1)});
    // The citation went only into the project opened last; the one before it still holds just its
    // own two titles.
    EXPECT_EQ(TitlesIn(directory.File("two.pro")), (std::vector<std::string>{"Title 5", "Title 6"}));
    EXPECT_EQ(TitlesIn(directory.File("empty.pro")), std::vector<std::string>{"Title 1"});
}

TEST_F(ProjectWindowTest, AProjectFileThatCannotBeOpenedChangesNothing) {
    WriteBib(directory.File("two.pro"), Numbered(2));
    StartWithReferences(1);
    OpenProject("two.pro");
    // The name is chosen by hand instead of through OpenProject, because the message box answer
    // has to be queued before the command runs.
    user.ChooseFile(directory.File("missing.pro"));
    user.AnswerMessageBox("Project File Not Found", "...Sorry", IDOK);
    Choose(702);
    ExpectScriptUsed();
    EXPECT_EQ(Window().Caption(), Caption("two.pro"));
    EXPECT_EQ(Lines().size(), 2u);
    // Cancelling the dialogs changes nothing either.
    user.CancelFileDialog().CancelFileDialog();
    Choose(702);
    Choose(701);
    EXPECT_EQ(Window().Caption(), Caption("two.pro"));
}

TEST_F(ProjectWindowTest, CutAndPasteReorderTheProjectAndRenumberTheLines) {
    WriteBib(directory.File("three.pro"), Numbered(3));
    StartWithReferences(1);
    OpenProject("three.pro");

    // Cut the last reference and paste it first, twice.
    Select(2);
    ChooseInProject(102);
    // The cut reaches the file at once, without a save, and the list is numbered anew to match.
    EXPECT_EQ(TitlesIn(directory.File("three.pro")), (std::vector<std::string>{"Title 1", "Title 2"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 1), Line(2, 2)}));
    Select(0);
    ChooseInProject(103);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 3), Line(2, 1), Line(3, 2)}));
    Select(0);
    ChooseInProject(103);
    EXPECT_EQ(TitlesIn(directory.File("three.pro")),
              (std::vector<std::string>{"Title 3", "Title 3", "Title 1", "Title 2"}));

    // Copy keeps the reference where it is; Paste at End needs no selection.
    Select(2);
    ChooseInProject(101);
    ChooseInProject(105);
    EXPECT_EQ(TitlesIn(directory.File("three.pro")),
              (std::vector<std::string>{"Title 3", "Title 3", "Title 1", "Title 2", "Title 1"}));
    EXPECT_EQ(Lines().back(), Line(5, 1));
    EXPECT_EQ(user.Beeps(), 0);
}

TEST_F(ProjectWindowTest, ARecordCopiedInTheMainWindowIsPastedAtTheEnd) {
    StartWithReferences(2);
    NewProject("paper.pro");
    // Before anything was copied the record clipboard holds an empty reference.
    ChooseInProject(105);
    // An empty record is pasted like any other and takes a number; only the fixed punctuation of
    // the line is left.
    EXPECT_EQ(Lines(), std::vector<std::string>{"1. ... ()  ..."});
    Main().ShowRecord(1);
    // The main window's copy command fills the same record clipboard that the project window
    // pastes from, so the second paste brings record 2 of refs.bib.
    Choose(205);
    ChooseInProject(105);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1. ... ()  ...", Line(2, 2)}));
    EXPECT_EQ(ReadRecords(directory.File("paper.pro")),
              (std::vector<ReferenceRecord>{ReferenceRecord{}, ReadRecords(directory.File("refs.bib"))[1]}));
}

TEST_F(ProjectWindowTest, WithoutASelectionTheCommandsOnlyBeep) {
    WriteBib(directory.File("two.pro"), Numbered(2));
    StartWithReferences(1);
    OpenProject("two.pro");
    const std::string before = ReadBytes(directory.File("two.pro"));
    // Copy, Cut and Paste need a line to act on. Each beeps once, and the double click below makes
    // the fourth beep.
    for (int command : {101, 102, 103}) {
        ChooseInProject(command);
    }
    // The notification is sent to the list directly, so that a double click arrives while no line
    // is selected.
    Window().List().Notify(LBN_DBLCLK);
    EXPECT_EQ(user.Beeps(), 4);
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(ReadBytes(directory.File("two.pro")), before);
    // A Copy or Cut that is turned away must not overwrite the clipboard, which still holds the
    // empty record it began with.
    EXPECT_EQ(Main().Store().RecordClipboard, ReferenceRecord{});
}

// The two records carry different fields, a journal article with volume and pages and a chapter
// with editor, publisher and city, and the message is laid out differently for each. The answers
// are queued in the order of the double clicks.
TEST_F(ProjectWindowTest, ADoubleClickShowsTheWholeReference) {
    WriteBib(directory.File("two.pro"), {{{"Authors", "Smith JM"},
                                          {"Title", "Cell growth"},
                                          {"Source", "J Biol Chem"},
                                          {"Year", "1990"},
                                          {"Volume", "265"},
                                          {"Pages", "3642-9"}},
                                         {{"Authors", "Brown C"},
                                          {"Title", "Growth"},
                                          {"Source", "Cells"},
                                          {"Year", "1988"},
                                          {"Editor", "Jones A"},
                                          {"Publisher", "Wiley"},
                                          {"City", "New York"}}});
    StartWithReferences(1);
    OpenProject("two.pro");
    user.AnswerMessageBox("Smith JM.Cell growth J Biol Chem 1990;2653642-9", "Reference", IDOK);
    user.AnswerMessageBox("Brown C.Growth in: Jones A. Cells. 1988. Wiley. New York", "Reference", IDOK);
    Window().List().UserDoubleClick(0);
    Window().List().UserDoubleClick(1);
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK));
}

TEST_F(ProjectWindowTest, TheRightButtonOpensTheProjectOptionsAsAPopUp) {
    WriteBib(directory.File("two.pro"), Numbered(2));
    StartWithReferences(1);
    OpenProject("two.pro");
    Select(1);
    user.ChooseFromPopupMenu(102);
    Window().List().UserRightClick(5, 5);
    ExpectScriptUsed();
    EXPECT_EQ(Lines(), std::vector<std::string>{Line(1, 1)});
}

TEST_F(ProjectWindowTest, SaveProjectMovesTheWorkToTheNewNameAndLeavesACopy) {
    WriteBib(directory.File("paper.pro"), Numbered(2));
    StartWithReferences(3);
    // With no project open the command stops at this message, and no file dialog is scripted
    // because none should appear.
    user.AnswerMessageBox("Project not Open!", "??? Sorry...", IDOK);
    Choose(703);

    OpenProject("paper.pro");
    const std::string before = ReadBytes(directory.File("paper.pro"));
    // The user's own temp.pro, in the working directory, is no business of Save Project.
    WriteBib("temp.pro", Numbered(1, 7));
    const std::string users = ReadBytes("temp.pro");
    // The project's own name does nothing.
    user.ChooseFile(directory.File("paper.pro"));
    // Choosing the project's own file must neither copy nor remove anything, so the folder holds
    // the same two files as before.
    Choose(703);
    EXPECT_EQ(Names(), (std::vector<std::string>{"paper.pro", "temp.pro"}));

    user.ChooseFile(directory.File("draft"));
    Choose(703);
    ExpectScriptUsed();
    EXPECT_EQ(LastFileDialog().caption, "Save File");
    EXPECT_EQ(ReadBytes(directory.File("draft.pro")), before);
    // Saving under a new name copies: the old file keeps its bytes and stays in the folder, while
    // the caption moves on to the new one.
    EXPECT_EQ(ReadBytes(directory.File("paper.pro")), before);
    EXPECT_EQ(ReadBytes("temp.pro"), users);
    std::filesystem::remove("temp.pro");
    EXPECT_EQ(Names(), (std::vector<std::string>{"draft.pro", "paper.pro"}));
    EXPECT_EQ(Window().Caption(), Caption("draft.pro"));

    // The project goes on in the new file.
    Export(2);
    EXPECT_EQ(TitlesIn(directory.File("draft.pro")),
              (std::vector<std::string>{"Title 1", "Title 2", "Title 3"}));
    EXPECT_EQ(ReadBytes(directory.File("paper.pro")), before);
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(ProjectWindowTest, SaveProjectOverAnExistingFileAsksFirstWhenTheExtensionIsAdded) {
    WriteBib(directory.File("paper.pro"), Numbered(2));
    WriteBib(directory.File("old.pro"), Numbered(1, 9));
    StartWithReferences(1);
    OpenProject("paper.pro");
    // The chosen name is "old", but the file at stake is old.pro, which is known only once the
    // extension has been added. The question therefore has to name the completed file.
    user.ChooseFile(directory.File("old"));
    user.AnswerMessageBox("old.pro already exists.\nDo you want to replace it?", "Save File", IDYES);
    Choose(703);
    ExpectScriptUsed();
    EXPECT_EQ(TitlesIn(directory.File("old.pro")), (std::vector<std::string>{"Title 1", "Title 2"}));
}

// The project could not go on in a read-only file, and its owner made it so: the mode decides, so
// this holds for root too.
TEST_F(ProjectWindowTest, SaveProjectOverAReadOnlyFileIsRefused) {
    WriteBib(directory.File("paper.pro"), Numbered(2));
    WriteBib(directory.File("kept.pro"), Numbered(1, 9));
    ::chmod(directory.File("kept.pro").c_str(), 0444);
    const std::string kept = ReadBytes(directory.File("kept.pro"));
    StartWithReferences(1);
    OpenProject("paper.pro");
    user.ChooseFile(directory.File("kept.pro")).AnswerMessageBox("File is read-only", "Sorry...", IDOK);
    Choose(703);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("kept.pro")), kept);
    // The project still points at its own file, so later appends do not go into the file that was
    // refused.
    EXPECT_EQ(Main().GetSession().Project().Path(), directory.File("paper.pro"));
}

// A full disk or a failed rename: Save Project says why, the project stays open on its own file as it
// was, and saving again works.
TEST_F(ProjectWindowTest, AFailedSaveProjectIsSaidAndTheProjectStaysOpenAsItWas) {
    // The fault is kept as a function and armed in the loop right before the save, so the setup of
    // the case cannot use it up. In `failure` the % marks the place of a file name that the test
    // does not know beforehand.
    struct Case {
        const char* name;
        std::function<void()> arm;
        const char* failure;
    };
    const Case cases[] = {
        {"full disk", [] { FileFaults::Fail(FileOperation::Write, 2, ENOSPC); },
         "Write failed on %: No space left on device"},
        {"rename", [] { FileFaults::Fail(FileOperation::Rename, 1, EACCES); },
         "Rename failed on %: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBib(directory.File("paper.pro"), Numbered(2));
        WriteBib(directory.File("draft.pro"), Numbered(1, 9));
        StartWithReferences(1);
        OpenProject("paper.pro");
        const std::string before = ReadBytes(directory.File("paper.pro"));
        const std::string draftBefore = ReadBytes(directory.File("draft.pro"));
        c.arm();
        // Only the caption is scripted, since the text contains that unknown name; the text is
        // checked in two pieces afterwards.
        user.ChooseFile(directory.File("draft.pro")).AnswerMessageBoxCaptioned("Not saved", IDOK);
        Choose(703);
        ExpectScriptUsed();
        // The file the copy went to, beside the target, is named in the error.
        const std::string text = user.MessageBoxes().back().text;
        const std::string failure = c.failure;
        // The expected message is cut at the %. For the full disk the opening ends in "Write
        // failed on " and the closing starts with ": No space left on device", and whatever stands
        // between them is left unchecked.
        const std::string opening =
            "The project could not be saved.\n\n" + failure.substr(0, failure.find('%'));
        const std::string closing =
            failure.substr(failure.find('%') + 1) + "\n\nThe project is as it was and stays open.";
        EXPECT_EQ(text.substr(0, opening.size()), opening) << text;
        // The sizes are unsigned, so with a text shorter than the closing the subtraction below
        // would wrap to a huge position and substr would throw. The assertion stops the test
        // before that.
        ASSERT_GE(text.size(), closing.size());
        EXPECT_EQ(text.substr(text.size() - closing.size()), closing) << text;
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(ReadBytes(directory.File("paper.pro")), before);
        // The target existed before the save and must keep its old record: a save that fails
        // halfway may not damage the file it was about to replace.
        EXPECT_EQ(ReadBytes(directory.File("draft.pro")), draftBefore);
        EXPECT_EQ(Names(), (std::vector<std::string>{"draft.pro", "paper.pro"})); // nothing left beside
        EXPECT_EQ(Main().GetSession().Project().Path(), directory.File("paper.pro"));
        EXPECT_EQ(Lines(), (std::vector<std::string>{Line(1, 1), Line(2, 2)}));

        // Without the fault the same save onto the same target succeeds, which shows that the
        // failed attempt left nothing in the way.
        FileFaults::Clear();
        user.ChooseFile(directory.File("draft.pro"));
        Choose(703);
        ExpectScriptUsed();
        EXPECT_EQ(ReadBytes(directory.File("draft.pro")), before);
        // Ends this case's windows, so that the next one starts afresh.
        TearDown();
    }
}

TEST_F(ProjectWindowTest, EveryWayOfClosingEndsTheProject) {
    enum class Way { MainMenu, ProjectMenu, PopupMenu, SystemMenu };
    for (Way way : {Way::MainMenu, Way::ProjectMenu, Way::PopupMenu, Way::SystemMenu}) {
        // The trace shows the way as a number in the order of the enum, from 0 for the main menu
        // to 3 for the system menu.
        SCOPED_TRACE(static_cast<int>(way));
        StartWithReferences(1);
        NewProject("paper.pro");
        switch (way) {
        case Way::MainMenu:
            Choose(704);
            break;
        case Way::ProjectMenu:
            ChooseInProject(104);
            break;
        case Way::PopupMenu:
            // The list's right click, from inside whose handling the window goes.
            user.ChooseFromPopupMenu(104);
            Window().List().UserRightClick(5, 5);
            break;
        case Way::SystemMenu:
            Window().UserClose();
            break;
        }
        // Asked directly, because Window() would report a failure and throw when there is no
        // window, and that is the result wanted here.
        EXPECT_EQ(OpenProjectWindow(), nullptr);
        EXPECT_FALSE(Main().GetSession().ProjectOpen());
        EXPECT_FALSE(Main().GetSession().Project().IsOpen());
        // Nothing is appended any more, and a second Close Project does nothing.
        Choose(801);
        Choose(704);
        EXPECT_EQ(ReadBytes(directory.File("paper.pro")), "");
        // Export Project answers with this message only when no project is open, which confirms
        // the closing from the user's side too.
        user.AnswerMessageBox("Project Must be Open!", "??? Sorry", IDOK);
        Choose(705);
        ExpectScriptUsed();
        TearDown();
    }
}

TEST_F(ProjectWindowTest, ExitingTheProgramEndsTheProject) {
    StartWithReferences(1);
    NewProject("paper.pro");
    Main().GetSession().DropItem();
    // In the main window's menu 103 is Exit; in the project window's menu the same number pastes.
    Choose(103);
    EXPECT_FALSE(Main().GetSession().ProjectOpen());
    EXPECT_FALSE(Main().GetSession().Project().IsOpen());
}

// Export Project, New Project and Save As onto a file the program holds open (the project, the
// reference file, the style file, through a link too) are refused, and each file stays whole.
TEST_F(ProjectWindowTest, NoCommandWritesOverAFileTheProgramHoldsOpen) {
    WriteBib(directory.File("three.pro"), Numbered(3));
    StartWithReferences(2);
    OpenProject("three.pro");
    // The link's target is a relative name and is resolved from the folder the link is in, so
    // link.pro leads to the open project under another name. Comparing the names alone would miss
    // it.
    ASSERT_EQ(::symlink("three.pro", directory.File("link.pro").c_str()), 0);
    const std::string project = ReadBytes(directory.File("three.pro"));
    const std::string references = ReadBytes(directory.File("refs.bib"));
    const std::string styles = ReadBytes("revirir.st1");
    struct Case {
        int command;
        std::string chosen;
    };
    // The commands are Export Project (705), New Project (701), Save As (102) and Save Project
    // (703), each aimed at a file in use: the project, the reference file or the style file.
    const Case cases[] = {
        {705, directory.File("three.pro")},
        {705, directory.File("link.pro")},
        {705, directory.File("refs.bib")},
        {705, "revirir.st1"},
        {701, directory.File("refs.bib")},
        {102, directory.File("three.pro")},
        {102, "revirir.st1"},
        {703, directory.File("refs.bib")},
        {703, "revirir.st1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.chosen);
        user.ChooseFile(c.chosen);
        // The message carries the name as it was chosen, so for the link it speaks of link.pro and
        // not of the file behind it.
        user.AnswerMessageBox(OutputInUseMessage(c.chosen), "Sorry...", IDOK);
        Choose(c.command);
        ExpectScriptUsed();
        // The cases share one session and compare with the bytes read before the loop, so the
        // three files are checked after each refusal, whichever of them was the target.
        EXPECT_EQ(ReadBytes(directory.File("three.pro")), project);
        EXPECT_EQ(ReadBytes(directory.File("refs.bib")), references);
        EXPECT_EQ(ReadBytes("revirir.st1"), styles);
        EXPECT_TRUE(Main().GetSession().ProjectOpen());
    }
}

TEST_F(ProjectWindowTest, ExportProjectWritesOneLinePerReferenceNumberedOrNot) {
    WriteBib(directory.File("three.pro"), Numbered(3));
    StartWithReferences(2);
    OpenProject("three.pro");
    // The second record is shown instead of the first, so that returning to the shown reference
    // can be told from falling back to record 0.
    Main().ShowRecord(1);
    const ReferenceRecord shown = Main().Store().CurrentRecord;
    // A pending new item does not stop the export.
    Main().GetSession().StartNewItem();
    struct Case {
        std::string chosen, written;
        int answer;
        std::string text;
    };
    // "refs" is given the extension .txt, while "refs.lst" keeps its own. Yes puts "1. " and so on
    // before the lines, and No writes the same lines bare.
    const Case cases[] = {
        {"refs", "refs.txt", IDYES,
         "1. Author 1. Title 1\r\n2. Author 2. Title 2\r\n3. Author 3. Title 3\r\n"},
        {"refs.lst", "refs.lst", IDNO, "Author 1. Title 1\r\nAuthor 2. Title 2\r\nAuthor 3. Title 3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        user.ChooseFile(directory.File(c.chosen));
        user.AnswerMessageBox("Number References for Export?", "Export Project", c.answer);
        Choose(705);
        ExpectScriptUsed();
        EXPECT_EQ(LastFileDialog().caption, "Save File");
        EXPECT_EQ(LastFileDialog().fileRequest.fileName, "*.txt");
        EXPECT_EQ(ReadBytes(directory.File(c.written)), c.text);
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNO));
        // Nothing was appended while exporting; the shown reference is back.
        EXPECT_EQ(TitlesIn(directory.File("three.pro")).size(), 3u);
        EXPECT_EQ(Lines().size(), 3u);
        EXPECT_EQ(Main().Store().CurrentRecord, shown);
        // The shown record is put back, but the last formatted text is still that of the final
        // reference exported.
        EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, "Author 3. Title 3");
    }
    // The export is over: the next citation of a saved reference is appended again.
    Main().GetSession().DropItem();
    Choose(801);
    EXPECT_EQ(TitlesIn(directory.File("three.pro")).size(), 4u);
}

// Cancel in Export Project's pop-up leaves the file as it was, with nothing written beside it.
TEST_F(ProjectWindowTest, ACancelledExportProjectLeavesTheFileAsItWas) {
    WriteBib(directory.File("five.pro"), Numbered(5));
    WriteBytes(directory.File("refs.txt"), "the list before");
    StartWithReferences(1);
    OpenProject("five.pro");
    // The callback runs while the program paints, which is the chance to press Cancel in the
    // middle of the export. Waiting for "Reference 2" of five means the work is under way but not
    // finished.
    user.WhilePainting([&] {
        PopupWindow* popup = LatestStatusPopup();
        if (popup && popup->IsVisible() && popup->Text() == "Exporting...  Reference 2") {
            popup->ItemAs<Button>(IDCANCEL).Click();
        }
    });
    user.ChooseFile(directory.File("refs.txt"));
    user.AnswerMessageBox("Number References for Export?", "Export Project", IDYES);
    Choose(705);
    // The callback is taken away again, or it would cancel the second export as well.
    user.WhilePainting({});
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("refs.txt")), "the list before");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // The names are gathered here with nothing left out, and none may begin with a dot, the form a
    // scratch file beside the target would have.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name[0] == '.'; }), 0);
    EXPECT_EQ(LatestStatusPopup(), nullptr);

    // Not cancelled, the whole list takes the file's place.
    user.ChooseFile(directory.File("refs.txt"));
    user.AnswerMessageBox("Number References for Export?", "Export Project", IDNO);
    Choose(705);
    // "Author 1. Title 1" and its line ending are 17 + 2 = 19 characters. No number stands before
    // them, because the question was answered with No.
    EXPECT_EQ(ReadBytes(directory.File("refs.txt")).substr(0, 19), "Author 1. Title 1\r\n");
}

TEST_F(ProjectWindowTest, ExportProjectEdgeCases) {
    WriteBytes(directory.File("empty.pro"), "");
    WriteBib(directory.File("two.pro"), Numbered(2));
    StartWithReferences(1);
    const ReferenceRecord shown = Main().Store().CurrentRecord;

    // Cancelling the file dialog writes nothing and asks nothing.
    OpenProject("two.pro");
    user.CancelFileDialog();
    Choose(705);
    ExpectScriptUsed();

    // Without a style every reference is refused and the file stays empty.
    user.PressInDialog("STYLEEDIT", IDCANCEL);
    ChooseInBox("NEW STYLE");
    user.ChooseFile(directory.File("nostyle.txt"));
    user.AnswerMessageBox("Number References for Export?", "Export Project", IDYES);
    // The message is queued twice, once for each reference in two.pro: the refusal of the first
    // does not end the export.
    user.AnswerMessageBox("Please choose a style first!", "EXPORT", IDOK);
    user.AnswerMessageBox("Please choose a style first!", "EXPORT", IDOK);
    Choose(705);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("nostyle.txt")), "");
    EXPECT_EQ(Main().Store().CurrentRecord, shown);

    // A project without references gives an empty file; the question is still asked.
    ChooseInBox("DEFAULT");
    OpenProject("empty.pro");
    // The file starts with contents, so the check below shows that exporting an empty project
    // replaces them and does not leave the old list standing.
    WriteBytes(directory.File("out.txt"), "old");
    user.ChooseFile(directory.File("out.txt"));
    user.AnswerMessageBox("Number References for Export?", "Export Project", IDYES);
    Choose(705);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("out.txt")), "");
}
