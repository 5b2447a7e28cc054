#include "listsearch/FindSearch.h"

#include "store/FileError.h"
#include "store/FileFaults.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Hits = std::vector<std::int32_t>;

const std::vector<BibRecord> Library = {
    {{"Authors", "SMITH J"}, {"Title", "Heart failure"}, {"Year", "1987"}},
    {{"Authors", "Smith K"}, {"Title", "Lungs"}, {"Abstract", "In the rat kidney"}},
    {{"Authors", "smith L, Jones B"}, {"Title", "Liver"}, {"Keywords", "MH:Liver;Bile"}},
    {{"Authors", "Jones \xe9"}, {"Title", "Kidney"}, {"Source", "Lancet"}},
    {{"Authors", "Brown \xc9"},
     {"Title", "Bones"},
     {"Year", "1999"},
     {"Journal", "Nature"},
     {"Volume", "vol7"},
     {"Issue", "iss3"},
     {"Pages", "p123"},
     {"Editor", "Ed Editor"},
     {"Publisher", "Pub House"},
     {"City", "Cityville"}},
};

class FindSearchTest : public testing::Test {
protected:
    void SetUp() override { Open(Library); }

    void Open(const std::vector<BibRecord>& records) {
        file.Close();
        WriteBib(path, records);
        ASSERT_TRUE(file.OpenExisting(path));
    }

    FindOutcome Find(const std::string& typed, bool caseSensitive, bool searchAbstract = false) {
        return FindReferences(file, FindQueryText(typed, caseSensitive), {caseSensitive, searchAbstract});
    }

    ScratchDirectory scratch;
    std::string path = scratch.File("refs.bib");
    ReferenceFile file;
};

} // namespace

TEST(FindQueryTextTest, UpperCasesAsciiLettersOnlyAndCutsTo89) {
    EXPECT_EQ(FindQueryText("smith & !r\xe9t (z)", false), "SMITH & !R\xe9T (Z)");
    EXPECT_EQ(FindQueryText("smith", true), "smith");
    EXPECT_EQ(FindQueryText(std::string(100, 'q'), false), std::string(89, 'Q'));
    EXPECT_EQ(UpperCaseAscii("az{`@\xe0\xff"), "AZ{`@\xe0\xff");
}

TEST_F(FindSearchTest, FindsAcrossCaseOnlyWhenCaseInsensitive) {
    struct Case {
        const char* query;
        bool caseSensitive;
        Hits hits;
    };
    const Case cases[] = {
        {"smith", false, {0, 1, 2}},
        {"Smith", true, {1}},
        {"smith & !liver", false, {0, 1}},
        {"jones | brown", false, {2, 3, 4}},
        // Accented letters are not folded: lower-case e-acute does not find its capital.
        {"\xe9", false, {3}},
        {"\xc9", false, {4}},
        {"\xc9", true, {4}},
        {"lancet", false, {3}},   // Source
        {"mh:liver", false, {2}}, // Keywords
        {"nobody", false, {}},
        // References that give the terms the same values share one verdict; different ones do not.
        {"(smith | kidney) & !jones", false, {0, 1}},
        {"jones | kidney & !smith", false, {3}},
        {"!smith & !jones", false, {4}},
        {"smith & liver | bones", false, {2, 4}},
    };
    for (const Case& c : cases) {
        const FindOutcome outcome = Find(c.query, c.caseSensitive);
        EXPECT_EQ(outcome.hits, c.hits) << c.query << (c.caseSensitive ? " (case)" : "");
        EXPECT_EQ(outcome.beeps, 0);
    }
}

TEST_F(FindSearchTest, SearchesTheAbstractOnlyWhenAsked) {
    EXPECT_EQ(Find("rat kidney", false, false).hits, Hits{});
    EXPECT_EQ(Find("rat kidney", false, true).hits, Hits{1});
    EXPECT_EQ(Find("kidney", false, false).hits, Hits{3});
    EXPECT_EQ(Find("kidney", false, true).hits, (Hits{1, 3}));
}

TEST_F(FindSearchTest, NeverSearchesTheOtherFields) {
    for (const char* term :
         {"1999", "Nature", "vol7", "iss3", "p123", "Ed Editor", "Pub House", "Cityville"}) {
        EXPECT_EQ(Find(term, true, true).hits, Hits{}) << term;
    }
}

TEST_F(FindSearchTest, FieldsAreJoinedWithoutSeparators) {
    // "SMITH J" + "Heart failure" + "" + "" + "In..." : terms may span the joins.
    EXPECT_EQ(Find("jheart", false).hits, Hits{0});
    EXPECT_EQ(Find("LiverMH:", true).hits, Hits{2});
    EXPECT_EQ(Find("LungsIn", true, true).hits, Hits{1});
    EXPECT_EQ(Find("LungsIn", true, false).hits, Hits{});
}

TEST_F(FindSearchTest, UnbalancedQueryBeepsOncePerReferenceAndMatchesNothing) {
    const FindOutcome outcome = Find("smith & (heart", false);
    EXPECT_EQ(outcome.hits, Hits{});
    EXPECT_EQ(outcome.beeps, 5);
    EXPECT_FALSE(outcome.tooComplex);
}

TEST_F(FindSearchTest, TooComplexQueryMatchesNothingSilently) {
    const FindOutcome outcome = Find("a|b|c|d|e|f|g|h|i|j|k|l|m|smith", false);
    EXPECT_EQ(outcome.hits, Hits{});
    EXPECT_EQ(outcome.beeps, 0);
    EXPECT_TRUE(outcome.tooComplex);
}

TEST_F(FindSearchTest, EmptyFileAndEmptyQueryFindNothing) {
    EXPECT_EQ(Find("", false).hits, Hits{});
    EXPECT_EQ(Find("()", false).hits, Hits{});
    Open({});
    EXPECT_EQ(Find("smith", false).hits, Hits{});
}

TEST_F(FindSearchTest, LeavesTheFilePositionAlone) {
    file.Seek(3);
    Find("smith", false);
    EXPECT_EQ(file.Position(), 3);
    EXPECT_EQ(file.Read(), MakeRecord(Library[3]));
}

// A file longer than one read of the walk: hits on either side of each boundary, and in the short
// last run, come in file order with their own records.
TEST_F(FindSearchTest, HitsAcrossTheWalksReadsComeInOrderWithTheirRecords) {
    const Hits expected = {0, 63, 64, 127, 128, 129};
    std::vector<BibRecord> records(130);
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i] = {{"Authors", "Author " + std::to_string(i)}, {"Title", "Plain"}};
    for (const std::int32_t hit : expected)
        records[static_cast<std::size_t>(hit)][1] = {"Title", "Heart " + std::to_string(hit)};
    Open(records);
    file.Seek(5);
    Hits seen;
    const FindOutcome outcome =
        FindReferences(file, "HEART", {false, false}, [&](std::int32_t index, const ReferenceRecord& record) {
            seen.push_back(index);
            EXPECT_EQ(FieldText(record.Title), "Heart " + std::to_string(index));
        });
    EXPECT_EQ(outcome.hits, expected);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(file.Position(), 5);
}

// A file large enough to be searched in slices on several threads (empty records but for the hits):
// hits on either side of where slices may meet and a run longer than one read come in file order with
// their own records; beeps add up over the slices, and a read failing in any slice is the search's.
TEST_F(FindSearchTest, ALargeFileSearchedInSlicesGivesWhatOneWalkGives) {
    constexpr std::int32_t count = 20000;
    Hits expected = {0,    1,    2047,  2048,  2049,  4095,  4096,  6666,  6667, 8000,
                     8002, 9999, 10000, 13333, 13334, 16383, 16384, 19998, 19999};
    for (std::int32_t hit = 3000; hit < 3070; ++hit)
        expected.push_back(hit);
    std::sort(expected.begin(), expected.end());
    file.Close();
    std::filesystem::resize_file(path, std::uintmax_t{count} * ReferenceRecordSize);
    ASSERT_TRUE(file.OpenExisting(path));
    for (const std::int32_t hit : expected)
        file.ReplaceRecord(hit, MakeRecord({{"Authors", "A " + std::to_string(hit)}, {"Title", "Heart"}}));

    Hits seen;
    const FindOutcome outcome =
        FindReferences(file, "HEART", {false, false}, [&](std::int32_t index, const ReferenceRecord& record) {
            seen.push_back(index);
            EXPECT_EQ(FieldText(record.Authors), "A " + std::to_string(index));
        });
    EXPECT_EQ(outcome.hits, expected);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(FindReferences(file, "!HEART", {false, false}).hits.size(), count - expected.size());
    EXPECT_EQ(FindReferences(file, "(HEART", {false, false}).beeps, count);

    FileFaults::Fail(FileOperation::Read, 40, EIO);
    EXPECT_THROW(FindReferences(file, "HEART", {false, false}), FileError);
    FileFaults::Clear();
}

TEST_F(FindSearchTest, DamagedFieldsCountOnlyUpToTheirLimits) {
    // No zero bytes at all: every field runs to its end, and Authors counts for 350 characters only,
    // so the 351st byte ("Z") never meets the title.
    ReferenceRecord record;
    std::memset(static_cast<void*>(&record), 'a', sizeof record);
    record.Authors[350] = 'Z';
    record.Title[0] = 'Q';
    WriteRecords(path, {record});
    file.Close();
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(Find("aZ", true).hits, Hits{});
    EXPECT_EQ(Find("aQ", true).hits, Hits{0});

    SearchExpression expression;
    const std::size_t length = WriteSearchableText(record, {true, true}, expression.SearchText);
    EXPECT_EQ(length, 350u + 511 + 255 + 199 + 2873);
    EXPECT_EQ(expression.SearchText[length], '\0');
}

TEST(FindSearchableTextTest, CutsToTheBufferAndUpperCasesEachField) {
    const ReferenceRecord record = MakeRecord({{"Authors", "ab"}, {"Title", "cd\xe9"}, {"Abstract", "ef"}});
    char small[4];
    EXPECT_EQ(WriteSearchableText(record, {false, true}, small), 3u);
    EXPECT_STREQ(small, "ABC");
    char big[16];
    EXPECT_EQ(WriteSearchableText(record, {false, true}, big), 7u);
    EXPECT_STREQ(big, "ABCD\xe9"
                      "EF");
    EXPECT_EQ(WriteSearchableText(record, {true, false}, big), 5u);
    EXPECT_STREQ(big, "abcd\xe9");
}

// The text is copied sixteen bytes at a time while its zero is looked for, so fields of lengths around
// those steps, with every byte value, with and without their zero, are checked against the plain
// rule: each field up to its zero and its limit, joined, upper-cased, cut to the buffer.
TEST(FindSearchableTextTest, MatchesThePlainRuleForEveryLengthAndByte) {
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 33, 64, 199, 350, 1000};
    const std::size_t buffers[] = {SearchExpression::SearchTextSize, 1, 2, 17, 100, 600};
    for (const bool caseSensitive : {false, true}) {
        for (std::size_t lengthIndex = 0; lengthIndex < std::size(lengths); ++lengthIndex) {
            ReferenceRecord record;
            std::vector<char*> fields;
            for (const ReferenceField& field : ReferenceFields)
                fields.push_back(reinterpret_cast<char*>(&record) + field.offset);
            // Bytes 1 to 255 in turn, each field starting elsewhere; fields no longer than the length
            // are filled to their end with no zero at all.
            for (std::size_t f = 0; f < ReferenceFields.size(); ++f) {
                const std::size_t size = ReferenceFields[f].size;
                const std::size_t length = std::min(lengths[(lengthIndex + f) % std::size(lengths)], size);
                for (std::size_t i = 0; i < length; ++i)
                    fields[f][i] = static_cast<char>(1 + (i * 7 + f * 31) % 255);
            }
            std::string joined = std::string(FieldText(record.Authors).substr(0, 350)) +
                                 std::string(FieldText(record.Title).substr(0, 511)) +
                                 std::string(FieldText(record.Source).substr(0, 255)) +
                                 std::string(FieldText(record.Keywords).substr(0, 199)) +
                                 std::string(FieldText(record.Abstract).substr(0, 3072));
            if (!caseSensitive)
                joined = UpperCaseAscii(std::string_view(joined));
            for (const std::size_t buffer : buffers) {
                std::vector<char> out(buffer, '\x7f');
                const std::size_t written = WriteSearchableText(record, {caseSensitive, true}, out);
                const std::string expected = joined.substr(0, buffer - 1);
                ASSERT_EQ(std::string(out.data(), written), expected)
                    << "lengths from " << lengths[lengthIndex] << ", buffer " << buffer;
                EXPECT_EQ(out[written], '\0');
            }
        }
    }
}
