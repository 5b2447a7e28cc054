/*
 * Prints from the program's menus and dialogs and reads back what reached the printer. A test
 * describes its printers in the profile, scripts the answers to the dialogs, and only then picks
 * the print command, because the dialogs are worked while that command runs. The output lands in a
 * text file, a PDF or a queue of a private spooler, and helpers turn it back into lines, text,
 * paper names or job counts to compare with the records' numbered contents. The PDF checks need
 * pdfinfo and pdftotext, and the queue tests need cupsd and its command-line tools.
 */
#include "RecordWindowTest.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/StatusPopup.h"
#include "listwin/ListViewWindow.h"
#include "platform/Control.h"
#include "platform/Profile.h"
#include "platform/testing/Keyboard.h"
#include "printing/PrintSelectedDialog.h"

using namespace platform;

namespace {

// The paper of a PDF's first page as pdfinfo names it ("A4", "letter"), or its size in points
// ("612 x 1008 pts").
std::string PaperOf(const std::string& pdf) {
    std::string output;
    // Error output is merged in, so when pdfinfo finds no page its own message ends up in the
    // returned "no page: ..." text and shows in the failed comparison.
    if (std::FILE* pipe = popen(("pdfinfo '" + pdf + "' 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    const std::size_t line = output.find("Page size:");
    if (line == std::string::npos) {
        return "no page: " + output;
    }
    // "Page size:" is 10 characters long, so the cut starts right behind it and ends before the
    // line break. "595 x 842 pts (A4)" then yields "A4", while "612 x 1008 pts" has no parentheses
    // and is returned whole.
    std::string size = output.substr(line + 10, output.find('\n', line) - line - 10);
    size.erase(0, size.find_first_not_of(' '));
    const std::size_t open = size.find('('), close = size.find(')');
    return open != std::string::npos && close > open ? size.substr(open + 1, close - open - 1) : size;
}

// An environment variable set for one scope, as it was afterwards.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        // The old value is copied at once, because the pointer from getenv may no longer hold it
        // after setenv or unsetenv.
        if (const char* old = getenv(name)) {
            saved = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was absent before is removed again rather than left empty. Several of these
    // in one scope are undone in reverse order.
    ~ScopedEnvironment() { saved ? setenv(name, saved->c_str(), 1) : unsetenv(name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name;
    // Empty optional means the variable was not set, which differs from being set to an empty
    // string.
    std::optional<std::string> saved;
};

// Printing from the main window as a user would, to printers of win.ini that write into the
// scratch directory: a plain-text printer as the default, PDF printers, one that asks for its
// file and one whose driver does not exist.
class PrintingTest : public RecordWindowTest {
protected:
    // Names long enough that each printer's profile line is longer than a profile value was
    // once allowed to be: the whole path must be written, never a cut one.
    std::string text = directory.File("printed-" + std::string(80, 't') + ".txt");
    std::string pdf = directory.File("printed-" + std::string(80, 'p') + ".pdf");

    // Runs after both paths above are built and before a test starts the program, so the printers
    // are there from the start. A line gives driver and port; Office PDF has two more fields
    // behind its port, which must not become part of the file name. Ask PDF has a port without a
    // path.
    PrintingTest() {
        WriteProfile("[windows]\ndevice=Text Printer,TEXT,FILE:" + text +
                     "\n[devices]\nText Printer=TEXT,FILE:" + text + "\nOffice PDF=PDF,FILE:" + pdf +
                     ",15,45\nAsk PDF=PDF,FILE:\nBroken=LASER5,LPT1:\n");
    }
    // Takes the printers away again, along with whatever a setup dialog stored, so the next test
    // does not inherit them.
    ~PrintingTest() override { std::remove(ProfilePath().c_str()); }

    // Replaces the whole profile, including settings saved by earlier setups. The result of mkdir
    // is ignored because the folder usually exists already. The temporary stream closes at the end
    // of its statement, so the text is on disk when this returns; binary mode keeps odd bytes as
    // given.
    static void WriteProfile(const std::string& contents) {
        const std::string path = ProfilePath();
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    }
    static std::string Profile() { return ReadBytes(ProfilePath()); }

    // The pages of the text printer's file, each a list of its lines.
    static std::vector<std::vector<std::string>> Pages(const std::string& path) {
        // A line holding just a form feed opens the next page: "a", "b", form feed, "c" gives the
        // pages {a, b} and {c}.
        std::vector<std::vector<std::string>> pages(1);
        std::istringstream in(ReadBytes(path));
        for (std::string line; std::getline(in, line);) {
            if (line == "\f") {
                pages.emplace_back();
            } else {
                pages.back().push_back(line);
            }
        }
        // A form feed after the last page, or an empty file, leaves an empty page at the end. It
        // is dropped, so an empty file has no pages at all.
        if (pages.back().empty()) {
            pages.pop_back();
        }
        return pages;
    }
    // Page breaks are lost here; tests that care about the layout use Pages instead.
    static std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        for (const auto& page : Pages(path)) {
            lines.insert(lines.end(), page.begin(), page.end());
        }
        return lines;
    }

    // What the printer should write for record n, counted from 1. Block(2, true) is "2", "Author
    // 2", "Title 2", "J Clin Res 1990;2:1-2", "Abstract 2": five lines, or four without the
    // abstract.
    static std::vector<std::string> Block(int n, bool abstract) {
        std::vector<std::string> lines{std::to_string(n), "Author " + std::to_string(n),
                                       "Title " + std::to_string(n),
                                       "J Clin Res 1990;" + std::to_string(n) + ":1-2"};
        if (abstract) {
            lines.push_back("Abstract " + std::to_string(n));
        }
        return lines;
    }

    // Page 0 reads the whole document, any higher number just that page. pdftotext puts a form
    // feed after each page, which the tests count to get the number of pages.
    static std::string PdfText(const std::string& path, int page = 0) {
        std::string command = "pdftotext -layout";
        if (page > 0) {
            command += " -f " + std::to_string(page) + " -l " + std::to_string(page);
        }
        command += " '" + path + "' - 2>&1";
        std::string output;
        if (std::FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
                output.append(buffer, n);
            }
            // The exit status is checked here, so a missing tool or PDF is reported with the
            // tool's own message and not merely as text that was not found.
            EXPECT_EQ(pclose(pipe), 0) << "pdftotext (poppler-utils) failed: " << output;
        }
        return output;
    }

    // Used for the radio buttons 3 and 4 and the abstracts box 5, which change a choice and leave
    // the dialog open.
    static void Press(Dialog& dialog, int id) { dialog.ItemAs<Button>(id).Click(); }

    // Opens Print References from the menu; `act` works the dialog and must end it. `inner`
    // scripts the dialogs that the print dialog opens in turn.
    void Print(std::function<void(Dialog&)> act, const std::function<void()>& inner = {}) {
        // The print dialog is scripted before the dialogs it opens, matching the order in which
        // they appear. All of it has to stand before the menu command, which opens the first one.
        user.HandleDialog("PRINTDLG", std::move(act));
        if (inner) {
            inner();
        }
        Choose(108);
    }

    // The Select Printer dialog: what its list and edit field showed, and a name to type (or
    // none to cancel).
    struct Selection {
        std::vector<std::string> listed;
        // Read before any name is typed, so it holds the printer the dialog offered by itself.
        std::string edit;
    };
    // Only scripts the dialog; it is worked when button 121 opens it. `seen` is filled at that
    // time through a reference and must therefore live until the print command returns, while
    // `typed` is copied.
    void SelectPrinter(Selection& seen, std::string typed) {
        user.HandleDialog("PISELECT", [&seen, typed](Dialog& dialog) {
            EXPECT_EQ(dialog.Caption(), "Select Printer");
            auto& list = dialog.ItemAs<ComboBox>(101);
            for (int i = 0; i < list.Count(); ++i) {
                seen.listed.push_back(list.ItemText(i));
            }
            seen.edit = list.Text();
            if (typed.empty()) {
                dialog.PressButton(IDCANCEL);
            } else {
                list.SetText(typed);
                dialog.PressButton(IDOK);
            }
        });
    }
};

// Start opens no record file, so both ways in must give the same refusal, and the last check shows
// that no output file was even created.
TEST_F(PrintingTest, WithoutAnOpenFileItRefusesFromMenuAndToolbar) {
    Start();
    user.AnswerMessageBox("File Must Be Open!", "Sorry...", IDOK);
    Choose(108);
    user.AnswerMessageBox("File Must Be Open!", "Sorry...", IDOK);
    Click(910);
    EXPECT_EQ(user.MessageBoxes().back().flags, MB_OK | MB_ICONSTOP);
    ExpectScriptUsed();
    EXPECT_FALSE(std::ifstream(text).good());
}

TEST_F(PrintingTest, ThePrintedRangeFollowsTheButtonsOfTheDialog) {
    struct Case {
        const char* name;
        int radio; // 0: neither
        bool abstracts;
        std::vector<int> printed;
    } cases[] = {
        {"Print at once", 0, false, {1, 2, 3, 4, 5, 6}},
        {"All References with abstracts", 4, true, {1, 2, 3, 4, 5, 6}},
        {"This Reference only", 3, false, {5}},
        {"This Reference only with its abstract", 3, true, {5}},
    };
    StartWith("refs.bib", 6);
    Main().ShowRecord(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a pass that printed nothing could succeed on the output of the pass before.
        std::remove(text.c_str());
        Print([&](Dialog& dialog) {
            EXPECT_EQ(dialog.Caption(), "Print");
            // Checked on every pass: a radio button or the abstracts box pressed last time must
            // not be remembered. With neither radio button pressed, all six references are
            // printed.
            EXPECT_FALSE(dialog.ItemAs<Button>(3).IsChecked());
            EXPECT_FALSE(dialog.ItemAs<Button>(4).IsChecked());
            EXPECT_FALSE(dialog.ItemAs<Button>(5).IsChecked());
            if (c.radio) {
                Press(dialog, c.radio);
            }
            if (c.abstracts) {
                Press(dialog, 5);
            }
            dialog.PressButton(IDOK);
            EXPECT_TRUE(dialog.HasEnded()) << "the dialog closes once it has printed";
        });
        std::vector<std::string> expected;
        for (int n : c.printed) {
            const auto block = Block(n, c.abstracts);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(Lines(text), expected);
        ExpectScriptUsed();
    }
    // Printing all the references must not move the main window off the record it shows, and the
    // pointer must be an arrow again.
    EXPECT_EQ(Main().Store().CurrentIndex, 4);
    EXPECT_EQ(user.Cursor(), CursorShape::Arrow);
}

TEST_F(PrintingTest, ThePopupIsPaintedWithEachTextWhileThePrintRuns) {
    StartWith("refs.bib", 3);
    // What the user sees each time the print lets the windows paint: the pop-up, and how much of
    // the job the printer has had by then.
    std::vector<std::string> seen;
    // The callback holds a reference to the local `seen`, so it is taken off again as soon as the
    // print is over.
    user.WhilePainting([&] {
        StatusPopup* popup = LatestStatusPopup();
        if (popup && popup->IsVisible()) {
            seen.push_back(popup->Caption() + ": " + popup->Text());
        }
    });
    Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
    user.WhilePainting({});
    // Three references give four entries, the opening text and one for each reference. A repeated
    // or skipped paint would change the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"Print: Printing...", "Print: Print Reference 1",
                                              "Print: Print Reference 2", "Print: Print Reference 3"}));
    EXPECT_EQ(LatestStatusPopup(), nullptr) << "the pop-up closes when the print has ended";
    ExpectScriptUsed();
}

// The print's pop-up has a Cancel button, and Escape or the close box there do the same: the job
// ends after the reference being printed, so the pages hold whole references, and the dialog closes.
TEST_F(PrintingTest, CancelInThePopupEndsThePrintAfterAWholeReference) {
    for (const std::string way : {"Cancel", "Escape", "close box"}) {
        SCOPED_TRACE(way);
        StartWith("refs.bib", 5);
        std::remove(text.c_str());
        bool answered = false, owned = false;
        user.WhilePainting([&] {
            PopupWindow* popup = LatestStatusPopup();
            // The callback is called for earlier paints too, so it waits for the text of reference
            // 2 before it acts.
            if (!popup || !popup->IsVisible() || popup->Text() != "Print Reference 2") {
                return;
            }
            // The pop-up stands above the dialog that started the print.
            owned = popup->Parent() && popup->Parent()->Caption() == "Print";
            answered = true;
            if (way == "Escape") {
                platform::testing::PressKeys(*popup, "Escape");
            } else if (way == "close box") {
                popup->UserClose();
            } else {
                popup->ItemAs<Button>(IDCANCEL).Click();
            }
        });
        Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
        user.WhilePainting({});
        // Shows that the pop-up did reach reference 2 and that the cancel was really given from
        // there.
        EXPECT_TRUE(answered);
        EXPECT_TRUE(owned);
        std::vector<std::string> expected;
        // The cancel comes while reference 2 is being printed: that one is finished, and 3 to 5
        // are never begun.
        for (int n : {1, 2}) {
            const auto block = Block(n, false);
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_EQ(Lines(text), expected);
        EXPECT_EQ(LatestStatusPopup(), nullptr);
        ExpectScriptUsed();
    }
}

TEST_F(PrintingTest, AnEmptyFilePrintsNoReferenceAndNoPage) {
    // 3 asks for the current reference, which an empty file does not have, and 4 for all of them.
    for (int radio : {3, 4}) {
        StartWith("empty.bib", 0);
        Print([radio](Dialog& dialog) {
            Press(dialog, radio);
            dialog.PressButton(IDOK);
        });
        EXPECT_EQ(ReadBytes(text), "");
        ExpectScriptUsed();
        // Ended by hand so that the next pass starts a new program. The framework calls TearDown
        // again after the test, so it has to bear being run twice.
        TearDown();
    }
}

TEST_F(PrintingTest, SetupPrinterSetsUpTheDefaultPrinterAndLaterJobsUseIt) {
    StartWith("refs.bib", 3);
    // A font 100 units high on a page of 1,500: lines of 150, ten to a page, lines 4 to 7 printed.
    Print(
        [](Dialog& dialog) {
            // Button 122 opens the setup. The print dialog is then cancelled, so the new heights
            // must be kept by the setup itself and not by a finished print.
            dialog.PressButton(122);
            dialog.PressButton(IDCANCEL);
        },
        [this] {
            user.HandleDialog("TXTSETUP", [](Dialog& dialog) {
                EXPECT_EQ(dialog.Caption(), "Setup: Text Printer");
                // The profile has no section for this printer yet, so these are the values used
                // when nothing is stored.
                EXPECT_EQ(dialog.ItemText(101), "40");
                EXPECT_EQ(dialog.ItemText(102), "3300");
                dialog.SetItemText(101, "100");
                dialog.SetItemText(102, "1500");
                dialog.PressButton(IDOK);
            });
        });
    ExpectScriptUsed();
    EXPECT_FALSE(std::ifstream(text).good()) << "Cancel prints nothing";

    Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
    const auto pages = Pages(text);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i], Block(i + 1, false));
    }
    // The section name joins the printer's name and its full port, so the heights belong to this
    // printer on this port.
    EXPECT_NE(Profile().find("[Text Printer,FILE:" + text + "]\nFontHeight=100\nPageHeight=1500\n"),
              std::string::npos)
        << Profile();
}

TEST_F(PrintingTest, ASetupWithBadNumbersIsRefusedAndKeepsNothing) {
    StartWith("refs.bib", 1);
    user.HandleDialog("PRINTDLG", [](Dialog& dialog) {
        dialog.PressButton(122);
        dialog.PressButton(IDCANCEL);
    });
    user.HandleDialog("TXTSETUP", [this](Dialog& dialog) {
        dialog.SetItemText(101, "tall");
        // The answer is scripted inside the handler, just before the button that raises the
        // message. The setup stays open after the refusal and needs its own Cancel, or the print
        // dialog behind it would never get its turn.
        user.AnswerMessageBox("Heights must be numbers from 1 to 32767.", "Setup: Text Printer", IDOK);
        dialog.PressButton(IDOK);
        EXPECT_FALSE(dialog.HasEnded());
        dialog.PressButton(IDCANCEL);
    });
    Choose(108);
    ExpectScriptUsed();
    // Neither the bad height nor the good one beside it may be stored.
    EXPECT_EQ(Profile().find("FontHeight"), std::string::npos);
}

TEST_F(PrintingTest, ChoosePrinterSendsTheJobToTheChosenPdfPrinter) {
    StartWith("refs.bib", 2);
    Selection first, second;
    Print(
        [](Dialog& dialog) {
            // The first press chooses Office PDF. The second shows that it is now the printer
            // offered, and is cancelled, which must keep the choice.
            dialog.PressButton(121);
            dialog.PressButton(121);
            Press(dialog, 5);
            dialog.PressButton(IDOK);
        },
        [&] {
            SelectPrinter(first, "Office PDF");
            SelectPrinter(second, "");
        });
    // The list comes sorted by name; the profile has the printers in another order.
    EXPECT_EQ(first.listed, (std::vector<std::string>{"Ask PDF", "Broken", "Office PDF", "Text Printer"}));
    EXPECT_EQ(first.edit, "Text Printer");
    EXPECT_EQ(second.edit, "Office PDF");
    ExpectScriptUsed();
    EXPECT_FALSE(std::ifstream(text).good());
    const std::string printed = PdfText(pdf);
    for (const char* expected :
         {"Author 1", "Title 1", "J Clin Res 1990;1:1-2", "Abstract 1", "Author 2", "Abstract 2"}) {
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << " in\n" << printed;
    }
    // With one form feed to a page, the first and the last being the same one means a single page.
    EXPECT_EQ(printed.find('\f'), printed.rfind('\f')) << "one page";

    // The next dialog starts again from the default printer.
    std::remove(pdf.c_str());
    Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
    // Two references of four lines each, so the abstracts box is off again as well.
    EXPECT_EQ(Lines(text).size(), 8u);
    EXPECT_FALSE(std::ifstream(pdf).good());
}

TEST_F(PrintingTest, APdfOfManyReferencesBreaksIntoPages) {
    StartWith("refs.bib", 40); // 160 lines, some 30 to a page at 300 dpi with a 12-point font
    Selection seen;
    Print(
        [](Dialog& dialog) {
            dialog.PressButton(121);
            dialog.PressButton(IDOK);
        },
        [&] { SelectPrinter(seen, "Office PDF"); });
    const std::string all = PdfText(pdf);
    const int pages = static_cast<int>(std::count(all.begin(), all.end(), '\f'));
    // 160 lines at about 30 to a page need 6 pages. The bounds allow from 20 to 32 lines a page,
    // so small differences in font metrics do not fail the test.
    EXPECT_GE(pages, 5);
    EXPECT_LE(pages, 8);
    EXPECT_NE(PdfText(pdf, 1).find("Title 1"), std::string::npos);
    EXPECT_EQ(PdfText(pdf, 1).find("Title 40"), std::string::npos);
    EXPECT_NE(PdfText(pdf, pages).find("Title 40"), std::string::npos);
}

TEST_F(PrintingTest, APrinterThatCannotStartLeavesTheDialogOpen) {
    StartWith("refs.bib", 1);
    Selection seen;
    Print(
        [this](Dialog& dialog) {
            // The choice itself succeeds although the driver LASER5 does not exist; the failure is
            // reported when OK tries to start the job. The dialog then stays open, so another
            // printer could be chosen, and the test has to cancel it.
            dialog.PressButton(121);
            dialog.PressButton(122); // no such driver: nothing happens
            user.AnswerMessageBox("Printer initialization failed", "ERROR", IDOK);
            dialog.PressButton(IDOK);
            EXPECT_FALSE(dialog.HasEnded());
            dialog.PressButton(IDCANCEL);
        },
        [&] { SelectPrinter(seen, "Broken"); });
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().back().flags, MB_OK | MB_ICONEXCLAMATION);
}

// The edit field accepts any name, so one that is missing from the printer list passes the
// selection and fails at OK, just like a missing driver.
TEST_F(PrintingTest, ATypedNameThatIsNoPrinterCannotStartEither) {
    StartWith("refs.bib", 1);
    Selection seen;
    Print(
        [this](Dialog& dialog) {
            dialog.PressButton(121);
            dialog.PressButton(122);
            user.AnswerMessageBox("Printer initialization failed", "ERROR", IDOK);
            dialog.PressButton(IDOK);
            dialog.PressButton(IDCANCEL);
        },
        [&] { SelectPrinter(seen, "Nowhere Printer"); });
    ExpectScriptUsed();
}

TEST_F(PrintingTest, ThePortFileAsksForTheOutputFile) {
    StartWith("refs.bib", 1);
    Selection seen;
    // Cancelling the question prints nothing and says nothing; the dialog stays open.
    Print(
        [this](Dialog& dialog) {
            dialog.PressButton(121);
            // Two answers for two presses of OK, each scripted just before its press: the first is
            // cancelled and keeps the dialog open, the second names the file.
            user.CancelFileDialog();
            dialog.PressButton(IDOK);
            EXPECT_FALSE(dialog.HasEnded());
            user.ChooseFile(directory.File("asked"));
            dialog.PressButton(IDOK);
        },
        [&] { SelectPrinter(seen, "Ask PDF"); });
    ExpectScriptUsed();
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(LastFileDialog().fileRequest.title, "Print To File");
    EXPECT_TRUE(LastFileDialog().fileRequest.save);
    // The name was given as "asked"; the extension is added before the file is written.
    EXPECT_NE(PdfText(directory.File("asked.pdf")).find("Title 1"), std::string::npos);
}

TEST_F(PrintingTest, WithoutPrintersInTheProfileItOffersPrintToPdf) {
    struct Case {
        const char* name;
        std::string profile;
    } cases[] = {
        {"no file", ""},
        {"damaged file", "[windows\ndevice\n=,,\n\x01\xff[devices]]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty profile text writes nothing afterwards, so the first case really runs without a
        // file.
        std::remove(ProfilePath().c_str());
        if (!c.profile.empty()) {
            WriteProfile(c.profile);
        }
        StartWith("refs.bib", 1);
        Selection seen;
        Print(
            [this](Dialog& dialog) {
                dialog.PressButton(121);
                user.ChooseFile(directory.File("offered.pdf"));
                dialog.PressButton(IDOK);
            },
            [&] { SelectPrinter(seen, "Print to PDF"); });
        // One entry means that the damaged lines gave no printers of their own.
        EXPECT_EQ(seen.listed, std::vector<std::string>{"Print to PDF"});
        EXPECT_EQ(seen.edit, "Print to PDF");
        EXPECT_NE(PdfText(directory.File("offered.pdf")).find("Author 1"), std::string::npos);
        // The fallback passed here is empty, so the text must be a stored default: after the job
        // the offered printer is the profile's default device.
        EXPECT_EQ(GetProfileString("windows", "device", ""), "Print to PDF,PDF,FILE:");
        ExpectScriptUsed();
        TearDown();
    }
}

TEST_F(PrintingTest, ADefaultPrinterOfEmptyFieldsCannotStart) {
    // The default has a name but neither driver nor port. No setup dialog is scripted for 122, as
    // none is expected to open.
    WriteProfile("[windows]\ndevice=Nothing\n[devices]\n");
    StartWith("refs.bib", 1);
    Print([this](Dialog& dialog) {
        dialog.PressButton(122);
        user.AnswerMessageBox("Printer initialization failed", "ERROR", IDOK);
        dialog.PressButton(IDOK);
        dialog.PressButton(IDCANCEL);
    });
    ExpectScriptUsed();
}

TEST_F(PrintingTest, PrintSelectedPrintsTheGivenReferencesInTheirOrder) {
    StartWith("refs.bib", 5);
    user.HandleDialog("PRINTSEL", [](Dialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Print Selected Items");
        Press(dialog, 5);
        dialog.PressButton(IDOK);
    });
    // The indexes count from 0, so 3, 0, 2 print references 4, 1, 3 in the order given, unsorted.
    // 99 lies beyond the five records and is passed over without a message.
    EXPECT_EQ(PrintSelectedDialog::Run(Main(), Main().Store(), {3, 0, 2, 99}), IDOK);
    std::vector<std::string> expected;
    for (int n : {4, 1, 3}) {
        const auto block = Block(n, true);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Lines(text), expected);

    user.HandleDialog("PRINTSEL", [](Dialog& dialog) { dialog.PressButton(IDOK); });
    std::remove(text.c_str());
    // With an empty list the dialog still opens and accepts OK, but nothing is printed.
    PrintSelectedDialog::Run(Main(), Main().Store(), {});
    EXPECT_EQ(ReadBytes(text), "");
    ExpectScriptUsed();
}

TEST_F(PrintingTest, TheListWindowPrintsItsTaggedReferencesInListOrder) {
    StartWith("refs.bib", 5);
    Choose(401);
    ListViewWindow& view = FolianView();
    auto& list = view.ItemAs<ListBox>(202);
    // Nothing tagged: said at once, and the window stays on top.
    user.AnswerMessageBox("No line is tagged, so there is nothing to print: select the lines to print first.",
                          "Print Items...", IDOK);
    view.GetMenu()->Choose(107);
    ExpectScriptUsed();
    EXPECT_TRUE(view.IsTopmost());
    list.UserClick(3, ListBox::ClickModifier::None);
    list.UserClick(1, ListBox::ClickModifier::Control);
    EXPECT_TRUE(view.IsTopmost());

    user.AnswerMessageBox("This will Print 2 selected item(s)\r\nPress YES to proceed and NO to cancel",
                          "Print Items...", IDNO);
    view.GetMenu()->Choose(107);
    // The window gives up its place on top even though the answer was No, and menu item 106 loses
    // its check mark with it.
    EXPECT_FALSE(view.IsTopmost()) << "the printing dialogs come to the front";
    EXPECT_FALSE(view.GetMenu()->IsChecked(106));

    user.AnswerMessageBox("This will Print 2 selected item(s)\r\nPress YES to proceed and NO to cancel",
                          "Print Items...", IDYES);
    user.HandleDialog("PRINTSEL", [](Dialog& dialog) { dialog.PressButton(IDOK); });
    view.GetMenu()->Choose(107);
    std::vector<std::string> expected;
    for (int line : {1, 3}) {
        // An item's data is the record's index from 0, while Block counts from 1.
        const auto block = Block(static_cast<int>(list.ItemData(line)) + 1, false);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(Lines(text), expected);
    ExpectScriptUsed();
}

// A spooler of the test's own (cupsd on a socket in the scratch directory, found through
// CUPS_SERVER as every CUPS client finds it) with one queue that takes jobs and one that refuses
// them, as cupsreject leaves a queue.
class PrintQueueTest : public PrintingTest {
protected:
    // The folder the test program's CUPS_SERVER names (tests/support/TestMain.cpp): the CUPS
    // library in this process reads CUPS_SERVER once, so each test's spooler must listen there.
    std::string spooler = SpoolerFolder();
    // -1 means that no spooler was started. TearDown tests for it, because kill with -1 would
    // signal every process this user may signal.
    pid_t cupsd = -1;

    // CUPS_SERVER holds the path of a socket, and its parent is the spooler's folder. Without the
    // variable the result is empty and SetUp stops there.
    static std::string SpoolerFolder() {
        const char* server = getenv("CUPS_SERVER");
        return server ? std::filesystem::path(server).parent_path().string() : std::string();
    }

    void SetUp() override {
        PrintingTest::SetUp();
        ASSERT_FALSE(spooler.empty());
        for (const char* sub : {"/root", "/spool", "/tmp", "/cache", "/state"}) {
            ::mkdir((spooler + sub).c_str(), 0755);
        }
        // The open policy lets an ordinary user add queues without a password. PreserveJobFiles
        // keeps the printed documents, which PaperOfLastJob reads, and FileDevice permits queues
        // that write to /dev/null.
        const std::string conf = "Listen " + spooler +
                                 "/socket\nLogLevel warn\nWebInterface No\n"
                                 "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                                 "<Policy default>\n <Limit All>\n  Order deny,allow\n </Limit>\n</Policy>\n"
                                 "PreserveJobFiles Yes\n";
        WriteBytes(spooler + "/cupsd.conf", conf);
        WriteBytes(spooler + "/root/cupsd.conf", conf);
        WriteBytes(spooler + "/cups-files.conf",
                   "ServerRoot " + spooler + "/root\nRequestRoot " + spooler + "/spool\nTempDir " + spooler +
                       "/tmp\nCacheDir " + spooler + "/cache\nStateDir " + spooler + "/state\nErrorLog " +
                       spooler + "/error_log\nAccessLog " + spooler + "/access_log\nPageLog " + spooler +
                       "/page_log\nFileDevice Yes\n");
        // cupsd and lpadmin live in /usr/sbin, which an ordinary user's PATH often leaves out.
        const char* path = getenv("PATH");
        // Added at the end, so programs found earlier in the PATH still come first.
        setenv("PATH", (std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin").c_str(), 1);
        cupsd = ::fork();
        ASSERT_GE(cupsd, 0);
        // The child becomes cupsd. -f keeps it in the foreground, so the pid stored in the parent
        // is the daemon's own and can be signalled and waited for. If it cannot be run, _exit ends
        // the child without the exit handlers of the copied test program.
        if (cupsd == 0) {
            const std::string conf = spooler + "/cupsd.conf", files = spooler + "/cups-files.conf";
            ::execlp("cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            ::_exit(127);
        }
        // cupsd creates its socket some time after the fork; the wait lasts at most 100 times 50
        // ms, or 5 seconds.
        for (int i = 0; i < 100 && !std::filesystem::exists(spooler + "/socket"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(std::filesystem::exists(spooler + "/socket")) << "cupsd (cups-daemon) did not start";
        // Both queues accept jobs at first, and Closed is then set to refuse them. They are raw,
        // so documents pass unchanged, and && makes the result 0 only if all three commands
        // worked.
        ASSERT_EQ(
            std::system("lpadmin -p Office -E -v file:///dev/null -m raw 2>/dev/null && "
                        "lpadmin -p Closed -E -v file:///dev/null -m raw 2>/dev/null && cupsreject Closed"),
            0);
        UseSystemPrinters(true);
    }
    // Also runs when SetUp failed halfway. The spooler is stopped and waited for before its folder
    // is emptied, so it cannot write there in the meantime.
    void TearDown() override {
        UseSystemPrinters(false);
        if (cupsd > 0) {
            ::kill(cupsd, SIGTERM);
            ::waitpid(cupsd, nullptr, 0);
        }
        std::error_code ignored;
        // The folder itself stays, because the next test's spooler must listen at the same place.
        // Errors go into `ignored`, so a missing folder does not throw.
        for (const auto& entry : std::filesystem::directory_iterator(spooler, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
        PrintingTest::TearDown();
    }
    // The paper of the last job the spooler took, from the document it keeps.
    std::string PaperOfLastJob() const {
        std::string last;
        for (const auto& entry : std::filesystem::directory_iterator(spooler + "/spool")) {
            const std::string name = entry.path().filename().string();
            // Spooled documents start with "d" and a job number padded with zeros, so the greatest
            // name is the latest job: d00002-001 comes after d00001-001. While nothing has been
            // found `last` is empty, and any such name is greater.
            if (name.starts_with("d") && name > std::filesystem::path(last).filename().string()) {
                last = entry.path().string();
            }
        }
        return last.empty() ? "no job" : PaperOf(last);
    }
    // The jobs the spooler has taken for a queue.
    static int JobsOf(const std::string& queue) {
        std::string output;
        // "-W all" includes finished jobs; without it a job already sent to /dev/null would be
        // missing. lpstat prints one line for each job, so the line breaks are the count.
        if (std::FILE* pipe = popen(("lpstat -W all -o " + queue + " 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
                output.append(buffer, n);
            }
            pclose(pipe);
        }
        return static_cast<int>(std::count(output.begin(), output.end(), '\n'));
    }
};

TEST_F(PrintQueueTest, AQueueThatTakesTheJobGetsItAndOneThatRefusesItIsReported) {
    StartWith("refs.bib", 3);
    // Written while the program is already running, so each print has to read the default printer
    // anew.
    WriteProfile("[windows]\ndevice=Office,SPOOLER,Office\n[devices]\nOffice=SPOOLER,Office\n");
    Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
    ExpectScriptUsed();
    EXPECT_EQ(JobsOf("Office"), 1);

    WriteProfile("[windows]\ndevice=Closed,SPOOLER,Closed\n[devices]\nClosed=SPOOLER,Closed\n");
    Print([](Dialog& dialog) { dialog.PressButton(IDOK); },
          [this] {
              // The spooler's own reason is passed on to the user under the program's first line.
              user.AnswerMessageBox("The job was not printed.\nDestination \"Closed\" is not accepting jobs.",
                                    "ERROR", IDOK);
          });
    ExpectScriptUsed();
    EXPECT_EQ(JobsOf("Closed"), 0);
}

// Until its setup names a paper, the PDF printer prints on the system's: PAPERSIZE, then the
// papersize file, then the locale's custom.
TEST_F(PrintingTest, ThePdfPrinterTakesThePaperOfTheSystemUntilTheSetupNamesOne) {
    // A null papersize unsets PAPERSIZE, and a null file is written as an empty one. In the first
    // row "a4" wins over both the letter file and the US locale; in the third the file's comment
    // line is skipped and "letter" wins over the German locale. The last four rows leave just the
    // locale.
    struct Case {
        const char* papersize;
        const char* papersizeFile;
        const char* locale;
        const char* paper;
    } cases[] = {
        {"a4", "letter\n", "en_US.UTF-8", "A4"},
        {"legal", nullptr, "de_DE.UTF-8", "612 x 1008 pts"},
        {nullptr, "# the site's paper\nletter\n", "de_DE.UTF-8", "letter"},
        {nullptr, "", "en_US.UTF-8", "letter"},
        {nullptr, "", "es_MX.UTF-8", "letter"},
        {nullptr, "", "en_GB.UTF-8", "A4"},
        {nullptr, "", "C.UTF-8", "A4"},
    };
    WriteProfile("[windows]\ndevice=Office PDF,PDF,FILE:" + pdf + "\n[devices]\nOffice PDF=PDF,FILE:" + pdf +
                 "\n");
    const std::string papersizeFile = directory.File("papersize");
    StartWith("refs.bib", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.papersize ? c.papersize : "-") + " " + c.locale);
        WriteBytes(papersizeFile, c.papersizeFile ? c.papersizeFile : "");
        // These last to the end of the pass, so the print must stay inside it. One program serves
        // all the rows, which shows that the paper is looked up for each job and not once at the
        // start.
        ScopedEnvironment papersize("PAPERSIZE", c.papersize);
        ScopedEnvironment conf("PAPERCONF", papersizeFile.c_str());
        ScopedEnvironment all("LC_ALL", c.locale);
        Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
        ExpectScriptUsed();
        EXPECT_EQ(PaperOf(pdf), c.paper);
    }

    // The setup shows the system's paper; Ok without a change leaves the printer following it.
    ScopedEnvironment papersize("PAPERSIZE", "a4");
    // Opens the setup from a print dialog that is then cancelled. `shown` is the paper it must
    // offer; a null `chosen` presses OK with nothing changed.
    const auto setup = [this](const char* shown, const char* chosen) {
        Print(
            [](Dialog& dialog) {
                dialog.PressButton(122);
                dialog.PressButton(IDCANCEL);
            },
            [this, shown, chosen] {
                user.HandleDialog("PRNSETUP", [shown, chosen](Dialog& dialog) {
                    auto& paper = dialog.ItemAs<ComboBox>(101);
                    EXPECT_EQ(paper.ItemText(paper.CurrentSelection()), shown);
                    if (chosen) {
                        paper.SetCurrentSelection(paper.FindStringExact(chosen));
                    }
                    dialog.PressButton(IDOK);
                });
            });
        ExpectScriptUsed();
    };
    setup("A4", nullptr);
    // A paper stored here would tie the printer to A4, and the switch to letter below would have
    // no effect.
    EXPECT_EQ(Profile().find("Paper="), std::string::npos) << Profile();
    {
        // Covers the a4 set above until the end of the block, after which a4 holds again.
        ScopedEnvironment letter("PAPERSIZE", "letter");
        setup("Letter", nullptr);
        Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
        EXPECT_EQ(PaperOf(pdf), "letter");
    }
    // A paper chosen in the setup stays, whatever the system says.
    setup("A4", "Legal");
    EXPECT_NE(Profile().find("Paper=Legal"), std::string::npos) << Profile();
    Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
    // PAPERSIZE is still a4, so the size can only come from the stored choice.
    EXPECT_EQ(PaperOf(pdf), "612 x 1008 pts");
}

// A queue's job is laid out on the queue's own default paper, over the system's, until the
// setup names another.
TEST_F(PrintQueueTest, AQueueGetsItsOwnDefaultPaperUntilTheSetupNamesOne) {
    // The system says letter while the new queue says A4, so the two sources can be told apart by
    // the paper.
    ScopedEnvironment papersize("PAPERSIZE", "letter");
    ASSERT_EQ(
        std::system("lpadmin -p A4Office -E -v file:///dev/null -m raw -o media-default=iso_a4_210x297mm "
                    "2>/dev/null"),
        0);
    StartWith("refs.bib", 3);
    for (const std::string queue : {"A4Office", "Office"}) {
        SCOPED_TRACE(queue);
        WriteProfile("[windows]\ndevice=" + queue + ",SPOOLER," + queue + "\n[devices]\n" + queue +
                     "=SPOOLER," + queue + "\n");
        Print([](Dialog& dialog) { dialog.PressButton(IDOK); });
        ExpectScriptUsed();
        EXPECT_EQ(JobsOf(queue), 1);
        // Office has no paper of its own and falls back to the system's letter. Each queue's job
        // is the newest when its turn is checked.
        EXPECT_EQ(PaperOfLastJob(), queue == "A4Office" ? "A4" : "letter");
    }

    WriteProfile("[windows]\ndevice=A4Office,SPOOLER,A4Office\n[devices]\nA4Office=SPOOLER,A4Office\n");
    Print(
        [](Dialog& dialog) {
            // Here the print follows in the same dialog, so a paper just set up must reach a job
            // started from the dialog that was already open.
            dialog.PressButton(122);
            dialog.PressButton(IDOK);
        },
        [this] {
            user.HandleDialog("PRNSETUP", [](Dialog& dialog) {
                auto& paper = dialog.ItemAs<ComboBox>(101);
                // The setup starts from the queue's paper, not from the letter of the system.
                EXPECT_EQ(paper.ItemText(paper.CurrentSelection()), "A4");
                paper.SetCurrentSelection(paper.FindStringExact("Legal"));
                dialog.PressButton(IDOK);
            });
        });
    ExpectScriptUsed();
    EXPECT_EQ(PaperOfLastJob(), "612 x 1008 pts");
}

} // namespace
