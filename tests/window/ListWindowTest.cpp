// The FolianView window, the search-results windows, Find and the tagged export, driven as a user
// drives them.

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "StyleWindowTest.h"
#include "dialogs/StatusPopup.h"
#include "listsearch/FindSearch.h"
#include "listwin/ListViewWindow.h"
#include "platform/Clipboard.h"
#include "platform/Control.h"
#include "platform/Menu.h"

using namespace platform;

namespace {

// Out of file order: the list sorts them. A comma ends the first author; no comma keeps them all.
const std::vector<BibRecord> Unsorted = {
    {{"Authors", "Smith JM, Jones AB"}, {"Title", "Heart failure"}, {"Year", "1990"}, {"Source", "Lancet"}},
    {{"Authors", "adams K"}, {"Title", "Lung disease"}, {"Year", "19851"}, {"Keywords", "MH:rat"}},
    {{"Authors", "Brown T"}, {"Title", "Kidneys"}, {"Abstract", "renal heart"}, {"City", "Boston"}},
};

// Fixture for tests that drive the list windows through the main window. A test writes its records
// to a file, opens it with StartWithFile, then works by command number. The numbers belong to a
// menu: 106 opens a file from the main menu but switches staying on top in a list window's menu,
// and 104 differs between the two in the same way.
class ListWindowTest : public StyleWindowTest {
protected:
    // Writes the records in the order given and only then starts the application on that file,
    // since Start gets the path of a file that has to be there. A record's position in the vector
    // is the index the tests later expect behind its line.
    MainWindow& StartWithFile(const std::vector<BibRecord>& records = Unsorted) {
        WriteBib(directory.File("refs.bib"), records);
        return Start({directory.File("refs.bib")});
    }

    // Asks for the window anew on each call. Tests also use it while the list is closed, to check
    // that IsCreated is false, so a call does not mean that a window is open.
    ListViewWindow& View() { return FolianView(); }
    ListBox& List() { return View().List(); }

    // Turns each line into its text, "=" and its item data, which is the zero-based index of the
    // reference in the file. "Brown T() : Kidneys=2" is the third record, wherever the line
    // stands, so one comparison checks the order, the text and the link to the record.
    static std::vector<std::string> Lines(ListBox& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) {
            lines.push_back(list.ItemText(i) + "=" + std::to_string(list.ItemData(i)));
        }
        return lines;
    }

    // Closes the results windows and FolianView before the base fixture takes down the rest.
    // Results windows stay open from one search to the next, so there may be several.
    void TearDown() override {
        for (ListViewWindow* window : SearchResultsWindows()) {
            window->Destroy();
        }
        // Called whether or not the test opened the list, so destroying a window that is not
        // created has to do nothing.
        View().Destroy();
        StyleWindowTest::TearDown();
    }
};

TEST_F(ListWindowTest, FolianViewListsEveryReferenceSortedWithItsIndex) {
    StartWithFile();
    Choose(401);
    ASSERT_TRUE(View().IsVisible());
    EXPECT_TRUE(FolianView().IsCreated());
    // The sort ignores case, so "adams K" comes before "Brown T". The author ends at the first
    // comma, "19851" is cut to 1985, and a missing year leaves empty parentheses. The numbers at
    // the end are still the file's order: 1, 2, 0.
    EXPECT_EQ(Lines(List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=1", "Brown T() : Kidneys=2",
                                        "Smith JM(1990) : Heart failure=0"}));
    EXPECT_EQ(View().Caption(), Main().Caption());
    EXPECT_TRUE(View().IsTopmost());
    EXPECT_TRUE(View().GetMenu()->IsChecked(106));
    EXPECT_GT(List().HorizontalScrollRange(), 0) << "long lines can be scrolled into view";
    // Its template place beside the main window reaches past the edge of a narrow screen (the
    // tests' is 800 pixels wide): it opens inside it.
    const Rect area = WorkArea(), view = View().ScreenRect();
    EXPECT_TRUE(view.left >= area.left && view.top >= area.top && view.right <= area.right &&
                view.bottom <= area.bottom)
        << view.left << "," << view.top << " " << view.right << "," << view.bottom;

    // Open again: neither refilled nor anything else.
    List().SetSelected(0, true);
    // The line selected just before is the marker: a list filled again would have come up without
    // it.
    Choose(401);
    EXPECT_TRUE(List().IsSelected(0));
    ExpectScriptUsed();
}

// FolianView stays on top of the main window, but never on top of a dialog: while it stays on top,
// every dialog does too, the Find dialog and the print dialog's file question alike.
TEST_F(ListWindowTest, DialogsStandAboveFolianViewWhileItStaysOnTop) {
    StartWithFile();
    // Opens Find and reports whether its dialog is on top. The handler has to be set before the
    // command, because the dialog runs inside Choose; it notes the state while the dialog is open
    // and then cancels, so no search runs and no results window joins the test.
    const auto find = [&] {
        bool onTop = false;
        user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
            onTop = dialog.IsTopmost();
            dialog.PressButton(IDCANCEL);
        });
        Choose(212);
        return onTop;
    };
    EXPECT_FALSE(find()) << "no window stays on top yet";
    Choose(401);
    ASSERT_TRUE(View().IsTopmost());
    EXPECT_TRUE(find());
    // Switches staying on top off while the list remains open, so the last call shows that the
    // dialog follows the list's present state and not merely its being open.
    View().GetMenu()->Choose(106);
    ASSERT_FALSE(View().IsTopmost());
    EXPECT_FALSE(find());
    ExpectScriptUsed();
}

// Two different kinds of nothing: with no file the command is refused with a message and no window
// is made, while a file without records opens a list with no lines.
TEST_F(ListWindowTest, EmptyFileAndNoFile) {
    Start();
    user.AnswerMessageBox("Must open file first", "Sorry...", IDOK);
    Choose(401);
    EXPECT_FALSE(View().IsCreated());

    WriteBib(directory.File("empty.bib"), {});
    // Ends the application started without a file, so that the second start in this test begins
    // from nothing.
    application.reset();
    StartWithFile({});
    Choose(401);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(View().Caption(), Main().Caption());
    ExpectScriptUsed();
}

// A plain click tags one line and drops the other tags, Shift tags the range from the line clicked
// before, and Ctrl flips a single line. Plain and Shift clicks also bring the clicked line's
// reference into the main window.
TEST_F(ListWindowTest, ClickShowsTheLinesReferenceAndTagsWithShiftAndCtrl) {
    StartWithFile();
    Choose(401);
    List().UserClick(0, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().Store().CurrentIndex, 1);
    EXPECT_EQ(Main().ItemText(111), "adams K");
    List().UserClick(2, ListBox::ClickModifier::Shift);
    EXPECT_EQ(List().SelectedItems(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Main().ItemText(111), "Smith JM, Jones AB");
    List().UserClick(1, ListBox::ClickModifier::Control);
    EXPECT_EQ(List().SelectedItems(), (std::vector<int>{0, 2}));
    List().UserClick(1, ListBox::ClickModifier::None);
    EXPECT_EQ(List().SelectedItems(), (std::vector<int>{1}));
    EXPECT_EQ(Main().ItemText(111), "Brown T");
}

// Follows the hide mode through its whole life. Switching it on only sets the mode; opening the
// list hides the main window, closing the list brings it back with the mode still on, and a double
// click brings it back and ends the mode.
TEST_F(ListWindowTest, HideMainModeHidesOnOpeningAndShowsOnClosingAndDoubleClick) {
    StartWithFile();
    Choose(403);
    EXPECT_TRUE(Main().GetMenu()->IsChecked(403));
    EXPECT_TRUE(Main().IsVisible()); // nothing happens until the list opens
    Choose(401);
    EXPECT_FALSE(Main().IsVisible());

    View().GetMenu()->Choose(103);
    EXPECT_TRUE(Main().IsVisible());
    // Command 103 also places the window, with its top left corner at 10, 10, and leaves the mode
    // on. That is why 104 can hide it again straight afterwards.
    EXPECT_EQ(Main().ScreenRect().left, 10);
    EXPECT_EQ(Main().ScreenRect().top, 10);
    EXPECT_TRUE(Main().HideMainMode());

    View().GetMenu()->Choose(104);
    EXPECT_FALSE(Main().IsVisible());
    View().GetMenu()->Choose(109); // closing brings it back, the mode stays
    EXPECT_FALSE(View().IsCreated());
    EXPECT_FALSE(FolianView().IsCreated());
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_TRUE(Main().GetMenu()->IsChecked(403));

    Choose(401);
    EXPECT_FALSE(Main().IsVisible());
    EXPECT_EQ(List().Count(), 3); // built and filled afresh
    List().UserDoubleClick(1);
    EXPECT_TRUE(Main().IsVisible());
    EXPECT_FALSE(Main().HideMainMode());
    EXPECT_FALSE(Main().GetMenu()->IsChecked(403));
    EXPECT_EQ(Main().ItemText(111), "Brown T");

    // Show Main Window with the mode off does nothing.
    Main().Hide();
    View().GetMenu()->Choose(103);
    EXPECT_FALSE(Main().IsVisible());
    Main().Show();
}

// Goes through three ways of closing the list: the pop-up menu, Escape and the close box. The list
// is opened afresh between them, so each starts from a window that exists.
TEST_F(ListWindowTest, RightClickOpensTheMenuAndEscapeAndCloseBoxClose) {
    StartWithFile();
    Choose(401);
    // The choice is set before the click, because the pop-up menu opens and takes its answer
    // inside UserRightClick. Choosing 109 there closes the very window that was clicked.
    user.ChooseFromPopupMenu(109);
    List().UserRightClick(5, 5);
    EXPECT_EQ(user.Beeps(), 1);
    EXPECT_FALSE(View().IsCreated());
    EXPECT_FALSE(FolianView().IsCreated());

    Choose(401);
    // The key is sent to the window itself and not to its list box.
    View().SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(View().IsCreated());
    Choose(401);
    View().UserClose();
    EXPECT_FALSE(View().IsCreated());
    EXPECT_FALSE(FolianView().IsCreated());
    ExpectScriptUsed();
}

// FolianView lists the whole file, so a delete fills it again from the file, where a results
// window only loses its line.
TEST_F(ListWindowTest, DeleteRecordFillsTheListAfreshAndTopmostAgain) {
    StartWithFile();
    Choose(401);
    // Staying on top is switched off first; otherwise the check after the delete could not tell a
    // window put on top again from one that had never left it.
    View().GetMenu()->Choose(106);
    EXPECT_FALSE(View().IsTopmost());
    EXPECT_FALSE(View().GetMenu()->IsChecked(106));
    // Record 0 is shown; "Smith" goes and every later index moves down.
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    // Record 0, "Smith JM", is gone, so "adams K" goes from index 1 to 0 and "Brown T" from 2 to
    // 1. Lines that kept their old indexes would lead to the wrong reference.
    EXPECT_EQ(Lines(List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=0", "Brown T() : Kidneys=1"}));
    EXPECT_TRUE(View().IsTopmost());
    EXPECT_FALSE(View().GetMenu()->IsChecked(106));
    ExpectScriptUsed();
}

// The lists show a reference as Save Item stored it: its line moves to its sorted place, tagged as
// before; a new item gets a line in FolianView, which lists the whole file, and none among hits.
TEST_F(ListWindowTest, SaveItemShowsTheSavedReferenceInTheLists) {
    StartWithFile();
    Choose(401);
    // The letter "i" is in all three records, in "disease", "Kidneys" and "Smith", so the results
    // window starts with the same lines as FolianView and the two can be compared after the save.
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "i");
        dialog.PressButton(IDOK);
    });
    Choose(212);
    ASSERT_EQ(SearchResultsWindows().size(), 1u);
    ListViewWindow& results = *SearchResultsWindows().front();
    ASSERT_EQ(Lines(results.List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=1", "Brown T() : Kidneys=2",
                                        "Smith JM(1990) : Heart failure=0"}));
    // The click does two things the test needs: it brings "Brown T" into the main window to be
    // edited, and it tags the line whose tag has to survive the move.
    List().UserClick(1, ListBox::ClickModifier::None);
    ASSERT_EQ(Main().ItemText(111), "Brown T");
    Main().SetItemText(111, "Zimmer T");
    Click(909);
    // The saved record keeps index 2 while its line goes from place 1 to place 2, since "Zimmer"
    // sorts after "Smith". The tag checked next has to be at the new place: a tag kept by line
    // number would now be on "Smith JM".
    EXPECT_EQ(Lines(List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=1", "Smith JM(1990) : Heart failure=0",
                                        "Zimmer T() : Kidneys=2"}));
    EXPECT_EQ(List().SelectedItems(), std::vector<int>{2});
    EXPECT_EQ(Lines(results.List()), Lines(List()));

    // 908 begins a new item and 909 saves it. It goes to the end of the file, hence index 3,
    // though its line sorts to the second place.
    Click(908);
    Main().SetItemText(111, "Cole A");
    Main().SetItemText(112, "Bones");
    Click(909);
    EXPECT_EQ(Lines(List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=1", "Cole A() : Bones=3",
                                        "Smith JM(1990) : Heart failure=0", "Zimmer T() : Kidneys=2"}));
    EXPECT_EQ(results.List().Count(), 3);
    ExpectScriptUsed();
}

// A pasted record and the records of an appended file are in the file, so FolianView lists them.
TEST_F(ListWindowTest, PasteRecordAndAppendFileGiveFolianViewTheirLines) {
    StartWithFile();
    WriteBib(directory.File("more.bib"), {{{"Authors", "Cole A"}, {"Title", "Bones"}}});
    Choose(401);
    Choose(205); // record 0 onto the record clipboard, then changed in the file
    // Renaming the record after it was copied makes the copy and its source differ. The pasted
    // line still reads "Smith JM" and has the new index 3, while the source at index 0 reads
    // "Zimmer T".
    Main().SetItemText(111, "Zimmer T");
    Click(909);
    Click(908);
    user.AnswerMessageBox("Sure you want to paste?", "Excuse me...", IDYES);
    Choose(206);
    EXPECT_EQ(Lines(List()), (std::vector<std::string>{
                                 "adams K(1985) : Lung disease=1", "Brown T() : Kidneys=2",
                                 "Smith JM(1990) : Heart failure=3", "Zimmer T(1990) : Heart failure=0"}));
    // The answer to the file dialog is set before the command that opens it. The appended record
    // follows the pasted one in the file, so "Cole A" gets index 4.
    user.ChooseFile(directory.File("more.bib"));
    Choose(110);
    EXPECT_EQ(Lines(List()),
              (std::vector<std::string>{"adams K(1985) : Lung disease=1", "Brown T() : Kidneys=2",
                                        "Cole A() : Bones=4", "Smith JM(1990) : Heart failure=3",
                                        "Zimmer T(1990) : Heart failure=0"}));
    ExpectScriptUsed();
}

TEST_F(ListWindowTest, NewAndOpenCloseTheList) {
    StartWithFile();
    Choose(401);
    // The mode is switched on with the list already open. Whatever that does to the main window,
    // it has to be visible once 104 has closed the list, or the user would be left with no window
    // at all.
    Choose(403);
    Choose(104);
    EXPECT_FALSE(View().IsCreated());
    EXPECT_FALSE(FolianView().IsCreated());
    EXPECT_TRUE(Main().IsVisible());
    ExpectScriptUsed();
}

// One search and what it has to give. The two flags go to the dialog's check boxes 104 and 105,
// and the lines are in the form Lines makes, in sorted order.
struct FindCase {
    const char* query;
    bool caseSensitive, searchAbstract;
    std::vector<std::string> lines; // empty: no results window
};

TEST_F(ListWindowTest, FindListsTheHitsOfEachSearchInAWindowOfItsOwn) {
    // Words are planted in fields that a search leaves alone. Year, pages, editor, publisher and
    // city hold "1990", "77", "Jones" and "Boston", and a query joining these by "or" finds
    // nothing, even with the abstract searched.
    StartWithFile({
        {{"Authors", "Smith JM"}, {"Title", "Heart failure"}, {"Year", "1990"}, {"Pages", "77"}},
        {{"Authors", "SMITH K"}, {"Title", "Lungs"}, {"Abstract", "heart rat"}, {"Editor", "Jones"}},
        {{"Authors", "smith\xe9"}, {"Title", "Kidney"}, {"Keywords", "MH:Heart"}, {"Source", "Lancet"}},
        {{"Authors", "Doe\xc9"}, {"Title", "xyz"}, {"Publisher", "Jones"}, {"City", "Boston"}},
    });
    // "smith" finds three spellings without regard to case, but "Smith" with the case box on finds
    // only record 0. "rat" is in an abstract, so it needs the abstract box. "heart & !lancet"
    // keeps record 0 alone: record 1 has "heart" only in its abstract, and record 2 has Lancet as
    // its source. An empty query matches nothing.
    const FindCase cases[] = {
        {"smith",
         false,
         false,
         {"Smith JM(1990) : Heart failure=0", "SMITH K() : Lungs=1", "smith\xe9() : Kidney=2"}},
        {"Smith", true, false, {"Smith JM(1990) : Heart failure=0"}},
        {"rat", false, false, {}},
        {"rat", false, true, {"SMITH K() : Lungs=1"}},
        {"heart & !lancet", false, false, {"Smith JM(1990) : Heart failure=0"}},
        {"\xe9", false, false, {"smith\xe9() : Kidney=2"}}, // "é" stays as it is and does not find "É"
        {"\xc9", false, false, {"Doe\xc9() : xyz=3"}},
        {"jmheart", false, false, {"Smith JM(1990) : Heart failure=0"}}, // authors and title joined
        {"1990 | 77 | jones | boston", false, true, {}},
        {"", false, false, {}},
    };
    const auto shownBefore = Shown();
    // Results windows stay open from case to case, so this counts the searches with hits so far. A
    // search without hits has to leave the number as it was.
    std::size_t windows = 0;
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.query);
        user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
            TypeOver(dialog, 101, c.query);
            // Both boxes are set in each case, on or off, because the dialog opens with the
            // settings of the search before; a box left alone would carry over from the last row.
            dialog.ItemAs<Button>(104).SetChecked(c.caseSensitive);
            dialog.ItemAs<Button>(105).SetChecked(c.searchAbstract);
            dialog.PressButton(IDOK);
        });
        // The message comes up while the command runs, so its answer has to be ready before
        // Choose. It is set only for the cases in which a message is expected.
        if (c.lines.empty()) {
            user.AnswerMessageBox("No reference matches the query.", "Find...", IDOK);
        }
        Choose(212);
        auto open = SearchResultsWindows();
        if (c.lines.empty()) {
            EXPECT_EQ(open.size(), windows);
            continue;
        }
        ASSERT_EQ(open.size(), ++windows);
        // The newest window is the last in the list, so this is the one the search has just
        // opened.
        ListViewWindow& results = *open.back();
        EXPECT_EQ(Lines(results.List()), c.lines);
        // The caption shows the query as it was searched: "smith" becomes "Search: SMITH  Items:
        // 3", while with the case box on "Smith" stays as typed. Only ASCII letters are raised, so
        // the byte for "é" is unchanged.
        const std::string query = c.caseSensitive ? c.query : UpperCaseAscii(c.query);
        EXPECT_EQ(results.Caption(), "Search: " + query + "  Items: " + std::to_string(c.lines.size()));
        EXPECT_FALSE(results.IsTopmost());
        EXPECT_TRUE(results.GetMenu()->IsChecked(106));
    }
    EXPECT_EQ(Shown(), shownBefore);
    EXPECT_EQ(Main().Store().CurrentIndex, 0);
    EXPECT_FALSE(FolianView().IsCreated());
    ExpectScriptUsed();
}

TEST_F(ListWindowTest, AQueryTooComplexToSearchSaysSo) {
    StartWithFile();
    // Two ways to be too complex: fourteen terms joined by "|", and one term inside 22 pairs of
    // parentheses. In the second the parentheses do pair, so the refusal must come from the depth
    // and not from the check for pairing.
    const std::string queries[] = {"a|b|c|d|e|f|g|h|i|j|k|l|m|smith",
                                   std::string(22, '(') + "heart" + std::string(22, ')')};
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
            TypeOver(dialog, 101, query);
            dialog.PressButton(IDOK);
        });
        user.AnswerMessageBox("The query is too complex to search: use fewer terms and parentheses.",
                              "Find...", IDOK);
        Choose(212);
        ExpectScriptUsed();
        // Both queries hold a word that is in the file, "smith" and "heart", so an empty set of
        // windows means that the search was refused and not merely without hits.
        EXPECT_TRUE(SearchResultsWindows().empty());
    }
}

// One session of several searches, since what is tested is what the dialog carries from one
// opening to the next: the query, the two check boxes and nothing else typed in between.
TEST_F(ListWindowTest, FindKeepsItsSettingsAndSaysWhenTheParenthesesDoNotPair) {
    StartWithFile();
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        EXPECT_EQ(dialog.ItemText(101), "");
        // Two parentheses are opened and none is closed.
        TypeOver(dialog, 101, "(heart & (lung | kidney");
        // Turns on searching the abstract. The setting stays for the rest of the test, and the
        // later search for "heart" depends on it to find its second hit.
        Click(dialog, 105);
        dialog.PressButton(IDOK);
    });
    user.AnswerMessageBox(
        "The query's parentheses do not pair up, so nothing can match: give every \"(\" its "
        "\")\".",
        "Find...", IDOK);
    Choose(212);
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(user.Beeps(), 0) << "said once, not beeped for every reference";
    EXPECT_TRUE(SearchResultsWindows().empty());
    // The old query is selected whole: what is typed next replaces it instead of joining it.
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        auto& field = dialog.ItemAs<Edit>(101);
        EXPECT_EQ(field.SelectedText(), "(heart & (lung | kidney");
        EXPECT_FALSE(Checked(dialog, 104));
        EXPECT_TRUE(Checked(dialog, 105));
        field.Type("kidney");
        EXPECT_EQ(dialog.ItemText(101), "kidney");
        // The dialog is cancelled after typing, so no search is made with the new text.
        dialog.PressButton(IDCANCEL);
    });
    static_cast<Button&>(Main().Item(902)).Click();
    EXPECT_TRUE(SearchResultsWindows().empty());

    // Closing a results window leaves the FolianView state alone.
    Choose(401);
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "heart");
        dialog.PressButton(IDOK);
    });
    Choose(212);
    ASSERT_EQ(SearchResultsWindows().size(), 1u);
    ListViewWindow& results = *SearchResultsWindows().front();
    EXPECT_EQ(results.Caption(), "Search: HEART  Items: 2"); // the title, and the abstract "renal heart"
    // A results window opens with 106 checked although it is not on top. The first choice
    // therefore only clears the check mark, and it takes the second to put the window on top.
    results.GetMenu()->Choose(106);
    EXPECT_FALSE(results.IsTopmost());
    EXPECT_FALSE(results.GetMenu()->IsChecked(106));
    results.GetMenu()->Choose(106);
    EXPECT_TRUE(results.IsTopmost());
    results.List().UserClick(0, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(111), "Brown T");
    results.GetMenu()->Choose(109);
    EXPECT_TRUE(SearchResultsWindows().empty());
    EXPECT_TRUE(FolianView().IsCreated());
    ExpectScriptUsed();

    // This answer is for Find and not for 104, which closes the file without asking as nothing was
    // changed. No handler is set for the Find dialog: without a file the command has to stop at
    // the message.
    user.AnswerMessageBox("Sorry, No File Open", "ERROR", IDOK);
    Choose(104);
    Choose(212);
    ExpectScriptUsed();
}

// Every title holds "heart"; the list sorts them the other way round from the file.
const std::vector<BibRecord> Hearts = {
    {{"Authors", "Doe A"}, {"Title", "Heart A"}},
    {{"Authors", "Cole B"}, {"Title", "Heart B"}},
    {{"Authors", "Bell C"}, {"Title", "Heart C"}},
    {{"Authors", "Abel D"}, {"Title", "Heart D"}},
};

// A delete has to reach all the open results windows, including one that never listed the deleted
// reference, because the indexes behind its lines change too.
TEST_F(ListWindowTest, DeleteRecordTakesItsLineOutOfFindsResultsAndTheLaterLinesFollow) {
    WriteStyles({Style("DEFAULT", "T")});
    StartWithFile(Hearts);
    ChooseInBox("DEFAULT");
    // The first query hits all four records and the second only "Abel D" and "Bell C", which gives
    // one window that will lose a line and one that will not.
    for (const char* query : {"heart", "abel | bell"}) {
        user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
            TypeOver(dialog, 101, query);
            dialog.PressButton(IDOK);
        });
        Choose(212);
    }
    ASSERT_EQ(SearchResultsWindows().size(), 2u);
    ListViewWindow& all = *SearchResultsWindows().front();
    ListViewWindow& some = *SearchResultsWindows().back();

    all.List().UserClick(2, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(111), "Cole B");
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    ExpectScriptUsed();
    // Sorted as before, the deleted line gone, a window without it shifted all the same.
    EXPECT_EQ(Lines(all.List()), (std::vector<std::string>{"Abel D() : Heart D=2", "Bell C() : Heart C=1",
                                                           "Doe A() : Heart A=0"}));
    EXPECT_EQ(all.Caption(), "Search: HEART  Items: 3");
    EXPECT_EQ(Lines(some.List()), (std::vector<std::string>{"Abel D() : Heart D=2", "Bell C() : Heart C=1"}));
    EXPECT_EQ(some.Caption(), "Search: ABEL | BELL  Items: 2");

    // Clicking the lines after the delete tests the shifted indexes for real: each has to bring up
    // the reference that its text names, in both windows.
    all.List().UserClick(1, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(111), "Bell C");
    some.List().UserClick(0, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(111), "Abel D");
    some.List().UserClick(1, ListBox::ClickModifier::Shift);
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    some.GetMenu()->Choose(101);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""), "Heart D\r\nHeart C\r\n");

    // A further delete from a results window takes the reference its line shows.
    all.List().UserClick(0, ListBox::ClickModifier::None);
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    ExpectScriptUsed();
    // The file is read from disk while the application still runs, so both deletes have been
    // written by then.
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 2u);
    EXPECT_EQ(Lines(all.List()), (std::vector<std::string>{"Bell C() : Heart C=1", "Doe A() : Heart A=0"}));
    EXPECT_EQ(Lines(some.List()), (std::vector<std::string>{"Bell C() : Heart C=1"}));
    EXPECT_EQ(some.Caption(), "Search: ABEL | BELL  Items: 1");
}

// The style "T" puts out only the title, which makes the text easy to foretell. The export is
// tried with No and with Yes, to the clipboard and then to a file.
TEST_F(ListWindowTest, ExportOfTaggedLinesInListOrder) {
    WriteStyles({Style("DEFAULT", "T")});
    StartWithFile();
    ChooseInBox("DEFAULT");
    Choose(401);
    // Tags the first and the last line and leaves "Brown T" between them out. In the file "Smith
    // JM" comes first, so the order of the output tells whether the export follows the list.
    List().UserClick(0, ListBox::ClickModifier::None);
    List().UserClick(2, ListBox::ClickModifier::Control);
    // A full copy of the reference on show, to be compared with the store after the export. The
    // comparison takes in all its bytes and not just the fields on screen, so an export that left
    // another reference in its place would be caught.
    const ReferenceRecord shown = Main().Store().CurrentRecord;
    const std::int32_t shownIndex = Main().Store().CurrentIndex;

    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDNO);
    View().GetMenu()->Choose(101);
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNO | MB_ICONSTOP));

    // A known text on the clipboard: if the export wrote nothing, "before" would be read back and
    // the checks below would fail instead of passing on something left from earlier.
    clipboard::Put({{std::string(clipboard::TextFormat), "before"}});
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    View().GetMenu()->Choose(101);
    const std::string plain = clipboard::Get(clipboard::TextFormat).value_or("");
    const std::string rtf = clipboard::Get(clipboard::RtfFormat).value_or("");
    // The plain text is one title after another, each with a line end behind it, the last one too.
    // The RTF has one header for the whole export, and its closing brace comes after the last
    // paragraph.
    EXPECT_EQ(plain.find("Lung disease"), 0u) << plain;
    EXPECT_NE(plain.find("\r\nHeart failure"), std::string::npos) << plain;
    EXPECT_EQ(plain.substr(plain.size() - 2), "\r\n");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\pard\\plain ", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("Lung disease"), std::string::npos);
    EXPECT_LT(rtf.find("Lung disease"), rtf.find("Heart failure"));
    EXPECT_EQ(rtf.substr(rtf.size() - 6), "\\par }");
    EXPECT_EQ(Main().Store().CurrentIndex, shownIndex);
    EXPECT_EQ(std::memcmp(&Main().Store().CurrentRecord, &shown, sizeof shown), 0);
    // The next citation reaches the clipboard again.
    Choose(801);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""), FieldText(shown.Title));

    // Export To File...: No shows no file dialog; Yes writes the same plain text and one line end more.
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDNO);
    View().GetMenu()->Choose(102);
    ExpectScriptUsed();
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    user.ChooseFile(directory.File("tagged"));
    View().GetMenu()->Choose(102);
    // The name was given as "tagged", and the export added the extension ".ref" to it.
    EXPECT_EQ(ReadBytes(directory.File("tagged.ref")), plain + "\r\n");
    EXPECT_EQ(LastFileDialog().fileRequest.fileName, "*.ref");
    ExpectScriptUsed();
}

TEST_F(ListWindowTest, ExportWithOneLineOrNoStyleFallsBackOrDeclines) {
    WriteStyles({Style("DEFAULT", "T")});
    StartWithFile();
    Choose(401);
    ChooseInBox("DEFAULT");
    // A new item pending: the formatter's refusal once for each tagged reference, nothing added.
    List().UserClick(0, ListBox::ClickModifier::None);
    List().UserClick(1, ListBox::ClickModifier::Shift);
    Main().SendMessage(WM_COMMAND, 157, 1);
    user.AnswerMessageBox("This will export all 2 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    user.AnswerMessageBox("Item must be saved first", "Sorry...", IDOK);
    user.AnswerMessageBox("Item must be saved first", "Sorry...", IDOK);
    View().GetMenu()->Choose(101);
    // With both references refused, the clipboard still gets an RTF document, but one that holds
    // only its opening and its closing brace.
    EXPECT_EQ(clipboard::Get(clipboard::RtfFormat).value_or(""), "{\\rtf1\\ansi}");
    ExpectScriptUsed();

    // One line tagged: the main window's own export of the reference it shows.
    List().UserClick(2, ListBox::ClickModifier::None);
    // A single tagged line brings no question about the number of items, and the text has no line
    // end after it, unlike an export of several. The click just before has also put a saved
    // reference in place of the pending new item, so the formatter no longer refuses.
    View().GetMenu()->Choose(101);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""), "Heart failure");
    ExpectScriptUsed();
}

TEST_F(ListWindowTest, TooManyTaggedForTheBuffersExportsNothing) {
    std::vector<BibRecord> records;
    // Forty titles of 500 letters come to 20,000 characters before any line ends. The remainder by
    // 26 keeps the letters within "a" to "z": record 26 begins again at "a".
    for (int i = 0; i < 40; ++i) {
        records.push_back(
            {{"Authors", "Author " + std::to_string(i)}, {"Title", std::string(500, 'a' + i % 26)}});
    }
    WriteStyles({Style("DEFAULT", "T")});
    StartWithFile(records);
    ChooseInBox("DEFAULT");
    Choose(401);
    // An index of -1 stands for all the lines, as in the list box message of Windows, and the
    // question then has to name 40 items.
    List().SetSelected(-1, true);
    clipboard::Put({{std::string(clipboard::TextFormat), "before"}});
    user.AnswerMessageBox("This will export all 40 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    // The two boxes come in this order: the question is answered with Yes, and only then does the
    // export find that the items are too many.
    user.AnswerMessageBox("Too Many Items Tagged for Export...\r\nSuggest breaking them up", "Export...",
                          IDOK);
    // No file is chosen for this command, since the refusal has to come before the file dialog.
    // The clipboard is left alone as well.
    View().GetMenu()->Choose(102);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""), "before");
    EXPECT_FALSE(std::filesystem::exists(directory.File("tagged.ref")));
    ExpectScriptUsed();
    // An ordinary citation right after the refusal shows that nothing from the abandoned export
    // stands in the way of the next one.
    Choose(801);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""),
              FieldText(Main().Store().CurrentRecord.Title));
}

// Two groups planted among references that are no one's duplicates: the groups come in the order of
// their first records, each in file order, neither in the sorted list's order.
const std::vector<BibRecord> Planted = {
    {{"Authors", "Zeta A, Doe B"},
     {"Title", "Heart failure"},
     {"Year", "1990"},
     {"Source", "Lancet"},
     {"Volume", "45"},
     {"Pages", "123-9"}},
    {{"Authors", "Adams K"}, {"Title", "Lung disease"}, {"Year", "1985"}},
    {{"Authors", "Zeta A"}, {"Title", "HEART  failure."}, {"Year", "1990"}},
    {{"Authors", "Brown T"}, {"Title", "Kidneys"}, {"Year", "1970"}},
    {{"Authors", "adams k"}, {"Title", "Lung-disease"}, {"Year", "1985"}},
    {{"Authors", "Zeta A"},
     {"Title", "Another title"},
     {"Year", "1990"},
     {"Source", "lancet"},
     {"Volume", "45"},
     {"Pages", "123-129"}},
};

// The results are ordered by group and not sorted like the other lists. Deletes and saved edits
// have to keep that order, while the indexes, the numbers and the counts in the caption follow the
// file.
TEST_F(ListWindowTest, FindDuplicatesListsTheGroupsInOrderAndDeletesAsFromFindsResults) {
    StartWithFile(Planted);
    Choose(401);
    Choose(405);
    ASSERT_EQ(SearchResultsWindows().size(), 1u);
    ListViewWindow& results = *SearchResultsWindows().front();
    // "No." is the index plus one. Record 2 differs from record 0 in its title only by case,
    // spacing and a full stop. Record 5 has another title but the same author, year, source and
    // volume, and its pages 123-129 are 123-9 written out. "Brown T", record 3, is in no group.
    EXPECT_EQ(Lines(results.List()),
              (std::vector<std::string>{"Group 1  No. 1  Zeta A(1990) : Heart failure=0",
                                        "Group 1  No. 3  Zeta A(1990) : HEART  failure.=2",
                                        "Group 1  No. 6  Zeta A(1990) : Another title=5",
                                        "Group 2  No. 2  Adams K(1985) : Lung disease=1",
                                        "Group 2  No. 5  adams k(1985) : Lung-disease=4"}));
    EXPECT_EQ(results.Caption(), "Duplicates  Groups: 2  Items: 5");
    EXPECT_FALSE(results.IsTopmost());
    EXPECT_EQ(Main().Store().CurrentIndex, 0);
    EXPECT_EQ(LatestStatusPopup(), nullptr) << "the progress pop-up closes with the fill";

    // The second of the first group goes: the lines after it lead to their references still.
    results.List().UserClick(1, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(112), "HEART  failure.");
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    // Record 2 is gone, so 5 becomes 4 and 4 becomes 3, and "No. 6" and "No. 5" go down with them.
    // "Adams K" at index 1 came before it in the file and keeps its number, though its line stands
    // below the deleted one.
    EXPECT_EQ(Lines(results.List()),
              (std::vector<std::string>{"Group 1  No. 1  Zeta A(1990) : Heart failure=0",
                                        "Group 1  No. 5  Zeta A(1990) : Another title=4",
                                        "Group 2  No. 2  Adams K(1985) : Lung disease=1",
                                        "Group 2  No. 4  adams k(1985) : Lung-disease=3"}));
    EXPECT_EQ(results.Caption(), "Duplicates  Groups: 2  Items: 4");
    EXPECT_EQ(List().Count(), 5) << "FolianView is filled afresh as after any Delete Record";
    results.List().UserClick(3, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(112), "Lung-disease");
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    results.List().UserClick(2, ListBox::ClickModifier::None);
    user.AnswerMessageBox("Are You Sure?", "Delete Record", IDYES);
    Choose(207);
    EXPECT_EQ(Lines(results.List()),
              (std::vector<std::string>{"Group 1  No. 1  Zeta A(1990) : Heart failure=0",
                                        "Group 1  No. 3  Zeta A(1990) : Another title=2"}));
    EXPECT_EQ(results.Caption(), "Duplicates  Groups: 1  Items: 2");
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).size(), 3u);
    results.List().UserClick(1, ListBox::ClickModifier::None);
    EXPECT_EQ(Main().ItemText(112), "Another title");
    ExpectScriptUsed();
    // A saved edit keeps its line in its group, out of the sorted order.
    Main().SetItemText(112, "Aardvarks");
    // By the sorted order "Aardvarks" would come before "Heart failure", as both have the same
    // author and year. Here it stays second, and it stays in its group although the new title was
    // never compared again.
    Click(909);
    EXPECT_EQ(Lines(results.List()),
              (std::vector<std::string>{"Group 1  No. 1  Zeta A(1990) : Heart failure=0",
                                        "Group 1  No. 3  Zeta A(1990) : Aardvarks=2"}));
    EXPECT_EQ(results.Caption(), "Duplicates  Groups: 1  Items: 2");

    // Find's results keep the list's sorted order beside it.
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "zeta");
        dialog.PressButton(IDOK);
    });
    Choose(212);
    ASSERT_EQ(SearchResultsWindows().size(), 2u);
    // The same two references in a Find window: here the title decides between them, so
    // "Aardvarks" comes first.
    EXPECT_EQ(Lines(SearchResultsWindows().back()->List()),
              (std::vector<std::string>{"Zeta A(1990) : Aardvarks=2", "Zeta A(1990) : Heart failure=0"}));

    ExpectScriptUsed();
}

TEST_F(ListWindowTest, FindDuplicatesExportsTheTaggedGroupInListOrder) {
    WriteStyles({Style("DEFAULT", "T")});
    StartWithFile(Planted);
    ChooseInBox("DEFAULT");
    // FolianView is not opened in this test: a results window exports its own tagged lines and
    // does not need the other list.
    Choose(405);
    ListViewWindow& results = *SearchResultsWindows().front();
    results.List().UserClick(0, ListBox::ClickModifier::None);
    results.List().UserClick(2, ListBox::ClickModifier::Shift);
    user.AnswerMessageBox("This will export all 3 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    results.GetMenu()->Choose(101);
    EXPECT_EQ(clipboard::Get(clipboard::TextFormat).value_or(""),
              "Heart failure\r\nHEART  failure.\r\nAnother title\r\n");
    user.AnswerMessageBox("This will export all 3 selected items.\r\nPress YES to proceed and NO to cancel",
                          "Export...", IDYES);
    user.ChooseFile(directory.File("group"));
    results.GetMenu()->Choose(102);
    EXPECT_EQ(ReadBytes(directory.File("group.ref")),
              "Heart failure\r\nHEART  failure.\r\nAnother title\r\n\r\n");
    ExpectScriptUsed();
}

// The records are all different, so the search ends with a message, shown as information and not
// as a warning. The progress pop-up has to be gone in this case too, with no results window to
// follow it.
TEST_F(ListWindowTest, FindDuplicatesWithoutDuplicatesOrFileSaysSo) {
    StartWithFile();
    user.AnswerMessageBox("No reference is in the file more than once.", "Find Duplicates...", IDOK);
    Choose(405);
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(SearchResultsWindows().empty());
    EXPECT_EQ(LatestStatusPopup(), nullptr);

    // Closes the file, so the next command is refused for lack of a file and not for lack of
    // duplicates.
    Choose(104);
    user.AnswerMessageBox("Sorry, No File Open", "ERROR", IDOK);
    Choose(405);
    EXPECT_TRUE(SearchResultsWindows().empty());
    ExpectScriptUsed();
}

// Goes through both kinds of results window, Find's and the duplicates', and through the ways a
// file can go: another is opened over it, it is closed by 104, or it stays because the user
// cancels.
TEST_F(ListWindowTest, OpenAndNewCloseEveryResultsWindow) {
    WriteBib(directory.File("other.bib"), Unsorted);
    StartWithFile(Planted);
    Choose(401);
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "zeta");
        dialog.PressButton(IDOK);
    });
    Choose(212);
    Choose(405);
    ASSERT_EQ(SearchResultsWindows().size(), 2u);
    // Their lines lead to records of the file that is going.
    user.ChooseFile(directory.File("other.bib"));
    Choose(106);
    EXPECT_EQ(Main().ItemText(111), "Smith JM, Jones AB");
    EXPECT_TRUE(SearchResultsWindows().empty());
    EXPECT_FALSE(View().IsCreated());

    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "heart");
        dialog.PressButton(IDOK);
    });
    // The dialog's abstract box was never turned on here, so only "Heart failure" is found in the
    // new file; one hit is enough to have a window for 104 to close.
    Choose(212);
    ASSERT_EQ(SearchResultsWindows().size(), 1u);
    Choose(104);
    EXPECT_TRUE(SearchResultsWindows().empty());

    // Open cancelled at its question keeps the file and its results.
    user.ChooseFile(directory.File("other.bib"));
    Choose(106);
    user.HandleDialog("FINDDLG", [&](Dialog& dialog) {
        TypeOver(dialog, 101, "heart");
        dialog.PressButton(IDOK);
    });
    Choose(212);
    Main().SetItemText(112, "Retitled"); // something to ask about
    // Cancel has to end the command at this question. No file is chosen for the dialog that would
    // come after it, and the window that is left still leads to records of the open file.
    user.AnswerMessageBox("Do you want to save ?", "File not saved", IDCANCEL);
    Choose(106);
    EXPECT_EQ(SearchResultsWindows().size(), 1u);
    ExpectScriptUsed();
}

} // namespace
