/*
 * Checks the printing of references from the page grid up to whole blocks. RecordingDevice stands
 * in for the printer and logs its requests, so a test compares the log with the positions and page
 * ends it expects. A job runs through Open, then PrintLine or PrintWrapped, then Close. Lines are
 * counted from the top of the page, and a text's y is its line number times the line height. The
 * rest covers the splitting of profile values, the printed source line, and PrintReferences on a
 * small file.
 */
#include "printing/PageLayout.h"
#include "printing/ProfileFields.h"
#include "printing/ReferenceBlock.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace printing;

namespace {

// A printer that writes down every request: "STARTDOC name", "NEWFRAME", "ENDDOC" and
// "y:text" for a text drawn at the left margin ("x,y:text" elsewhere).
class RecordingDevice : public PrintDevice {
public:
    // With these defaults a line is 40 * 1.5 = 60 high and a page has 3300 / 60 = 55 lines; the
    // positions expected in the tests follow from that.
    int fontHeight = 40;
    int printableHeight = 3300;
    int startStatus = 1;
    int failFrame = 0; // the NEWFRAME (from 1) that fails; 0 for none
    std::vector<std::string> log;

    int StartDoc(std::string_view name) override {
        log.push_back("STARTDOC " + std::string(name));
        return startStatus;
    }
    int NewFrame() override {
        log.push_back("NEWFRAME");
        // The request is logged even when it fails. Counting starts at 1, so a failFrame of 0
        // never matches.
        return ++frames == failFrame ? -1 : 1;
    }
    int EndDoc() override {
        log.push_back("ENDDOC");
        return 1;
    }
    int FontHeight() override { return fontHeight; }
    int PrintableHeight() override { return printableHeight; }
    void TextOut(int x, int y, std::string_view text) override {
        // The x is left out at the left margin, which keeps the usual entry down to "240:text".
        log.push_back((x == PageLayout::LeftMargin ? "" : std::to_string(x) + ",") + std::to_string(y) + ":" +
                      std::string(text));
    }

    // The texts of each page, a page ending at each NEWFRAME.
    std::vector<std::vector<std::string>> Pages() const {
        // Starts with one page, since texts come before the first NEWFRAME. A NEWFRAME at the end
        // therefore leaves an empty last page.
        std::vector<std::vector<std::string>> pages(1);
        for (const std::string& entry : log) {
            if (entry == "NEWFRAME") {
                pages.emplace_back();
            } else if (entry.find(':') != std::string::npos && entry.rfind("STARTDOC", 0) != 0) {
                // A text entry is known by its colon. STARTDOC is excluded by its prefix, as a
                // document name might contain a colon too.
                pages.back().push_back(entry);
            }
        }
        return pages;
    }
    // Counts entries that equal the given text exactly, so it suits requests without arguments
    // such as NEWFRAME.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }

private:
    int frames = 0;
};

TEST(PageLayoutTest, LineHeightAndLinesPerPageFollowFontAndPage) {
    // The line height is one and a half font heights, rounded down: 268 gives 402, and 12866 / 402
    // gives 32 lines. A font height of 1 gives 1, while zero or a negative height falls back to
    // 10. A page never counts fewer than 7 lines.
    struct Case {
        int fontHeight, printableHeight, lineHeight, linesPerPage;
    } cases[] = {
        {40, 3300, 60, 55}, {268, 12866, 402, 32}, // a 12-point font on a letter page at 1200 dpi
        {40, 100, 60, 7},                          // smaller than seven line heights
        {1, 3300, 1, 3300}, {0, 3300, 10, 330},    {-4, 3300, 10, 330},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        device.fontHeight = c.fontHeight;
        device.printableHeight = c.printableHeight;
        PageLayout layout;
        ASSERT_TRUE(layout.Open(device, "FOLIAN"));
        EXPECT_EQ(layout.LineHeight(), c.lineHeight) << c.fontHeight;
        EXPECT_EQ(layout.LinesPerPage(), c.linesPerPage) << c.fontHeight << " on " << c.printableHeight;
        EXPECT_EQ(layout.LineNumber(), 3);
        EXPECT_EQ(device.log.front(), "STARTDOC FOLIAN");
    }
}

TEST(PageLayoutTest, PagesHoldLinesFourToFiftyTwo) {
    RecordingDevice device;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    for (int i = 1; i <= 100; ++i) {
        layout.PrintLine("line " + std::to_string(i));
    }
    layout.Close();

    const auto pages = device.Pages();
    // Close ends the half-filled third page, and that last NEWFRAME opens the empty fourth entry.
    ASSERT_EQ(pages.size(), 4u); // three pages and nothing after the last page end
    EXPECT_EQ(pages[0].size(), 49u);
    EXPECT_EQ(pages[1].size(), 49u);
    EXPECT_EQ(pages[2].size(), 2u);
    EXPECT_TRUE(pages[3].empty());
    EXPECT_EQ(pages[0].front(), "240:line 1");
    EXPECT_EQ(pages[0].back(), "3120:line 49");
    EXPECT_EQ(pages[1].front(), "240:line 50");
    EXPECT_EQ(pages[2].back(), "300:line 100");
    EXPECT_EQ(device.log.back(), "ENDDOC");
}

TEST(PageLayoutTest, AFullLastPageGetsNoEmptyPageAfterIt) {
    RecordingDevice device;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    for (int i = 1; i <= 49; ++i) {
        layout.PrintLine("x");
    }
    EXPECT_EQ(device.Count("NEWFRAME"), 1); // printing line 52 ended the page
    // Close ends a page only if something was printed on it since the last page end; here there is
    // nothing, so ENDDOC follows directly.
    layout.Close();
    EXPECT_EQ(device.Count("NEWFRAME"), 1);
    EXPECT_EQ(device.log.back(), "ENDDOC");
}

TEST(PageLayoutTest, AJobWithNothingPrintedSendsOnlyStartAndEnd) {
    RecordingDevice device;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    layout.Close();
    // A page with no text is not sent, so no NEWFRAME appears.
    EXPECT_EQ(device.log, (std::vector<std::string>{"STARTDOC FOLIAN", "ENDDOC"}));
    layout.Close(); // a closed job takes no more requests
    layout.PrintLine("late");
    EXPECT_EQ(device.log.size(), 2u);
}

TEST(PageLayoutTest, ATinyPageHoldsOneLine) {
    RecordingDevice device;
    // 300 / 60 would be 5 lines, but the minimum of 7 applies. The last usable line is then 7 - 3
    // = 4, which is also the first, so each text ends its page.
    device.printableHeight = 300;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    layout.PrintLine("a");
    layout.PrintLine("b");
    layout.Close();
    EXPECT_EQ(device.log, (std::vector<std::string>{"STARTDOC FOLIAN", "240:a", "NEWFRAME", "240:b",
                                                    "NEWFRAME", "ENDDOC"}));
}

TEST(PageLayoutTest, AFailedStartOpensNothing) {
    RecordingDevice device;
    device.startStatus = -1;
    PageLayout layout;
    EXPECT_FALSE(layout.Open(device, "FOLIAN"));
    EXPECT_FALSE(layout.IsOpen());
    layout.PrintLine("x");
    // Neither printing nor closing reaches the device after a failed start, so the log holds just
    // the STARTDOC.
    layout.Close();
    EXPECT_EQ(device.log, std::vector<std::string>{"STARTDOC FOLIAN"});
}

TEST(PageLayoutTest, AfterAFailedPageEndLinesGoOnDownAndNoEndIsSent) {
    RecordingDevice device;
    device.printableHeight = 600; // 10 lines a page: lines 4 to 7
    device.failFrame = 1;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    for (int i = 0; i < 10; ++i) {
        layout.PrintLine("x");
    }
    layout.Close();
    EXPECT_EQ(device.Count("NEWFRAME"), 1); // the page end at line 7 failed
    EXPECT_EQ(device.Count("ENDDOC"), 0);
    // The device's failure value is kept as the job's status, and Close sends no ENDDOC because of
    // it.
    EXPECT_EQ(layout.JobStatus(), -1);
    EXPECT_EQ(device.log.back(), "540:x"); // line 9, no longer reset to a fresh page
}

TEST(PageLayoutTest, WrappingBreaksAtTheFirstBlankAfterSixtyCharacters) {
    const std::string a61(61, 'a');
    const std::string a60(60, 'a');
    const std::string a64(64, 'b');
    struct Case {
        std::string text;
        // The blank at a break is dropped, and counting starts afresh for the next piece. A
        // stretch without blanks is never split, however long it is.
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {""}},
        {"short text", {"short text"}},
        {a61, {a61}},
        {a64 + " cdefg", {a64, "cdefg"}}, // 70 characters, the blank at 65
        {a60 + " b", {a60 + " b"}},       // 60 characters before the blank are not enough
        {a61 + " ", {a61, ""}},           // a text that ends with a break takes one more line
        {a61 + "  b", {a61, " b"}},       // a second blank begins the next line
        {a61 + " " + a61 + " c", {a61, a61, "c"}},
    };
    for (const Case& c : cases) {
        const auto pieces = WrapPieces(c.text);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << '"' << c.text << '"';
    }

    RecordingDevice device;
    PageLayout layout;
    ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    // An empty text still takes a line: it is drawn at 240 and the next one starts at 300.
    layout.PrintWrapped("");
    layout.PrintWrapped(a64 + " cdefg");
    EXPECT_EQ(device.log, (std::vector<std::string>{"STARTDOC FOLIAN", "240:", "300:" + a64, "360:cdefg"}));
}

TEST(ProfileFieldTest, FieldsAreSplitAtEveryComma) {
    struct Case {
        const char* value;
        int index;
        const char* field;
    } cases[] = {
        {"Office Laser,LASER5,LPT1:", 0, "Office Laser"},
        {"Office Laser,LASER5,LPT1:", 1, "LASER5"},
        {"Office Laser,LASER5,LPT1:", 2, "LPT1:"},
        {"LASER5,LPT1:,15,45", 0, "LASER5"},
        {"LASER5,LPT1:,15,45", 1, "LPT1:"},
        {"LASER5", 1, ""},
        {",,", 0, ""},
        {",,", 2, ""},
        {"", 0, ""},
        {" a , b", 0, " a "},
        {" a , b", 1, " b"},
        {"a,,c", 2, "c"},
        {"a,b", 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileField(c.value, c.index), c.field) << c.value << " field " << c.index;
    }
}

TEST(ProfileFieldTest, KeyNamesAreListedOnceAndWithinTheBuffer) {
    // A repeated name keeps its first place, and the order is otherwise that of the input, not
    // alphabetical.
    EXPECT_EQ(ListedKeyNames({"B", "A", "B", "C"}), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_TRUE(ListedKeyNames({}).empty());
    // Names of 10 characters take 11 of the 1,023, with their zero: 93 of them fit.
    std::vector<std::string> many;
    for (int i = 0; i < 200; ++i) {
        // Starting at 100 keeps the numbers at three digits, so that all names are 10 characters
        // long. 93 * 11 is exactly 1,023, so the last name that fits fills the space completely.
        many.push_back("Printer" + std::to_string(100 + i));
    }
    EXPECT_EQ(ListedKeyNames(many).size(), 93u);
}

TEST(ReferenceBlockTest, TheSourceLineHasParenthesesOnlyWithAnIssue) {
    ReferenceRecord record = MakeRecord({{"Source", "J Biol Chem"},
                                         {"Year", "1990"},
                                         {"Volume", "265"},
                                         {"Issue", "3"},
                                         {"Pages", "123-130"}});
    EXPECT_EQ(PrintedSourceLine(record), "J Biol Chem 1990;265(3):123-130");
    // Emptying the issue takes its parentheses away, while the blank, the semicolon and the colon
    // stay in place even when all fields are empty.
    StoreField(record.Issue, "");
    EXPECT_EQ(PrintedSourceLine(record), "J Biol Chem 1990;265:123-130");
    // A book prints the same way, its editor and publisher left out.
    EXPECT_EQ(PrintedSourceLine(MakeRecord({{"Source", "Genes"}, {"Editor", "Smith J"}})), "Genes ;:");
    EXPECT_EQ(PrintedSourceLine(MakeRecord({})), " ;:");
    // The source alone fills the 255 characters a line may have, so the year and the punctuation
    // are cut off.
    const std::string longSource(255, 's');
    const std::string line = PrintedSourceLine(MakeRecord({{"Source", longSource}, {"Year", "1990"}}));
    EXPECT_EQ(line, longSource);
}

// Gives each test a file of three references and an open print job. Members are destroyed in
// reverse order, so the layout goes before the device it prints to, and the file before the folder
// it lies in.
class PrintReferencesTest : public testing::Test {
protected:
    ScratchDirectory scratch;
    ReferenceFile file;
    RecordingDevice device;
    PageLayout layout;

    void SetUp() override {
        const std::string longAbstract(300, 'x');
        // The three differ on purpose: a full reference, one with nothing but a title, and one
        // without a title or source whose abstract has no blank to wrap at.
        WriteBib(scratch.File("refs.bib"), {{{"Authors", "Smith J"},
                                             {"Title", "Heart"},
                                             {"Source", "J Clin Res"},
                                             {"Year", "1990"},
                                             {"Volume", "12"},
                                             {"Issue", "3"},
                                             {"Pages", "1-9"},
                                             {"Abstract", "Short abstract"}},
                                            {{"Title", "No authors"}},
                                            {{"Authors", "Brown L"}, {"Abstract", longAbstract}}});
        ASSERT_TRUE(file.OpenExisting(scratch.File("refs.bib")));
        ASSERT_TRUE(layout.Open(device, "FOLIAN"));
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string& entry : device.log) {
            // The first colon ends the position, so later ones, as in "1990;12(3):1-9", remain
            // part of the text.
            if (auto colon = entry.find(':'); colon != std::string::npos && entry.rfind("STARTDOC", 0) != 0) {
                texts.push_back(entry.substr(colon + 1));
            }
        }
        return texts;
    }
};

TEST_F(PrintReferencesTest, BlocksFollowTheOrderGivenWithTheirFileNumbers) {
    // Texts are counted at the moment of the call, which shows when in the block it comes. Blocks
    // have four texts here, so the counts are 1, 5 and 9.
    std::vector<std::pair<std::int32_t, std::size_t>> heard; // number, texts printed by then
    // Positions in the file count from 0 and the printed numbers from 1, so 2, 0, 1 appear as 3,
    // 1, 2. Authors and title take a text each even when empty.
    PrintReferences(layout, file, {2, 0, 1}, false,
                    [&](std::int32_t number) { heard.emplace_back(number, Texts().size()); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"3", "Brown L", "", " ;:", "1", "Smith J", "Heart",
                                                 "J Clin Res 1990;12(3):1-9", "2", "", "No authors", " ;:"}));
    // Each number is heard once it is printed, before the rest of its block.
    EXPECT_EQ(heard, (std::vector<std::pair<std::int32_t, std::size_t>>{{3, 1}, {1, 5}, {2, 9}}));
}

TEST_F(PrintReferencesTest, AbstractsArePrintedWrappedOnlyWhenAskedFor) {
    // The callback may be null when nobody listens. With abstracts a block has five texts here,
    // which puts the two abstracts at 4 and 9.
    PrintReferences(layout, file, {0, 2}, true, nullptr);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[4], "Short abstract");
    EXPECT_EQ(texts[9], std::string(300, 'x')); // no blank to break at
}

} // namespace
