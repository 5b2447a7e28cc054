#include "import/BrsRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(BrsAuthors, Walk) {
    const struct {
        const char* text;
        const char* list;
    } cases[] = {
        {"AU SMITH-J-A. JONES-B.", "SMITH JA, JONES B"},
        {"AU SMITH-J", "SMITH "}, // the last character is never looked at
        {"AU *SMITH-J. DE LA CRUZ-M-A.", "SMITH J, DELACRUZ MA"},
        {"AU", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BrsRules::AuthorList(c.text), c.list);
    }
}

TEST(BrsSource, Splits) {
    const struct {
        const char* text;
        const char* journal;
        const char* year;
        const char* volume;
        const char* issue;
        const char* pages;
    } cases[] = {
        {"SO J-PHYSIOL. 1990 OCT.  45(3) P 123-9.", "J PHYSIOL", "1990", " 45", "3", "123-9"},
        {"SO AM-J-MED. 2003 JAN.  114(7) P 551-8.", "AM J MED", "2003", " 114", "7", "551-8"},
        // Without "P " the pages run from the second character of the rest.
        {"SO LANCET. 1991 MAY.  7(2) 1-9.", "LANCET", "1991", " 7", "2", ") 1-9"},
        // Without "." the journal is empty and the split works on the whole line text.
        {"SO LANCET 1991 7(2) P 5-6X", "", "1991", "SO L", "2", "5-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReferenceRecord reference{};
        BrsRules::SplitSource(c.text, reference);
        EXPECT_EQ(FieldText(reference.Source), c.journal);
        EXPECT_EQ(FieldText(reference.Journal), c.journal);
        EXPECT_EQ(FieldText(reference.Year), c.year);
        EXPECT_EQ(FieldText(reference.Volume), c.volume);
        EXPECT_EQ(FieldText(reference.Issue), c.issue);
        EXPECT_EQ(FieldText(reference.Pages), c.pages);
    }
}

TEST(BrsImport, TwoRecordsFieldByField) {
    ImportRun run;
    const ImportResult result = ImportFile(FixturePath("brs-two-records.lit"), ImportFormat::Brs, run.host);
    EXPECT_EQ(result.written, 2);
    const std::vector<BibRecord> expected = {
        {{"Authors", "SMITH JA, JONES B"},
         {"Title", "EFFECTS OF EXERCISE ON THE RESTING HEART."},
         {"Source", "J PHYSIOL"},
         {"Year", "1990"},
         {"Journal", "J PHYSIOL"},
         {"Volume", " 45"},
         {"Issue", "3"},
         {"Pages", "123-9"},
         {"Abstract", "THE HEART WAS STUDIED. "},
         {"Keywords", "MH: HEART; EXERCISE;"}},
        // No "SO" or "AB": the title is still its own; the source fields are those of the one before.
        {{"Authors", "BROWN L"},
         {"Title", "LIVER FUNCTION."},
         {"Source", "J PHYSIOL"},
         {"Year", "1990"},
         {"Journal", "J PHYSIOL"},
         {"Volume", " 45"},
         {"Issue", "3"},
         {"Pages", "123-9"},
         {"Keywords", "MH: LIVER;"}},
    };
    EXPECT_EQ(run.Records(), expected);
}

TEST(BrsImport, RecordWithoutTitleLineIsNeverWritten) {
    ImportRun run;
    run.Import("AU SMITH-J.\r\nTI ONE.\r\nAB TEXT\r\nAU JONES-K.\r\nMJ  LIVER\r\n", ImportFormat::Brs);
    // The second "AU" writes the first record and starts one that no "TI" completes.
    EXPECT_EQ(run.Records(),
              (std::vector<BibRecord>{{{"Authors", "SMITH J"}, {"Title", "ONE."}, {"Abstract", "TEXT "}}}));
}

} // namespace
