/*
 * Checks how list-box lines are made from reference records, how they are ordered, and how the
 * results caption reads. The sorting tests rest on a slow model: ModelFold and ModelCompare define
 * the order, InsertOneAtATime builds a list with it, and the bulk sort has to give the same
 * result. Text tests go through Line, which turns three fields into a record and the record into a
 * list line. The list tests write a real reference file, open it and compare texts together with
 * record indices.
 */
#include "listsearch/ListLine.h"

#include "store/Windows1252.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The list box's comparison written out the long way: each byte to its Unicode character, upper-case
// letters to their lower-case forms by the case-folding table, then character by character.
char32_t ModelFold(char32_t c) {
    // These pairs don't follow the +0x20 rule below. Four have their upper-case form above 0xFF,
    // and the micro sign 0xB5 folds to the Greek mu 0x3BC.
    static const std::pair<char32_t, char32_t> pairs[] = {
        {0x152, 0x153}, {0x160, 0x161}, {0x17D, 0x17E}, {0x178, 0xFF}, {0xB5, 0x3BC}};
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    // 0xC9 becomes 0xE9 here. The multiplication sign 0xD7 sits among the capitals but has no
    // lower case, so it is left out; adding 0x20 would make it equal to the division sign 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    for (const auto& [from, to] : pairs)
        if (c == from)
            return to;
    return c;
}

int ModelCompare(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Plain char may be signed, so without the cast a byte such as 0xC9 would arrive as a
        // negative number instead of 201.
        const char32_t x = ModelFold(CodePointFromWindows1252(static_cast<unsigned char>(a[i])));
        const char32_t y = ModelFold(CodePointFromWindows1252(static_cast<unsigned char>(b[i])));
        // The order is that of the folded Unicode characters, not of the bytes: byte 0x8A is
        // U+0160, folds to 0x161 and so sorts after byte 0xFF.
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one line is the start of the other, the shorter goes first: "Smit" before "smith".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A sorted list box fed one line at a time: each goes after every line that does not compare above it.
std::vector<ListItem> InsertOneAtATime(const std::vector<ListItem>& added) {
    std::vector<ListItem> list;
    for (const ListItem& item : added) {
        auto at = list.begin();
        // Stepping past equal lines as well puts a newcomer behind them. With < 0 here, equal
        // lines would end up in reverse order of arrival.
        while (at != list.end() && ModelCompare(at->text, item.text) <= 0)
            ++at;
        list.insert(at, item);
    }
    return list;
}

std::vector<std::string> Texts(const std::vector<ListItem>& items) {
    std::vector<std::string> texts;
    for (const ListItem& item : items)
        texts.push_back(item.text);
    return texts;
}

std::string Line(const std::string& authors, const std::string& year, const std::string& title) {
    return ListLine(MakeRecord({{"Authors", authors}, {"Year", year}, {"Title", title}}));
}

} // namespace

TEST(ListLineTest, FirstAuthorYearAndTitle) {
    const std::string a300(300, 'A');
    const std::string t511(511, 'T');
    struct Case {
        std::string authors, year, title, line;
    };
    // A line is held to 255 characters. In the last case "Smith(1990) : " takes 14 of them,
    // leaving room for 241 of the 511 T's; in the one before, the authors fill the line and push
    // out year and title. The brackets and the colon stay even when the fields are empty.
    const Case cases[] = {
        {"Smith JM, Jones AB", "1990", "Heart failure", "Smith JM(1990) : Heart failure"},
        {"Smith JM", "1990", "Heart failure", "Smith JM(1990) : Heart failure"},
        {"Smith JM,", "", "Heart", "Smith JM() : Heart"},
        {", Jones", "1990", "", "(1990) : "},
        {"", "", "", "() : "},
        // The authors count for 255 characters, so a comma further on does not cut them.
        {a300 + ", B", "1990", "X", std::string(255, 'A')},
        {"Smith", "1990", t511, ("Smith(1990) : " + t511).substr(0, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line(c.authors, c.year, c.title), c.line) << c.authors.substr(0, 20);
    }
}

TEST(ListLineTest, DamagedRecordStaysWithinItsFields) {
    ReferenceRecord record;
    // Fills the whole record with one byte, so no field has a terminating zero and reading has to
    // stop at the field's own size.
    std::memset(static_cast<void*>(&record), 'x', sizeof record);
    std::memcpy(record.Year, "19901", 5); // no zero byte anywhere
    const std::string line = ListLine(record);
    EXPECT_EQ(line, (std::string(255, 'x') + "(1990) : ").substr(0, 255));
}

TEST(ListLineTest, OrderIsCaseBlindOnFoldedCharactersWithEqualLinesInArrivalOrder) {
    // The second member is the arrival number. It travels with the text, so the check on values
    // below shows where each line came from.
    std::vector<ListItem> items = {
        {"smith", 0}, {"Smith", 1},  {"Adams", 2},    {"SMITH", 3}, {"_under", 4},    {"adams", 5},
        {"Smit", 6},  {"smithy", 7}, {"\xc9mile", 8}, {"Zoe", 9},   {"\xe9mile", 10}, {"\xb5m", 11},
        {"\x8a", 12}, {"\x9a", 13},  {"\x9f", 14},    {"\xff", 15}, {"[x", 16},       {"", 17},
    };
    SortListItems(items);
    // "_" and "[" lie below the lower-case letters they are compared with; Y diaeresis (0x9F) folds to
    // 0xFF and S caron (0x8A) to 0x9A, so each pair keeps its arrival order; the micro sign folds to
    // the Greek mu, above every other character here.
    EXPECT_EQ(Texts(items), (std::vector<std::string>{"", "[x", "_under", "Adams", "adams", "Smit", "smith",
                                                      "Smith", "SMITH", "smithy", "Zoe", "\xc9mile",
                                                      "\xe9mile", "\x9f", "\xff", "\x8a", "\x9a", "\xb5m"}));
    std::vector<std::uint32_t> values;
    for (const ListItem& item : items)
        values.push_back(item.value);
    EXPECT_EQ(values,
              (std::vector<std::uint32_t>{17, 16, 4, 2, 5, 6, 0, 1, 3, 7, 9, 8, 10, 14, 15, 12, 13, 11}));
}

TEST(ListLineTest, BulkOrderEqualsOneAtATimeInsertion) {
    // Short lines from a small alphabet of case pairs, look-alikes and punctuation, so that equal,
    // case-equal and prefix lines are frequent.
    const std::string alphabet = "aAbBzZ_[ ,()\xe0\xc0\xdf\xb5\x8a\x9a\x9f\xff\xd7\xf7\x81\x80";
    // A fixed seed gives the same lines on each run, so a failing round can be repeated.
    std::mt19937 random(1990);
    for (int round = 0; round < 20; ++round) {
        std::vector<ListItem> added;
        for (std::uint32_t i = 0; i < 300; ++i) {
            std::string text;
            // The length, 0 to 4, is drawn once when the loop starts; empty lines are therefore
            // among those sorted.
            for (std::size_t n = random() % 5; n > 0; --n)
                text += alphabet[random() % alphabet.size()];
            added.push_back({text, i});
        }
        std::vector<ListItem> sorted = added;
        SortListItems(sorted);
        ASSERT_EQ(sorted, InsertOneAtATime(added)) << "round " << round;
        // Neighbours are also compared directly, so that CompareListText itself is held to the
        // model. Writing i + 1 < size() avoids the wrap-around that size() - 1 would give for an
        // empty list.
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            ASSERT_EQ(CompareListText(sorted[i].text, sorted[i + 1].text) <= 0,
                      ModelCompare(sorted[i].text, sorted[i + 1].text) <= 0);
    }
}

TEST(ListLineTest, ReferenceListsCarryTheirRecordIndices) {
    ScratchDirectory scratch;
    const std::string path = scratch.File("refs.bib");
    WriteBib(path, {
                       {{"Authors", "Smith JM, Jones AB"}, {"Year", "1990"}, {"Title", "Heart failure"}},
                       {{"Authors", "adams K"}, {"Year", "2001"}, {"Title", "Lungs"}},
                       {{"Authors", "Brown L"}, {"Title", "Liver"}},
                       {{"Authors", "smith JM"}, {"Year", "1990"}, {"Title", "heart failure"}},
                   });
    ReferenceFile file;
    ASSERT_TRUE(file.OpenExisting(path));
    // Moves off the first record, so that the check of Position() after both lists are built can
    // tell whether the place in the file was kept.
    file.Seek(2);
    EXPECT_EQ(BuildReferenceList(file), (std::vector<ListItem>{{"adams K(2001) : Lungs", 1},
                                                               {"Brown L() : Liver", 2},
                                                               {"Smith JM(1990) : Heart failure", 0},
                                                               {"smith JM(1990) : heart failure", 3}}));
    // These are record indices. The values in the resulting list are the same indices, not
    // positions within hits, and record 1 stays out.
    const std::int32_t hits[] = {0, 2, 3};
    EXPECT_EQ(BuildReferenceList(file, hits), (std::vector<ListItem>{{"Brown L() : Liver", 2},
                                                                     {"Smith JM(1990) : Heart failure", 0},
                                                                     {"smith JM(1990) : heart failure", 3}}));
    EXPECT_EQ(file.Position(), 2);

    // The same object is opened again on a file without records, which must give an empty list and
    // nothing from the earlier file.
    WriteBib(path, {});
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(BuildReferenceList(file), std::vector<ListItem>{});
}

TEST(ListLineTest, SearchResultsCaptionShowsTheWholeCount) {
    // Two blanks stand before "Items", so an empty query leaves three after the colon. The
    // ampersand is passed through as typed.
    EXPECT_EQ(SearchResultsCaption("SMITH & HEART", 1), "Search: SMITH & HEART  Items: 1");
    EXPECT_EQ(SearchResultsCaption("A", 9999), "Search: A  Items: 9999");
    EXPECT_EQ(SearchResultsCaption("A", 13837), "Search: A  Items: 13837");
    EXPECT_EQ(SearchResultsCaption("", 32767), "Search:   Items: 32767");
}
