/*
 * Checks the import of one-line citations at two levels: FormattedRules::Parse on single lines,
 * then whole runs against a test host that answers questions and records messages, captions and
 * displays. Parse writes into a record owned by the caller and leaves alone what a line does not
 * supply, so values can pass from one line to the next. The import tests rely on that, and on the
 * target file being settled before any line is read.
 */
#include "import/FormattedRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

// The first three "." cut the line into authors, title and source. In the first case the rest,
// "1990;45(3):123-9.", gives the year before ";", the volume up to "(", the issue up to ")" and
// the pages after ":" without the closing ".". The title keeps its "." and leading blanks survive
// except in the year. Journal repeats Source.
TEST(FormattedParse, Lines) {
    const struct {
        const char* line;
        bool parsed;
        BibRecord fields; // over a record holding Volume "old" and Issue "old"
    } cases[] = {
        {"Smith J. A title. J Physiol. 1990;45(3):123-9.",
         true,
         {{"Authors", "Smith J"},
          {"Title", " A title."},
          {"Source", " J Physiol"},
          {"Year", "1990"},
          {"Journal", " J Physiol"},
          {"Volume", "45"},
          {"Issue", "3"},
          {"Pages", "123-9"}}},
        {"Smith J. A title. J Physiol. 2021;45(3):123-9",
         true,
         {{"Authors", "Smith J"},
          {"Title", " A title."},
          {"Source", " J Physiol"},
          {"Year", "2021"},
          {"Journal", " J Physiol"},
          {"Volume", "45"},
          {"Issue", "3"},
          {"Pages", "123-9"}}},
        // No parentheses: Volume and Issue stay as they were.
        {"Smith J. A title. J Physiol. 1990;45:123-9.",
         true,
         {{"Authors", "Smith J"},
          {"Title", " A title."},
          {"Source", " J Physiol"},
          {"Year", "1990"},
          {"Journal", " J Physiol"},
          {"Volume", "old"},
          {"Issue", "old"},
          {"Pages", "123-9"}}},
        // Every "." separates: the initial's "." ends the authors.
        {"Smith J.A. Title. J Physiol. 1990;45:1-2.",
         true,
         {{"Authors", "Smith J"},
          {"Title", "A."},
          {"Source", " Title"},
          {"Year", "1990"},
          {"Journal", " Title"},
          {"Volume", "old"},
          {"Issue", "old"},
          {"Pages", "1-2"}}},
        // The last "(" and ":" before the end count.
        {"A. T. S. 1990;4(5(6):7:8.",
         true,
         {{"Authors", "A"},
          {"Title", " T."},
          {"Source", " S"},
          {"Year", "1990"},
          {"Journal", " S"},
          {"Volume", "4(5"},
          {"Issue", "6"},
          {"Pages", "8"}}},
        {"Smith J. A title. J Physiol 1990;45:1.", false, {}},     // two "." only
        {"Smith J. A title. J Physiol. Oct;45(3):1.", false, {}},  // no year
        {"Smith J. A title. J Physiol. 1990 45(3):1.", false, {}}, // no ";"
        {"Smith J. A title. J Physiol. 1990;45(3)p1.", false, {}}, // no ":"
        {"Smith J. A title. J Physiol. 1990;45)3:1.", false, {}},  // ")" without "("
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The old values make it visible whether a line wrote Volume and Issue or left them.
        ReferenceRecord reference = MakeRecord({{"Volume", "old"}, {"Issue", "old"}});
        // A rejected line must leave the whole record as it was, even when the fault shows up
        // late, as with ")" without "(", where authors, title and year could already be told
        // apart.
        const ReferenceRecord before = reference;
        EXPECT_EQ(FormattedRules::Parse(c.line, reference), c.parsed);
        if (c.parsed)
            EXPECT_EQ(Fields(reference), c.fields);
        else
            EXPECT_EQ(reference, before);
    }
}

TEST(FormattedImport, FileFieldByFieldWithSkippedLinesCounted) {
    ImportRun run;
    const ImportResult result =
        ImportFile(FixturePath("formatted-citations.lit"), ImportFormat::Formatted, run.host);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.skippedLines, 2);
    EXPECT_EQ(ImportStatusText(result), "3 references imported, 2 lines skipped");
    // The same record serves line after line, which is how Jones K gets volume 45 and issue 3 from
    // Smith J; the third line brings its own 12 and 1.
    const std::vector<BibRecord> expected = {
        {{"Authors", "Smith J"},
         {"Title", " A title."},
         {"Source", " J Physiol"},
         {"Year", "1990"},
         {"Journal", " J Physiol"},
         {"Volume", "45"},
         {"Issue", "3"},
         {"Pages", "123-9"}},
        // No parentheses: volume and issue of the line before.
        {{"Authors", "Jones K"},
         {"Title", " Heart failure."},
         {"Source", " Circulation"},
         {"Year", "2006"},
         {"Journal", " Circulation"},
         {"Volume", "45"},
         {"Issue", "3"},
         {"Pages", "1-8"}},
        {{"Authors", "Doe J"},
         {"Title", " Sleep."},
         {"Source", " Sleep Res"},
         {"Year", "2021"},
         {"Journal", " Sleep Res"},
         {"Volume", "12"},
         {"Issue", "1"},
         {"Pages", "5-9"}},
    };
    EXPECT_EQ(run.Records(), expected);
    // Display happens once for the run, not once for each of the three records.
    EXPECT_EQ(run.host.recordsShown, 1);
}

TEST(FormattedImport, TargetAskedBeforeAnyLine) {
    // Even an empty input creates the target; then the run says that there was nothing to import.
    ImportRun created(false);
    // Passing false starts the run without an open target, so the host is asked for one and gives
    // the next queued answer.
    created.host.targetAnswers = {created.target};
    EXPECT_EQ(created.Import("", ImportFormat::Formatted).outcome, ImportOutcome::Unreadable);
    EXPECT_EQ(created.host.messages,
              std::vector<std::string>{"Nothing to import: the file is empty. | Sorry..."});
    // The outcome is Unreadable, yet the target stays open with zero bytes and its path is in the
    // caption.
    EXPECT_TRUE(created.store.FileOpen);
    EXPECT_EQ(ReadBytes(created.target), "");
    EXPECT_EQ(created.host.captions, std::vector<std::string>{"Folianex   " + created.target});

    ImportRun cancelled(false);
    // An empty answer stands for a cancelled question. The line passed next would parse, so zero
    // records written is due to the cancelling alone, and the question is not repeated.
    cancelled.host.targetAnswers = {std::nullopt};
    const ImportResult result = cancelled.Import("A. B. C. 1990;1:2.\n", ImportFormat::Formatted);
    EXPECT_EQ(result.outcome, ImportOutcome::TargetCancelled);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(cancelled.host.targetQuestions, 1);
    EXPECT_FALSE(cancelled.store.FileOpen);
}

} // namespace
