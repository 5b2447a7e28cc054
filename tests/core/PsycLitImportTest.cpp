/*
 * Checks the import of PsycLit text, first the rules for single values and then whole imports. The
 * rule tests hand one author or journal value to PsycLitRules and look at the list or the record
 * fields it gives. The import tests send a file or a text through ImportFormat::PsycLit and read
 * back the records written. Some values carry over from one record to the next, and both kinds of
 * test cover that.
 */
#include "import/PsycLitRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(PsycLitAuthors, Walk) {
    // The surname ends at the comma, and each part after a "-" gives its first letter:
    // "Smith,-John-A." becomes "Smith JA". A ";" puts ", " into the list at once, which is why it
    // remains when no further name follows.
    const struct {
        const char* value;
        const char* list;
    } cases[] = {
        {"Smith,-John-A.; Doe,-Jane", "Smith JA, Doe J"},
        {"Smith,-John-", "Smith J"},   // a trailing "-" ends the walk
        {"Smith,-John;", "Smith J, "}, // so does a trailing ";"
        {"Smith John", ""},            // names reach the list only through a ","
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PsycLitRules::AuthorList(c.value), c.list);
    }
}

TEST(PsycLitJournal, Splits) {
    const struct {
        const char* value;
        const char* journalBefore;
        const char* journal;
        const char* year;
        const char* volume;
        const char* issue;
        const char* pages;
    } cases[] = {
        {"Journal of Testing; 1990 Vol 45(3) 123-129", "", "Journal of Testing", "1990", "45", "3",
         "123-129"},
        {"Journal of Testing; 2014 Vol 45(3) 123-129", "", "Journal of Testing", "2014", "45", "3",
         "123-129"},
        // No ";": the journal name of the run's previous "JN:" line.
        {"1991 Vol 7(2) 1-9", "Earlier Journal", "Earlier Journal", "1991", "7", "2", "1-9"},
        {"1991 Vol 7(2) 1-9", "", "", "1991", "7", "2", "1-9"},
        {"Studies 1919-1939; Spring Vol 7(2) 1-9", "", "Studies 1919-1939", "1919", "7", "2", "1-9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Set anew for each row, so that no row sees the journal of the one before. In an import
        // this name lasts from record to record.
        std::string journalName = c.journalBefore;
        ReferenceRecord reference{};
        PsycLitRules::SplitJournal(c.value, journalName, reference);
        EXPECT_EQ(FieldText(reference.Source), c.journal);
        EXPECT_EQ(FieldText(reference.Journal), c.journal);
        EXPECT_EQ(FieldText(reference.Year), c.year);
        EXPECT_EQ(FieldText(reference.Volume), c.volume);
        EXPECT_EQ(FieldText(reference.Issue), c.issue);
        EXPECT_EQ(FieldText(reference.Pages), c.pages);
    }
}

TEST(PsycLitImport, TwoRecordsFieldByField) {
    ImportRun run;
    const ImportResult result =
        ImportFile(FixturePath("psyclit-two-records.lit"), ImportFormat::PsycLit, run.host);
    EXPECT_EQ(result.written, 2);
    const std::vector<BibRecord> expected = {
        {{"Authors", "Smith JA, Doe J"},
         {"Title", "Memory and sleep in older adults."},
         {"Source", "Journal of Testing"},
         {"Year", "1990"},
         {"Journal", "Journal of Testing"},
         {"Volume", "45"},
         {"Issue", "3"},
         {"Pages", "123-129"},
         {"Abstract", "Sleep helps memory in older adults."}},
        // No ";" in "JN:": the journal of the record before; no "AB:": its abstract too.
        {{"Authors", "Brown L"},
         {"Title", "A second study"},
         {"Source", "Journal of Testing"},
         {"Year", "2003"},
         {"Journal", "Journal of Testing"},
         {"Volume", "12"},
         {"Issue", "1"},
         {"Pages", "5-9"},
         {"Abstract", "Sleep helps memory in older adults."}},
    };
    // Whole records are compared, names and order of fields included, so a field too many fails
    // just like a wrong value.
    EXPECT_EQ(run.Records(), expected);
    EXPECT_EQ(run.host.waitCursors, 1);
}

TEST(PsycLitImport, LongAbstractLineAndRecordWithoutJournalLine) {
    ImportRun run;
    const std::string abstract(2400, 'a');
    // The second record has no "JN:" line and so is never written, which leaves one record. The
    // 2400 characters of abstract stand on a single line and must arrive uncut.
    run.Import("TI: One\r\nAU: A,-B\r\nJN: J; 1990 Vol 1(2) 3\r\nAB: " + abstract +
                   "\r\nTI: Never completed\r\nAU: C,-D\r\n",
               ImportFormat::PsycLit);
    const auto records = run.Records();
    // ASSERT, because the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][1], (BibField{"Title", "One"}));
    EXPECT_EQ(records[0].back(), (BibField{"Abstract", abstract}));
}

} // namespace
