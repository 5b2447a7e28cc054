// The Export menu: the citation on the clipboard (801), the export file (805, 806) and in-text
// citations (803, 804).

#include "StyleWindowTest.h"

#include <filesystem>
#include <iterator>

#include "platform/Clipboard.h"

using namespace platform;
namespace clipboard = platform::clipboard;

namespace {

// Drives the main window's export commands as a user would, then compares the clipboard, the
// export file and the session with what the command should leave behind. Answers to message boxes
// and dialogs are queued on the scripted user before the command that raises them, and
// ExpectScriptUsed checks that they were used. Where the clipboard matters, a marker put there
// first tells a refusal, which keeps it, from a citation, which replaces it.
const BibRecord CellGrowth = {{"Authors", "Smith JM, Jones AB, Brown C"},
                              {"Title", "Cell growth"},
                              {"Source", "J Biol Chem 1990 Mar;265(7):3642-9"},
                              {"Year", "1990"},
                              {"Volume", "265"},
                              {"Issue", "7"},
                              {"Pages", "3642-9"}};
const BibRecord Heart = {{"Authors", "Smith JM"}, {"Title", "Heart"}, {"Source", "Lancet 1987;2:10-12"},
                         {"Year", "1987"},        {"Volume", "2"},    {"Pages", "10-12"}};

// In the style text a backslash opens italics, an exclamation mark opens bold and a bar closes
// either. The parentheses around the issue are in the text, but those around the year come from
// the year form, and the page form cuts 3642-9 down to 3642.
const StyleRecord WorkedExample =
    MakeStyle("DEFAULT", "A. \\T|. !J| Y;V(I):P.",
              {.first = 1, .middle = 1, .last = -1, .journal = 1, .year = 2, .pages = 1});

} // namespace

class ExportCommandsTest : public StyleWindowTest {
protected:
    // The references in refs.bib, the styles in the style file, the first reference shown.
    MainWindow& StartWith(const std::vector<BibRecord>& references, const std::vector<StyleRecord>& styles) {
        WriteBib(directory.File("refs.bib"), references);
        WriteStyles(styles);
        return Start({directory.File("refs.bib")});
    }

    static void PutMarker() {
        clipboard::Put({{"CF_TEXT", "before"}, {"Rich Text Format", "{\\rtf1 before}"}});
    }
    static std::string ClipboardText() { return clipboard::Get("CF_TEXT").value_or("<none>"); }
    static std::string ClipboardRtf() { return clipboard::Get("Rich Text Format").value_or("<none>"); }
};

TEST_F(ExportCommandsTest, FormattingRefusesAPendingItemAndAMissingStyleAndLeavesTheClipboardAlone) {
    WriteStyles({WorkedExample});
    Start();
    PutMarker();
    user.AnswerMessageBox("Item must be saved first", "Sorry...", IDOK);
    Choose(801);
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONSTOP));

    // Cancelling the editor that NEW STYLE opens leaves no style chosen, which the second refusal
    // needs.
    user.PressInDialog("STYLEEDIT", IDCANCEL);
    ChooseInBox("NEW STYLE");
    // Without the pending item the command gets as far as the missing style.
    Main().GetSession().DropItem();
    user.AnswerMessageBox("Please choose a style first!", "EXPORT", IDOK);
    Choose(801);
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK));
    ExpectScriptUsed();
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(ClipboardRtf(), "{\\rtf1 before}");
    EXPECT_EQ(Main().ItemText(999), "");
    EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, "");
}

TEST_F(ExportCommandsTest, TheCitationGoesToTheClipboardAsTextAndRtfFromTheMenuAndTheToolbar) {
    StartWith({CellGrowth}, {WorkedExample});
    // The two spaces before (1990) are both real: one belongs to the journal name as taken from
    // Source, inside the bold run, and the other is the style's own space after the bar.
    const std::string plain = "Smith JM, Jones AB and Brown C. Cell growth. J Biol Chem  (1990);265(7):3642.";
    const std::string rtf =
        "{\\rtf1\\ansi \\pard\\plain Smith JM, Jones AB and Brown C. \\i Cell growth\\plain . "
        "\\b J Biol Chem \\plain  (1990);265(7):3642.}";
    for (bool toolbar : {false, true}) {
        PutMarker();
        // The first pass leaves EXPORTING... here, so without this reset the second pass could not
        // show that the toolbar sets it too.
        Main().SetItemText(999, "");
        if (toolbar) {
            Click(915);
        } else {
            Choose(801);
        }
        EXPECT_EQ(ClipboardText(), plain);
        EXPECT_EQ(ClipboardRtf(), rtf);
        EXPECT_EQ(Main().ItemText(999), "EXPORTING...");
        EXPECT_EQ(Main().GetSession().Formatted().LastPlainText, plain);
    }
    EXPECT_TRUE(user.MessageBoxes().empty());

    // The DDE server formats quietly; a tagged export keeps the clipboard.
    Main().SetItemText(999, "");
    // Quiet suppresses the progress text in item 999, while NoClipboard below leaves the clipboard
    // alone but still stores the citation in the session.
    EXPECT_TRUE(Main().FormatReference({.Quiet = true}));
    EXPECT_EQ(Main().ItemText(999), "");
    PutMarker();
    EXPECT_TRUE(Main().FormatReference({.NoClipboard = true}));
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Main().GetSession().Formatted().PlainText, plain);
}

// A title edited on screen is not in the record the formatter cites: the citation is refused, for
// the clipboard, the export file and the in-text forms alike, until Save Item stores the change. (Citation
// Source's changes are in the record and are cited at once.)
TEST_F(ExportCommandsTest, AChangedRecordIsCitedOnlyOnceSaved) {
    StartWith({CellGrowth}, {WorkedExample});
    Main().SetItemText(112, "Cell division");
    PutMarker();
    for (int command : {801, 805, 803, 804}) {
        user.AnswerMessageBox("Item must be saved first", "Sorry...", IDOK);
        Choose(command);
        EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONSTOP));
    }
    ExpectScriptUsed(); // no file dialog for the export file either
    EXPECT_EQ(ClipboardText(), "before");
    Click(909);
    Choose(801);
    EXPECT_EQ(ClipboardText(),
              "Smith JM, Jones AB and Brown C. Cell division. J Biol Chem  (1990);265(7):3642.");

    // The handler has to be in place before button 163 opens the dialog. Volume 265 becomes 266 in
    // the next citation with no click on Save Item in between.
    user.HandleDialog("SOURCE", [](Dialog& dialog) {
        dialog.SetItemText(108, "266"); // Volume
        dialog.PressButton(IDOK);
    });
    Main().ItemAs<Button>(163).Click();
    Choose(801);
    ExpectScriptUsed();
    EXPECT_EQ(ClipboardText(),
              "Smith JM, Jones AB and Brown C. Cell division. J Biol Chem  (1990);266(7):3642.");
}

TEST_F(ExportCommandsTest, AnEmptyCitationPutsOnlyTheRtfDocument) {
    StartWith({CellGrowth}, {Style("DEFAULT", "")});
    PutMarker();
    Choose(801);
    // An empty plain text is left out of the clipboard instead of being stored as an empty string.
    // The marker's text is gone as well, because a new citation replaces the whole contents and
    // not just the formats it brings.
    EXPECT_EQ(ClipboardText(), "<none>");
    EXPECT_EQ(ClipboardRtf(), "{\\rtf1\\ansi \\pard\\plain }");
}

TEST_F(ExportCommandsTest, AStyleChosenInTheBoxAndChangedInTheEditorAppliesToTheNextCitation) {
    StartWith({Heart}, {Style("DEFAULT", "A. T"), Style("Year first", "Y A")});
    ChooseInBox("Year first");
    Choose(801);
    EXPECT_EQ(ClipboardText(), "(1987) Smith JM");
    user.HandleDialog("STYLEEDIT", [](Dialog& editor) {
        TypeOver(editor, 148, "\\T|, Y");
        // Selects the year form without parentheses, so (1987) turns into 1987 in the citation
        // below.
        Click(editor, 142); // "1990"
        editor.PressButton(IDOK);
    });
    Choose(402);
    Choose(801);
    EXPECT_EQ(ClipboardText(), "Heart, 1987");
    EXPECT_EQ(ClipboardRtf(), "{\\rtf1\\ansi \\pard\\plain \\i Heart\\plain , 1987}");
}

TEST_F(ExportCommandsTest, ExportToFileCollectsParagraphsAndKeepsTheFileThroughARefusal) {
    StartWith({Heart, CellGrowth}, {Style("Plain", "A. T"), Style("Lines", "A.>T")});
    // The file is chosen and created before the style is checked. The refusal therefore leaves
    // refs.ref open and empty, and the later exports append to it without another dialog. The name
    // was given without an extension, so .ref is added.
    user.ChooseFile(directory.File("refs"));
    user.AnswerMessageBox("Please choose a style first!", "EXPORT", IDOK);
    Choose(805);
    const auto dialog = LastFileDialog();
    EXPECT_EQ(dialog.caption, "Save File");
    EXPECT_EQ(dialog.fileRequest.fileName, "");
    EXPECT_TRUE(dialog.fileRequest.save);
    ASSERT_TRUE(Main().GetSession().ExportFileOpen());
    EXPECT_EQ(ReadBytes(directory.File("refs.ref")), "");

    ChooseInBox("Plain");
    Choose(805);
    Click(912); // the next reference
    ChooseInBox("Lines");
    Choose(805);
    ExpectScriptUsed();
    // Each citation is followed by a line end and a blank line. The > in the second style becomes
    // a line end inside the citation, between the authors and the title.
    EXPECT_EQ(ReadBytes(directory.File("refs.ref")),
              "Smith JM. Heart\r\n\r\nSmith JM, Jones AB, Brown C.\r\nCell growth\r\n\r\n");
}

TEST_F(ExportCommandsTest, CancellingTheFileDialogCreatesNothing) {
    StartWith({Heart}, {Style("DEFAULT")});
    PutMarker();
    user.CancelFileDialog();
    Choose(805);
    ExpectScriptUsed();
    EXPECT_FALSE(Main().GetSession().ExportFileOpen());
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(ClipboardText(), "before");
    // The directory holds the reference file and the style file, and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ExportCommandsTest, AnExistingFileThatGetsTheExtensionIsReplacedOnlyAfterAsking) {
    WriteBytes(directory.File("refs.ref"), "older list\r\n");
    StartWith({Heart}, {Style("DEFAULT")});
    user.ChooseFile(directory.File("refs"));
    // The dialog returned refs, which does not exist; the clash appears once .ref is added, so the
    // question has to come after the dialog. After Yes the old list is replaced, not appended to.
    user.AnswerMessageBox("refs.ref already exists.\nDo you want to replace it?", "Save File", IDYES);
    Choose(805);
    ExpectScriptUsed();
    EXPECT_EQ(ReadBytes(directory.File("refs.ref")), "Smith JM. Heart\r\n\r\n");
}

TEST_F(ExportCommandsTest, CloseExportFileAsksAndOnlyYesCloses) {
    StartWith({Heart}, {Style("DEFAULT")});
    user.AnswerMessageBox("No Export File Open!", "Sorry...", IDOK);
    Choose(806);

    user.ChooseFile(directory.File("list.txt"));
    Choose(805);
    for (int answer : {IDNO, IDCANCEL}) {
        // Cancel counts as No: the file stays open and can still be appended to.
        user.AnswerMessageBox("Close Export File ?", "", answer);
        Choose(806);
        EXPECT_TRUE(Main().GetSession().ExportFileOpen());
    }
    EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    Choose(805); // appends without a dialog
    user.AnswerMessageBox("Close Export File ?", "", IDYES);
    Choose(806);
    EXPECT_FALSE(Main().GetSession().ExportFileOpen());
    // One citation comes from the export that opened the file and one from the export after the
    // two refused closes, so those lost nothing.
    EXPECT_EQ(ReadBytes(directory.File("list.txt")), "Smith JM. Heart\r\n\r\nSmith JM. Heart\r\n\r\n");

    // The next export asks for a file again.
    user.ChooseFile(directory.File("a.b.c"));
    Choose(805);
    ExpectScriptUsed();
    // A name that already has an extension is kept as it is, with no .ref added.
    EXPECT_EQ(ReadBytes(directory.File("a.b.c")), "Smith JM. Heart\r\n\r\n");
}

TEST_F(ExportCommandsTest, InTextCitationsPutOnlyTheirTextOnTheClipboardInEitherMode) {
    StartWith({Heart}, {Style("DEFAULT", "A", Forms(), "Ae,Y"), Style("Spaced", "A", Forms(), "A e, Y")});
    struct Case {
        const char* style;
        int command;
        const char* citation;
    };
    // The e prints nothing for this single author, but the spaces around it stay. With "A e, Y",
    // 803 encloses the whole and adds a trailing space: "(Smith , 1987) ". 804 drops the comma and
    // encloses the year alone, so the space before e and the one after the comma meet: "Smith
    // (1987)".
    const Case cases[] = {{"DEFAULT", 803, "(Smith,1987) "},
                          {"DEFAULT", 804, "Smith(1987)"},
                          {"Spaced", 803, "(Smith , 1987) "},
                          {"Spaced", 804, "Smith  (1987)"}};
    for (const Case& c : cases) {
        ChooseInBox(c.style);
        PutMarker();
        Choose(c.command);
        EXPECT_EQ(ClipboardText(), c.citation) << c.style << " " << c.command;
        EXPECT_EQ(ClipboardRtf(), "<none>");
    }
    // Command 802 keeps the mode last set.
    Main().SendMessage(WM_COMMAND, 802, 0);
    EXPECT_EQ(ClipboardText(), "Smith  (1987)");
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(ExportCommandsTest, InTextCitationsReportWhatStopsThem) {
    WriteStyles({Style("Empty", "A", Forms(), ""), Style("Backwards", "A", Forms(), "eA"), Style("Fine")});
    Start();
    struct Case {
        const char* style; // nullptr: none chosen
        bool fileOpen;
        const char* text;
        const char* caption;
    };
    // The row without a style must come first, since no later row can undo a choice. Empty is
    // refused for its missing in-text form although the file is closed too, so that check comes
    // before the one for an open file. Backwards needs an open file to reach its own error, but no
    // records: empty.bib will do.
    const Case cases[] = {{nullptr, true, "Please choose a style first!", "EXPORT"},
                          {"Empty", false, "This Journal does not support this style", "Sorry..."},
                          {"Fine", false, "File must be open", "Sorry..."},
                          {"Backwards", true, "Error in In Text Style", "???"}};
    WriteBib(directory.File("empty.bib"), {});
    for (const Case& c : cases) {
        if (c.style) {
            ChooseInBox(c.style);
        }
        if (c.fileOpen) {
            Main().GetSession().Open(directory.File("empty.bib"));
        } else {
            Main().GetSession().CloseFile();
        }
        PutMarker();
        user.AnswerMessageBox(c.text, c.caption, IDOK);
        Choose(803);
        ExpectScriptUsed();
        EXPECT_EQ(ClipboardText(), "before") << c.text;
    }
    Main().GetSession().CloseFile();
}
