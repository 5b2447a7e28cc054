/*
 * Runs NLM-tagged text through the importer with a test host and compares the stored records field
 * by field. A fixture with three records covers the usual path, a generated record overfills the
 * fields, and two short texts show how the first tag line decides the reading. Input goes in
 * through ImportFile or the Import method of ImportRun, and the outcome is read back as records
 * afterwards.
 */
#include "import/NlmRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(PubMedImport, ThreeRecordsAsAUserExpects) {
    ImportRun run(false);
    // One queued answer has to serve all three records, because the target is asked for once per
    // file and not once per record.
    run.host.targetAnswers = {run.target};
    const ImportResult result =
        ImportFile(FixturePath("pubmed-three-records.txt"), ImportFormat::Nlm, run.host);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(run.host.targetQuestions, 1);
    EXPECT_EQ(run.host.captions, std::vector<std::string>{"Folianex   " + run.target});
    // Accented letters and curly quotes are single bytes here. A literal is split where the next
    // letter is a hex digit: without the break, \xED followed by "a" would be read as one longer
    // escape.
    const std::vector<BibRecord> expected = {
        {{"Authors", "M\xFCller J, \xD8ster \xC5"
                     ", Nguyen VT"},
         {"Title", "Cardiac remodelling after myocardial infarction in elderly patients: a two-year "
                   "cohort study."},
         {"Source", "Eur Heart J"},
         {"Year", "2019"},
         {"Journal", "Eur Heart J"},
         {"Volume", "40"},
         {"Issue", "11"},
         {"Pages", "101-9"},
         {"Abstract", "BACKGROUND: Remodelling of the left ventricle is common. METHODS: We followed 120 "
                      "patients for two years. CONCLUSIONS: Early treatment helps."},
         {"Keywords", "MH:Aged;*Myocardial Infarction;Ventricular Remodeling;"}},
        // Nothing carries over: no issue, abstract or keywords; JT stands in for a missing TA.
        {{"Authors", "Doe J"},
         {"Title", "Sleep and memory."},
         {"Source", "Journal of Sleep Research"},
         {"Year", "1998"},
         {"Journal", "Journal of Sleep Research"},
         {"Volume", "7"},
         {"Pages", "1-10"}},
        {{"Authors", "Garc\xED"
                     "a-L\xF3pez M"},
         {"Title", "Caf\xE9 culture and the \x93"
                   "coffee\x94 question."},
         {"Source", "BMJ"},
         {"Year", "2022"},
         {"Journal", "BMJ"},
         {"Volume", "376"},
         {"Pages", "e068000"}},
    };
    EXPECT_EQ(run.Records(), expected);
    EXPECT_EQ(run.host.recordsShown, 1);
}

TEST(PubMedImport, RecordsAreCutToTheirFields) {
    ImportRun run;
    std::string text = "PMID- 1\n";
    for (int i = 0; i < 60; ++i)
        text += "AU  - Author" + std::to_string(i) + " X\n";
    for (int i = 0; i < 60; ++i)
        text += "MH  - Heading number " + std::to_string(i) + "/drug therapy\n";
    text += "TA  - " + std::string(300, 'j') + "\nVI  - 123456\nPG  - 1234567-1234599\n";
    run.Import(text, ImportFormat::Nlm);
    const auto records = ReadRecords(run.target);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(FieldText(records[0].Authors).size(), 350u);
    EXPECT_EQ(FieldText(records[0].Source), std::string(255, 'j'));
    EXPECT_EQ(FieldText(records[0].Journal), std::string(40, 'j'));
    EXPECT_EQ(FieldText(records[0].Volume), "1234");
    // Ten characters fit, so the cut falls inside the second page number.
    EXPECT_EQ(FieldText(records[0].Pages), "1234567-12");
    const std::string_view keywords = FieldText(records[0].Keywords);
    // The sum is 3 + 10 * 17 + 18 = 191 characters. Heading 11 needs 18 more, which makes 209, so
    // it is dropped whole and not cut.
    EXPECT_TRUE(keywords.ends_with("Heading number 10;")) << keywords; // "MH:" and 10 of 17, one of 18
    EXPECT_LE(keywords.size(), 199u);
}

TEST(PubMedImport, OnlyAFileWhoseFirstTagLineIsPmid) {
    // Blank lines before the first record do not matter; an NLM file mentioning PMID later stays NLM.
    ImportRun pubmed;
    pubmed.Import("\n\nPMID- 1\nTI  - A\nAU  - X\n", ImportFormat::Nlm);
    EXPECT_EQ(pubmed.Records(), (std::vector<BibRecord>{{{"Authors", "X"}, {"Title", "A"}}}));

    ImportRun nlm;
    // The title comes before PMID here. The missing Authors field shows that the text was not read
    // the way the one above was.
    nlm.Import("TI  - A\nPMID- 1\nAU  - X\n", ImportFormat::Nlm);
    EXPECT_EQ(nlm.Records(), (std::vector<BibRecord>{{{"Title", "A"}}}));
}

} // namespace
