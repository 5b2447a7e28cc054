// The "Journal Style" box and the Style Editor, driven as a user drives them.

#include "StyleWindowTest.h"

#include <filesystem>

#include "platform/testing/TestApplication.h"
#include "store/FileFaults.h"
#include "styles/StyleMessages.h"

using namespace platform;
using platform::testing::ScriptedUser;

namespace {

// Turns a fixed-size record field into a string for comparison. The length passed includes the
// terminating zero, and strlen relies on the field having one.
std::string Text(const char* field) {
    return std::string(FieldText(field, std::strlen(field) + 1));
}

} // namespace

TEST_F(StyleWindowTest, WithoutAStyleFileItSaysSoCreatesOneAndAFirstNewStyleGetsRecordZero) {
    // Has to be set before Start(), since the style file is looked for during start-up.
    startWithoutStyleFile = true;
    Start();
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].text, "StyleFile Not Found, creating one");
    EXPECT_EQ(user.MessageBoxes()[0].caption, "Wait a sec");
    ASSERT_TRUE(std::filesystem::exists("revirir.st1"));
    // Creating the file writes no record: it stays at 0 bytes until the first style is saved.
    EXPECT_EQ(std::filesystem::file_size("revirir.st1"), 0u);
    // Entries() gives each row as name=number. For a style the number is its zero-based place in
    // the file, and the NEW STYLE row carries 999.
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW STYLE=999"});
    EXPECT_EQ(Box().CurrentSelection(), -1);
    EXPECT_EQ(Main().GetSession().CurrentStyle, NoStyleChosen);
    EXPECT_EQ(user.MessageBoxes()[0].flags, unsigned(MB_OK));

    // Nothing was read, so the untouched name-form groups leave 0 in the new style.
    user.HandleDialog("STYLEEDIT", [](Dialog& editor) {
        TypeOver(editor, 102, "Vancouver");
        editor.PressButton(IDOK);
    });
    ChooseInBox("NEW STYLE");
    ExpectScriptUsed();
    const std::vector<StyleRecord> styles = ReadStyles();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(Text(styles[0].StyleName), "Vancouver");
    EXPECT_EQ(styles[0].FirstAuthorForm.Get(), 0);
    EXPECT_EQ(styles[0].MiddleAuthorForm.Get(), 0);
    EXPECT_EQ(styles[0].LastAuthorForm.Get(), 0);
    // The first record ever saved gets number 0, and its row is added, selected and made the
    // current style in one go.
    EXPECT_EQ((std::vector<std::string>{"NEW STYLE=999", "Vancouver=0"}), Entries());
    EXPECT_EQ(Selected(), "Vancouver");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 0);
}

TEST_F(StyleWindowTest, AStyleFileThatCannotBeOpenedOrMadeAtStartUpIsAFatalFileErrorNeverNotFound) {
    struct Case {
        const char* what;
        bool styleFileThere;
        FileOperation failing;
        int error;
        const char* report;
    };
    const Case cases[] = {
        // The folder refuses the new file: "not found" is true, and the creation fails.
        {"no style file, the folder cannot be written", false, FileOperation::Create, EACCES,
         "Create failed on revirir.st1: Permission denied"},
        {"a style file that cannot be opened", true, FileOperation::Open, EIO,
         "Open failed on revirir.st1: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startWithoutStyleFile = !c.styleFileThere;
        if (c.styleFileThere) {
            WriteStyles({Style("DEFAULT")});
        }
        const std::string before = c.styleFileThere ? ReadBytes("revirir.st1") : "";
        // Both passes share one list of message boxes, so only those added since this point are
        // counted.
        const std::size_t shownBefore = user.MessageBoxes().size();
        platform::testing::ExpectFatalErrors(true);
        // Set only after the style file has been written and its bytes read, so that the
        // preparation does not run into the fault itself.
        FileFaults::Fail(c.failing, 1, c.error);
        Start();
        platform::testing::ExpectFatalErrors(false);
        // Cleared before the file is read again below, or the check itself could hit the failure.
        FileFaults::Clear();
        // Each pass expects a list with just its own report, so taking the errors must also leave
        // nothing behind for the next pass.
        EXPECT_EQ(platform::testing::TakeFatalErrors(), std::vector<std::string>{c.report});
        EXPECT_FALSE(Main().IsVisible());
        // The missing file first brings up the not-found message and then the failed creation. The
        // file that exists but cannot be opened must go straight to the fatal error, as treating
        // it as missing would lead to creating it anew.
        EXPECT_EQ(user.MessageBoxes().size() - shownBefore, c.styleFileThere ? 0u : 1u)
            << "only a missing file is not found";
        if (c.styleFileThere) {
            EXPECT_EQ(ReadBytes("revirir.st1"), before) << "the user's styles are not emptied";
        }
        ExpectScriptUsed();
        // Called by hand so that the next case can start again with its own style file.
        TearDown();
    }
}

TEST_F(StyleWindowTest, TheListIsSortedAfterNewStyleAndTheFirstDefaultInAnyCaseIsChosen) {
    // In file order these are records 0 to 4. Sorting ignores case and moves only the rows, so
    // "default a" comes second among the styles' names but keeps number 4. NEW STYLE stays on top
    // although "Abc" sorts before it.
    WriteStyles({Style("zeta"), Style("Abc"), Style("DEFAULT b"), Style("Mid"), Style("default a")});
    Start();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW STYLE=999", "Abc=1", "default a=4", "DEFAULT b=2",
                                                   "Mid=3", "zeta=0"}));
    // Two names begin with "default". The one that comes first in the sorted list wins, record 4,
    // and not the one that comes first in the file, record 2.
    EXPECT_EQ(Selected(), "default a");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 4);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(StyleWindowTest, WithoutADefaultNothingIsChosenAndChoosingAStyleOnlySetsIt) {
    WriteStyles({Style("Harvard"), Style("Nature")});
    Start();
    EXPECT_EQ(Box().CurrentSelection(), -1);
    EXPECT_EQ(Main().GetSession().CurrentStyle, NoStyleChosen);
    // With no style chosen, the edit command answers with this message instead of opening the
    // editor.
    user.AnswerMessageBox("Must Choose a Style First!", "Sorry...", IDOK);
    Choose(402);
    ChooseInBox("Nature");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 1);
    ExpectScriptUsed();
    // The exact count also shows that choosing an existing style opened no editor, unlike choosing
    // NEW STYLE.
    EXPECT_EQ(user.Log().size(), 2u); // the About box and the message
}

TEST_F(StyleWindowTest, CancellingANewStyleLeavesNewStyleChosenAndFormattingAsksForAStyle) {
    WriteBib(directory.File("refs.bib"), Numbered(1));
    WriteStyles({Style("DEFAULT")});
    Start({directory.File("refs.bib")});
    user.PressInDialog("STYLEEDIT", IDCANCEL);
    ChooseInBox("NEW STYLE");
    // Cancel does not go back to DEFAULT, which was the choice at start-up. The current style now
    // stands for the NEW STYLE row, which has no record behind it.
    EXPECT_EQ(Main().GetSession().CurrentStyle, NewStyleItem);
    EXPECT_EQ(Selected(), "NEW STYLE");
    EXPECT_EQ(ReadStyles().size(), 1u);
    user.AnswerMessageBox("Please choose a style first!", "EXPORT", IDOK);
    // Exporting needs a real record, so it must ask for a style here although a row in the box is
    // selected.
    Choose(801);
    ExpectScriptUsed();
}

TEST_F(StyleWindowTest, TheEditorShowsTheChosenStyleAndSavingUnchangedKeepsItsValues) {
    StyleRecord style =
        Style("DEFAULT", "A. \\T|.",
              {.first = 3, .middle = -1, .last = -2, .journal = -1, .year = 1, .pages = 1}, "A (Y)");
    style.EtAlAfter.Set(4);
    style.EtAlIfMoreThan.Set(12);
    std::strcpy(style.EtAlText, "u.a.");
    std::strcpy(style.BookDescriptor, "A. T. @Eed. E@");
    // The edited style is deliberately not the first record, so a save that always wrote to record
    // 0 would show up.
    WriteStyles({Style("Other"), style});
    Start();
    std::vector<int> checked;
    std::vector<std::string> texts;
    user.HandleDialog("STYLEEDIT", [&](Dialog& editor) {
        EXPECT_EQ(editor.Caption(), "Style Editor");
        for (int id = 104; id <= 231; ++id) {
            // The range also contains unused numbers and edit fields such as 110 and 112. The cast
            // yields null for an absent control as well as for one that is not a button, so both
            // are skipped.
            if (auto* button = dynamic_cast<Button*>(editor.FindItem(id)); button && button->IsChecked()) {
                checked.push_back(id);
            }
        }
        // This order fixes the order of the expected texts below: 110 shows EtAlAfter, 4, and 133
        // shows EtAlIfMoreThan, 12.
        for (int id : {102, 110, 133, 112, 148, 150, 152}) {
            texts.push_back(editor.ItemText(id));
        }
        editor.PressButton(IDOK);
    });
    Choose(402);
    ExpectScriptUsed();
    // "Smith, JM" first, "Smith JM" middle, "Smith J.M." last, "& Smith JM", Abbreviated, Periods,
    // "1990", "First Page".
    EXPECT_EQ(checked, (std::vector<int>{106, 118, 126, 139, 142, 145, 151, 231}));
    EXPECT_EQ(texts, (std::vector<std::string>{"DEFAULT", "4", "12", "u.a.", "A. \\T|.", "A. T. @Eed. E@",
                                               "A (Y)"}));
    // at() throws if the record is not there, where plain indexing would read past the end.
    const StyleRecord saved = ReadStyles().at(1);
    EXPECT_EQ(saved.FirstAuthorForm.Get(), 3);
    EXPECT_EQ(saved.MiddleAuthorForm.Get(), -1);
    EXPECT_EQ(saved.LastAuthorForm.Get(), -2);
    EXPECT_EQ(saved.JournalForm.Get(), -1);
    EXPECT_EQ(saved.YearForm.Get(), 1);
    EXPECT_EQ(saved.PagesForm.Get(), 1);
    EXPECT_EQ(saved.EtAlAfter.Get(), 4);
    EXPECT_EQ(saved.EtAlIfMoreThan.Get(), 12);
    EXPECT_EQ(Text(saved.EtAlText), "u.a.");
    EXPECT_EQ(Text(saved.Descriptor), "A. \\T|.");
    EXPECT_EQ(Text(saved.BookDescriptor), "A. T. @Eed. E@");
    EXPECT_EQ(Text(saved.InTextStyle), "A (Y)");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 1);
}

TEST_F(StyleWindowTest, SavingAChangedStyleWritesItsRecordAndARenamedStyleKeepsItsPlace) {
    WriteStyles({Style("Apa"), Style("DEFAULT"), Style("Nature")});
    Start();
    user.HandleDialog("STYLEEDIT", [](Dialog& editor) {
        TypeOver(editor, 102, "Zoology");
        Click(editor, 109); // first "J.M. Smith"
        Click(editor, 120); // middle "Smith, JM"
        Click(editor, 128); // last "Smith, J.M."
        Click(editor, 131); // "and Smith JM"
        Click(editor, 140); // Full Name
        Click(editor, 151); // Periods
        Click(editor, 143); // "(1990)"
        Click(editor, 146); // Full Range
        // Number fields are read as far as they make sense: " 7x" skips the blank, stops at the
        // letter and is stored as 7, while "many" has no digits and is stored as 0.
        TypeOver(editor, 110, " 7x");
        TypeOver(editor, 133, "many");
        TypeOver(editor, 112, "and others!"); // 11 characters: the field holds 10
        TypeOver(editor, 148, "A: T");
        TypeOver(editor, 152, "A, Y and more"); // 8 at most
        editor.PressButton(IDOK);
    });
    Choose(402);
    ExpectScriptUsed();
    const std::vector<StyleRecord> styles = ReadStyles();
    ASSERT_EQ(styles.size(), 3u);
    const StyleRecord& saved = styles[1];
    EXPECT_EQ(Text(saved.StyleName), "Zoology");
    EXPECT_EQ(saved.FirstAuthorForm.Get(), 6);
    // The number means the same layout in both author groups: 3 is "Smith, JM" for the middle
    // authors here and for the first author in the test above.
    EXPECT_EQ(saved.MiddleAuthorForm.Get(), 3);
    EXPECT_EQ(saved.LastAuthorForm.Get(), -4);
    // Full Name with Periods is stored as -2, where Abbreviated with Periods was -1 in the test
    // above.
    EXPECT_EQ(saved.JournalForm.Get(), -2);
    EXPECT_EQ(saved.YearForm.Get(), 2);
    EXPECT_EQ(saved.PagesForm.Get(), 2);
    EXPECT_EQ(saved.EtAlAfter.Get(), 7);
    EXPECT_EQ(saved.EtAlIfMoreThan.Get(), 0);
    EXPECT_EQ(Text(saved.EtAlText), "and others");
    EXPECT_EQ(Text(saved.Descriptor), "A: T");
    // Too long a text is cut rather than refused: the first 8 characters of "A, Y and more" are
    // "A, Y and".
    EXPECT_EQ(Text(saved.InTextStyle), "A, Y and");
    // The neighbours are checked because the record is rewritten in place, and a wrong position
    // would damage one of them.
    EXPECT_EQ(Text(styles[0].StyleName), "Apa");
    EXPECT_EQ(Text(styles[2].StyleName), "Nature");
    // The list is not sorted again after a rename: "Zoology" stays between "Apa" and "Nature",
    // where "DEFAULT" was.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW STYLE=999", "Apa=0", "Zoology=1", "Nature=2"}));
    EXPECT_EQ(Selected(), "Zoology");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 1);
}

TEST_F(StyleWindowTest, ANewStyleStartsFromTheTemplateAndTheFormsOfTheStyleReadLast) {
    WriteStyles({Style("DEFAULT", "A. T", {.first = 2, .middle = 2, .last = 2}),
                 Style("Nature", "A T", {.first = 5, .middle = -6, .last = -4})});
    Start();
    std::vector<std::string> texts;
    user.HandleDialog("STYLEEDIT", [&](Dialog& editor) {
        for (int id : {102, 110, 112, 133, 148, 150, 152}) {
            texts.push_back(editor.ItemText(id));
        }
        for (int id = 104; id <= 231; ++id) {
            if (auto* button = dynamic_cast<Button*>(editor.FindItem(id))) {
                // No button is checked for a new style, although form values are already waiting
                // behind the groups. A group left alone therefore saves a value the editor does
                // not show.
                EXPECT_FALSE(button->IsChecked()) << id;
            }
        }
        TypeOver(editor, 102, "Cell");
        Click(editor, 118); // middle "Smith JM"; first and last stay unchosen
        editor.PressButton(IDOK);
    });
    ChooseInBox("NEW STYLE");
    ExpectScriptUsed();
    // The descriptor offered for a new style is 11 characters followed by 48 blanks, 59 in all.
    // The blanks are saved with it, so they belong to the comparison.
    const std::string resourceDescriptor = "A.T J Y;V:P" + std::string(48, ' ');
    EXPECT_EQ(texts, (std::vector<std::string>{"", "3", "et. al.", "3", resourceDescriptor, "", "Ae,Y"}));
    const std::vector<StyleRecord> styles = ReadStyles();
    ASSERT_EQ(styles.size(), 3u);
    const StyleRecord& saved = styles[2];
    EXPECT_EQ(Text(saved.StyleName), "Cell");
    // 5 and -4 come from "Nature", the record read last, and not from the chosen "DEFAULT", which
    // has 2 in each. Only the clicked middle group changes, from -6 to 1.
    EXPECT_EQ(saved.FirstAuthorForm.Get(), 5);
    EXPECT_EQ(saved.MiddleAuthorForm.Get(), 1);
    EXPECT_EQ(saved.LastAuthorForm.Get(), -4);
    EXPECT_EQ(saved.EtAlAfter.Get(), 3);
    EXPECT_EQ(saved.EtAlIfMoreThan.Get(), 3);
    EXPECT_EQ(saved.JournalForm.Get(), 2);
    EXPECT_EQ(saved.YearForm.Get(), 2);
    EXPECT_EQ(saved.PagesForm.Get(), 2);
    EXPECT_EQ(Text(saved.Descriptor), resourceDescriptor);
    EXPECT_EQ(Text(saved.InTextStyle), "Ae,Y");
    // The new record goes to the end of the file as number 2, while its row is sorted in by name.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW STYLE=999", "Cell=2", "DEFAULT=0", "Nature=1"}));
    EXPECT_EQ(Selected(), "Cell");
    EXPECT_EQ(Main().GetSession().CurrentStyle, 2);
}

TEST_F(StyleWindowTest, ANameThatSortsBeforeNewStyleIsAddedAfterIt) {
    WriteStyles({Style("DEFAULT")});
    Start();
    user.HandleDialog("STYLEEDIT", [](Dialog& editor) {
        TypeOver(editor, 102, "AAA");
        editor.PressButton(IDOK);
    });
    ChooseInBox("NEW STYLE");
    // "AAA" would come before "NEW STYLE" by name, but the first row is reserved, so sorting
    // begins below it.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"NEW STYLE=999", "AAA=1", "DEFAULT=0"}));
}

TEST_F(StyleWindowTest, AFullStyleFileRefusesANewStyleAndTheEditorStaysOpen) {
    // 999 styles use the numbers 0 to 998. One more would get 999, the number that marks the NEW
    // STYLE row, so the file counts as full.
    std::vector<StyleRecord> styles(999, Style("Style"));
    styles[0] = Style("DEFAULT");
    WriteStyles(styles);
    Start();
    user.HandleDialog("STYLEEDIT", [this](Dialog& editor) {
        TypeOver(editor, 102, "One too many");
        // Queued inside the handler, just before OK triggers the refusal, as the message appears
        // while the editor is still open.
        user.AnswerMessageBox(std::string(StyleFileFullMessage.text), "Sorry...", IDOK);
        editor.PressButton(IDOK);
        EXPECT_FALSE(editor.HasEnded());
        // The refused OK leaves the editor running, so the handler has to end it with Cancel. The
        // current style is then the same as after cancelling any new style.
        editor.PressButton(IDCANCEL);
    });
    ChooseInBox("NEW STYLE");
    ExpectScriptUsed();
    EXPECT_EQ(ReadStyles().size(), 999u);
    // One row for each of the 999 styles plus the NEW STYLE row.
    EXPECT_EQ(Box().Count(), 1000);
    EXPECT_EQ(Main().GetSession().CurrentStyle, NewStyleItem);
}
