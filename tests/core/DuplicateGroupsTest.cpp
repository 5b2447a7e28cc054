/*
 * Checks which records DuplicateGroups takes for the same reference and the shape of its answer:
 * groups of record positions in rising order, with unmatched records left out. One test runs ten
 * small cases through MakeRecord and names the groups expected; the other plants three altered
 * copies among 32767 generated records and expects just those pairs back.
 */
#include "import/DuplicateGroups.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Groups = std::vector<std::vector<std::int32_t>>;

Groups GroupsOf(const std::vector<BibRecord>& fixture) {
    std::vector<ReferenceRecord> records;
    for (const BibRecord& record : fixture)
        records.push_back(MakeRecord(record));
    return DuplicateGroups(records);
}

TEST(DuplicateGroups, SameReferenceEnteredTwice) {
    // 0 and 1 match although case, spacing, the final period, the star, the given name and the
    // coauthors differ. 4 and 5 have different titles but share source, volume, year and pages,
    // since 110-25 means 110-125.
    const std::vector<BibRecord> records{
        /* 0 */ {{"Authors", "Smith JM, Jones AB"}, {"Title", "Cell growth."}, {"Year", "1990"}},
        /* 1 */ {{"Authors", "*SMITH John"}, {"Title", "cell  GROWTH"}, {"Year", "1990"}},
        /* 2 */ {{"Authors", "Smith JM"}, {"Title", "Cell growth"}, {"Year", "1991"}}, // another year
        /* 3 */ {{"Authors", "Smyth JM"}, {"Title", "Cell growth"}, {"Year", "1990"}}, // another author
                                                                                       /* 4 */
        {{"Authors", "Doe J"},
         {"Title", "Heart"},
         {"Source", "Lancet"},
         {"Volume", "12"},
         {"Pages", "110-25"},
         {"Year", "1985"}},
        /* 5 */
        {{"Authors", "Doe J"},
         {"Title", "The heart, again"},
         {"Source", "LANCET"},
         {"Volume", "12"},
         {"Pages", "110-125"},
         {"Year", "1985"}},
        /* 6 */
        {{"Authors", "Doe J"},
         {"Title", "Other"},
         {"Source", "BMJ"},
         {"Volume", "12"},
         {"Pages", "110-125"},
         {"Year", "1985"}},
        /* 7 */ {{"Authors", "Doe J"}, {"Title", "Heart"}, {"Year", "1985"}}, // joins 4 by title
        /* 8 */ {{"Title", "Untitled"}},
        /* 9 */ {{"Title", "Untitled"}}, // nothing to tell them by
    };
    // 7 shares only author and year with 5 and gets into the group through 4, so matches chain.
    EXPECT_EQ(GroupsOf(records), (Groups{{0, 1}, {4, 5, 7}}));
}

TEST(DuplicateGroups, PlantedAmongAFullFile) {
    std::vector<ReferenceRecord> records;
    for (int i = 0; i < 32767; ++i)
        records.push_back(MakeRecord({{"Authors", "Author" + std::to_string(i % 500) + " J"},
                                      {"Title", "Title number " + std::to_string(i)},
                                      {"Year", std::to_string(1950 + i % 70)},
                                      {"Source", "J Test"},
                                      {"Volume", std::to_string(i % 97)},
                                      {"Pages", std::to_string(i) + "-9"}}));
    Groups planted;
    for (int copy : {5, 17, 30000}) {
        // Gives 15, 51 and 0 for the copies 5, 17 and 30000. None of these is a copy position
        // itself, so no original is overwritten.
        const int original = copy * 3 % 1000;
        ReferenceRecord duplicate = records[original];
        StoreField(duplicate.Title, "TITLE NUMBER, " + std::to_string(original) + ".");
        records[copy] = duplicate;
        planted.push_back({std::min(original, copy), std::max(original, copy)});
    }
    // Planted as {5, 15}, {17, 51}, {0, 30000}, while the groups are expected in order of their
    // first position.
    std::sort(planted.begin(), planted.end());
    EXPECT_EQ(DuplicateGroups(records), planted);
}

} // namespace
