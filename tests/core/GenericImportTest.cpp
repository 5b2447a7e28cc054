#include "import/GenericRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(GenericImport, ThreeReferencesFieldByField) {
    ImportRun run;
    const ImportResult result =
        ImportFile(FixturePath("generic-three-references.lit"), ImportFormat::Generic, run.host);
    EXPECT_EQ(result.written, 4);
    const BibRecord first = {{"Authors", "Smith J, Doe K"},
                             {"Title", "A title"},
                             {"Source", "J Physiol"},
                             {"Year", "1990"},
                             {"Journal", "J Physiol"},
                             {"Volume", "45"},
                             {"Pages", "123-9"},
                             {"Abstract", "An abstract."}};
    // Fields not given keep the values of the reference before; the abstract does not.
    const BibRecord second = {
        {"Authors", "Smith J, Doe K"}, {"Title", "Second title"}, {"Source", "J Physiol"}, {"Year", "2004"},
        {"Journal", "J Physiol"},      {"Volume", "45"},          {"Pages", "123-9"}};
    // The last reference has no "." line and is written at the end.
    const BibRecord fourth = {{"Authors", "Brown L"}, {"Title", "Third"},       {"Source", "J Physiol"},
                              {"Year", "2004"},       {"Journal", "J Physiol"}, {"Volume", "45"},
                              {"Pages", "123-9"}};
    // Two "." lines in a row write the same reference twice.
    EXPECT_EQ(run.Records(), (std::vector<BibRecord>{first, second, second, fourth}));
    EXPECT_EQ(run.host.waitCursors, 1);
}

TEST(GenericImport, ValuesCut) {
    ImportRun run;
    const std::string journal = std::string(50, 'j') + std::string(20, 'k');
    run.Import("JO-" + journal + "\nPA-123456789012\nVO-123456\nYR-19901\nAU-" + std::string(300, 'a') +
                   "\n.\n",
               ImportFormat::Generic);
    const auto records = ReadRecords(run.target);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(FieldText(records[0].Source), journal.substr(0, 60));
    EXPECT_EQ(FieldText(records[0].Journal), journal.substr(0, 40));
    EXPECT_EQ(FieldText(records[0].Pages), "1234567890");
    EXPECT_EQ(FieldText(records[0].Volume), "1234");
    EXPECT_EQ(FieldText(records[0].Year), "1990");
    // Values come from the line text, which holds the first 150 characters of the line.
    EXPECT_EQ(FieldText(records[0].Authors), std::string(147, 'a'));
}

TEST(GenericImport, TargetAskedAtAuthorLinesOnly) {
    // Cancelled at the first "AU-": that reference is not written; the next "AU-" asks again.
    ImportRun run(false);
    run.host.targetAnswers = {std::nullopt, run.target};
    const ImportResult result =
        run.Import("AU-A\nTI-One\n.\nTI-Orphan\n.\nAU-B\nTI-Two\n.\n", ImportFormat::Generic);
    EXPECT_EQ(run.host.targetQuestions, 2);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(run.Records(), (std::vector<BibRecord>{{{"Authors", "B"}, {"Title", "Two"}}}));
    EXPECT_EQ(run.host.captions, std::vector<std::string>{"Folianex   " + run.target});
}

TEST(GenericImport, EndingWithADotLineWritesNothingMore) {
    ImportRun run;
    run.Import("TI-One\n.\n", ImportFormat::Generic);
    EXPECT_EQ(run.Records().size(), 1u);
}

} // namespace
