/*
 * Checks the import of NLM text, first the rules that split a source value and add a heading, then
 * whole files. The rule tests call NlmRules on a prepared record and read its fields back. The
 * import tests run lines through an ImportRun and compare the records it wrote, where empty fields
 * are left out. Much of what is checked is state carried from line to line: a title or abstract
 * being gathered, and fields that a reference inherits from the one before.
 */
#include "import/NlmRules.h"

#include "core/ImportTestHost.h"

#include <gtest/gtest.h>

namespace {

// One source value and the fields expected from it; journal is checked against two fields of the
// record.
struct SourceCase {
    const char* value;
    const char* journal;
    const char* year;
    const char* volume;
    const char* issue;
    const char* pages;
};

TEST(NlmSource, Splits) {
    // The year is four characters and the issue is held to four as well, so "Suppl 2" gives
    // "Supp". Pages end at the first blank, which drops "review".
    const SourceCase cases[] = {
        {"J Physiol 1990 Oct;45(3):123-9", "J Physiol", "1990", "45", "3", "123-9"},
        {"J Physiol 2021 Oct;45(3):123-9", "J Physiol", "2021", "45", "3", "123-9"},
        // No "19": empty journal, the year from the value's start.
        {"Lancet Oct;45(3):123-9", "", "Lanc", "45", "3", "123-9"},
        // No "(": no volume or issue.
        {"Lancet 1990;45:123-9", "Lancet", "1990", "", "", "123-9"},
        // No ":": the pages are the remainder's first word, the year.
        {"Lancet 1990 Oct;45(3)", "Lancet", "1990", "45", "3", "1990"},
        {"Lancet 1990;45(Suppl 2):S1-S12 review", "Lancet", "1990", "45", "Supp", "S1-S12"},
        {"1990;45(3):1", "", "1990", "45", "3", "1"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.value);
        // The volume starts as "old" so that the case without "(" proves it is emptied, not just
        // left alone.
        ReferenceRecord reference = MakeRecord({{"Volume", "old"}});
        NlmRules::SplitSource(c.value, reference);
        // The journal name goes into both Source and Journal.
        EXPECT_EQ(FieldText(reference.Source), c.journal);
        EXPECT_EQ(FieldText(reference.Journal), c.journal);
        EXPECT_EQ(FieldText(reference.Year), c.year);
        EXPECT_EQ(FieldText(reference.Volume), c.volume);
        EXPECT_EQ(FieldText(reference.Issue), c.issue);
        EXPECT_EQ(FieldText(reference.Pages), c.pages);
    }
}

TEST(NlmHeadings, SubheadingsCutAndOnlyWhatFits) {
    struct Case {
        std::string before;
        const char* raw;
        std::string after;
    };
    // With 194 characters present, "Abcd;" brings the field to 199 and is taken, while "Abcde;"
    // would make 200 and is refused whole, not cut.
    const std::string full = "MH:" + std::string(190, 'k') + ";"; // 194 characters
    // A heading is cut at its slash and closed with a semicolon. Keywords that don't begin with
    // "MH:" are replaced, and a line without a usable heading changes nothing.
    const Case cases[] = {
        {"", "MH  - *Heart/physiology", "MH:*Heart;"},
        {"MH:Aged;", "MH  - Heart", "MH:Aged;Heart;"},
        {"KW:other", "MH  - Heart", "MH:Heart;"},
        {"MH:", "MH  -", "MH:"},
        {"MH:", "MH  without dash", "MH:"},
        {full, "MH  - Abcd", full + "Abcd;"},
        {full, "MH  - Abcde", full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ReferenceRecord reference = MakeRecord({{"Keywords", c.before}});
        NlmRules::AddHeading(c.raw, reference);
        EXPECT_EQ(FieldText(reference.Keywords), c.after);
    }
}

TEST(NlmImport, ThreeRecordsFieldByField) {
    ImportRun run;
    // The result counts the references written, while the records themselves are read back through
    // the run.
    const ImportResult result = ImportFile(FixturePath("nlm-three-records.lit"), ImportFormat::Nlm, run.host);
    EXPECT_EQ(result.written, 3);
    const std::vector<BibRecord> expected = {
        {{"Authors", "Smith J, Jones KL"},
         {"Title", "Effects of exercise on the resting heart"},
         {"Source", "J Physiol"},
         {"Year", "1990"},
         {"Journal", "J Physiol"},
         {"Volume", "45"},
         {"Issue", "3"},
         {"Pages", "123-9"},
         {"Abstract", "Twelve subjects were studied."},
         {"Keywords", "MH:*Heart;Exercise;"}},
        // No "AU" lines: the authors of the reference before; Abstract and Keywords emptied at "TI".
        {{"Authors", "Smith J, Jones KL"},
         {"Title", "A record without authors"},
         {"Source", "Am J Med"},
         {"Year", "2003"},
         {"Journal", "Am J Med"},
         {"Volume", "114"},
         {"Issue", "7"},
         {"Pages", "551-8"}},
        // No "SO" line: the source fields of the reference before.
        {{"Authors", "Brown L"},
         {"Title", "Liver"},
         {"Source", "Am J Med"},
         {"Year", "2003"},
         {"Journal", "Am J Med"},
         {"Volume", "114"},
         {"Issue", "7"},
         {"Pages", "551-8"}},
    };
    EXPECT_EQ(run.Records(), expected);
    // The wait cursor is put up once for the whole file, not once per reference.
    EXPECT_EQ(run.host.waitCursors, 1);
}

// Imports NLM lines (joined with CR LF) into an open empty file.
std::vector<BibRecord> ImportNlm(const std::vector<std::string>& lines) {
    // Each call has its own run, so nothing is inherited from the lines of an earlier call.
    ImportRun run;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    run.Import(text, ImportFormat::Nlm);
    return run.Records();
}

TEST(NlmImport, TitlesAndAbstracts) {
    // A title still being gathered when the reference is written is its title, not the next one's.
    EXPECT_EQ(ImportNlm({"TI  - Only a title", "      continued"}),
              (std::vector<BibRecord>{{{"Title", "Only a title continued"}}}));
    EXPECT_EQ(ImportNlm({"AU  - A", "TI  - First", "AU  - B", "TI  - Second", "UI  - 1"}),
              (std::vector<BibRecord>{{{"Authors", "A"}, {"Title", "First"}},
                                      {{"Authors", "B"}, {"Title", "Second"}}}));

    // Titles stop at 255 characters.
    std::vector<std::string> lines = {"TI  - " + std::string(140, 't')};
    // Together the lines would make 140 + 3 * 101 = 443 characters. The cut at 255 leaves 140, a
    // blank, 100, a blank and 13, and the third continuation adds nothing.
    for (int i = 0; i < 3; ++i)
        lines.push_back("      " + std::string(100, 'u'));
    lines.push_back("UI  - 1");
    auto records = ImportNlm(lines);
    // Stops the test here if the count is wrong, since indexing an empty list below would be
    // undefined.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0].text,
              std::string(140, 't') + " " + std::string(100, 'u') + " " + std::string(13, 'u'));

    // The abstract stops growing at the first line that does not fit, even if later ones would.
    lines = {"TI  - T", "AB  - " + std::string(144, 'a')};
    // The first line and 18 of these make 144 * 19 = 2736 characters. The nineteenth would reach
    // 2880 and is refused; the short "c" after it would fit, yet the text still ends in 'b'.
    for (int i = 0; i < 19; ++i)
        lines.push_back("      " + std::string(143, 'b')); // 144 with the space: 144 * 20 = 2880
    lines.push_back("      c");
    records = ImportNlm(lines);
    ASSERT_EQ(records.size(), 1u);
    // With no authors the title is field 0 and the abstract field 1, because empty fields are not
    // listed.
    const std::string abstract = records[0][1].text;
    EXPECT_EQ(abstract.size(), 144u * 19);
    EXPECT_EQ(abstract.back(), 'b');

    // A continuation line whose fourth character is "-" is appended, then ends both collections.
    EXPECT_EQ(ImportNlm({"TI  - Heart", "      abc-d", "      later"}),
              (std::vector<BibRecord>{{{"Title", "Heart abc-d"}}}));
}

TEST(NlmImport, AuthorListStopsAt255) {
    std::vector<std::string> lines;
    // A name is 8 characters and its separator 2, so whole names make lengths such as 248 or 258.
    // A length of 255 therefore means the list is cut inside a name. The % 26 restarts the letters
    // after Z.
    for (int i = 0; i < 30; ++i)
        lines.push_back("AU  - Author" + std::string(1, static_cast<char>('A' + i % 26)) + "x");
    lines.push_back("TI  - T");
    const auto records = ImportNlm(lines);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0].text.size(), 255u);
    EXPECT_TRUE(records[0][0].text.starts_with("AuthorAx, AuthorBx"));
}

TEST(NlmImport, OldLayoutWithBareLineFeeds) {
    // One element holds three lines ended by LF alone, and ImportNlm adds a single CR LF at the
    // end, so the import has to split at the bare LF itself.
    EXPECT_EQ(ImportNlm({"AU  - A\nTI  - First\nSO  - J 1999;1(2):3\n"}),
              (std::vector<BibRecord>{{{"Authors", "A"},
                                       {"Title", "First"},
                                       {"Source", "J"},
                                       {"Year", "1999"},
                                       {"Journal", "J"},
                                       {"Volume", "1"},
                                       {"Issue", "2"},
                                       {"Pages", "3"}}}));
}

} // namespace
