/*
 * Checks the two texts made from a reference record: the one-line entry of the project list and
 * the longer reference text. Both are compared character by character, so the punctuation left
 * standing around empty fields is part of what is fixed here. The remaining tests cover the
 * limits: where a line is cut, how much of the authors is looked at, and what happens when a field
 * has no terminating zero.
 */
#include "projects/ProjectListLine.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProjectListLineTest, LinesOfTypicalReferences) {
    struct Case {
        int number;
        BibRecord fields;
        std::string line;
    };
    // The layout is number, first author, "...", last author, year in brackets, two spaces, title,
    // "...", source. Authors in between are left out: of Smith JM, Jones AB and Brown C only the
    // first and the last appear. Empty fields keep their punctuation.
    const Case cases[] = {
        {3,
         {{"Authors", "Smith JM, Jones AB, Brown C"},
          {"Title", "Cell growth"},
          {"Source", "J Biol Chem 1990 Mar;265(7):3642-9"},
          {"Year", "1990"}},
         "3. Smith JM...Brown C (1990)  Cell growth...J Biol Chem 1990 Mar;265(7):3642-9"},
        // A single author is the first and the last one.
        {1,
         {{"Authors", "Smith JM"}, {"Title", "T"}, {"Source", "S"}, {"Year", "1987"}},
         "1. Smith JM...Smith JM (1987)  T...S"},
        // The empty reference that Paste at End gives before anything was copied.
        {12, {}, "12. ... ()  ..."},
        // Names longer than 40 characters are cut as the formatter cuts them.
        {2,
         {{"Authors", std::string(45, 'x')}},
         "2. " + std::string(40, 'x') + "..." + std::string(40, 'x') + " ()  ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ProjectListLine(c.number, MakeRecord(c.fields)), c.line);
    }
}

TEST(ProjectListLineTest, TitleAndSourceAreCutToTheLimit) {
    // The title begins after these 29 characters, and the counts in the table build on that: with
    // the limit at 116, 116 - 29 = 87 characters are left for a title.
    const std::string head = "1. Smith J...Smith J (1990)  "; // 29 characters
    ASSERT_EQ(head.size(), 29u);
    struct Case {
        std::size_t titleLength, sourceLength;
        std::size_t titleShown, sourceShown;
    };
    // The source gets what is left after the head, the title and the "...". With no title that is
    // 116 - 29 - 3 = 84 characters. With 87 characters of title the sum is already 119, three over
    // the limit, and the missing room has to count as none and not as a negative length.
    const Case cases[] = {
        {10, 10, 10, 10},  // short: everything
        {87, 10, 87, 0},   // the title fills the line to 116: the "..." goes beyond, no source
        {86, 10, 86, 0},   // 115 + "..." = 118: still no room for the source
        {80, 10, 80, 4},   // 109 + "..." = 112: four characters of source
        {300, 200, 87, 0}, // a long title takes all the room
        {0, 200, 0, 84},   // no title: the source fills up to 116
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleLength);
        const std::string title(c.titleLength, 't');
        const std::string source(c.sourceLength, 's');
        const std::string line = ProjectListLine(
            1, MakeRecord({{"Authors", "Smith J"}, {"Year", "1990"}, {"Title", title}, {"Source", source}}));
        EXPECT_EQ(line, head + std::string(c.titleShown, 't') + "..." + std::string(c.sourceShown, 's'));
    }
}

TEST(ProjectListLineTest, AuthorsBeyondTheFirst255CharactersAreNotSeen) {
    // 7 characters, then 27 times the 9 of ", Jones K", make 250, and ", Abc" brings it to 255.
    // The cut thus falls exactly between two names: "Late B" lies beyond it, and "Abc" is shown as
    // the last author.
    std::string first255 = "Smith J";
    for (int i = 0; i < 27; ++i) {
        first255 += ", Jones K";
    }
    first255 += ", Abc";
    ASSERT_EQ(first255.size(), 255u);
    const ReferenceRecord record = MakeRecord({{"Authors", first255 + ", Late B"}});
    EXPECT_EQ(ProjectListLine(1, record), "1. Smith J...Abc ()  ...");
}

TEST(ProjectListLineTest, DamagedFieldsWithoutTerminatorStopAtTheFieldsEnd) {
    // The other fields stay zero, so authors and source are empty and only the two filled fields
    // can run on.
    ReferenceRecord record{};
    std::fill(std::begin(record.Year), std::end(record.Year), '9');
    std::fill(std::begin(record.Title), std::end(record.Title), 'T');
    const std::string line = ProjectListLine(1, record);
    // Five nines and then the bracket: the year stops at the end of its own field and does not
    // read on into the next one.
    EXPECT_EQ(line.substr(0, 20), "1. ... (99999)  TTTT");
    // The title fills the line up to the limit, and the "..." is added after it without being
    // counted, hence the 3.
    EXPECT_EQ(line.size(), ProjectListLineLimit + 3);
}

TEST(ProjectReferenceTextTest, ArticlesAndBooks) {
    struct Case {
        const char* what;
        BibRecord fields;
        std::string text;
    };
    // An editor turns the text into the book form with "in:", and even a single blank counts as
    // one. The book form leaves out volume and issue, though the row gives both. Without an editor
    // the article form is used, with brackets only around an issue that is there; an empty record
    // shrinks to the fixed separators.
    const Case cases[] = {
        {"article",
         {{"Authors", "Smith JM"},
          {"Title", "Cell growth"},
          {"Source", "J Biol Chem"},
          {"Year", "1990"},
          {"Volume", "265"},
          {"Issue", "7"},
          {"Pages", "3642-9"}},
         "Smith JM.Cell growth J Biol Chem 1990;265(7):3642-9"},
        {"article without issue: volume and pages side by side",
         {{"Authors", "Smith JM"},
          {"Title", "Cell growth"},
          {"Source", "J Biol Chem"},
          {"Year", "1990"},
          {"Volume", "265"},
          {"Pages", "3642-9"}},
         "Smith JM.Cell growth J Biol Chem 1990;2653642-9"},
        {"book",
         {{"Authors", "Brown C"},
          {"Title", "Growth"},
          {"Source", "Cells"},
          {"Year", "1988"},
          {"Editor", "Jones A"},
          {"Publisher", "Wiley"},
          {"City", "New York"},
          {"Volume", "2"},
          {"Issue", "3"}},
         "Brown C.Growth in: Jones A. Cells. 1988. Wiley. New York"},
        {"book without editor (a blank)", {{"Editor", " "}, {"Title", "T"}}, ".T in:  . . . . "},
        {"empty reference", {}, ".  ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProjectReferenceText(MakeRecord(c.fields)), c.text);
    }
}

TEST(ProjectReferenceTextTest, CutTo500Characters) {
    // 350 author characters and the full stop leave 500 - 351 = 149 of the 511 title characters.
    const ReferenceRecord record =
        MakeRecord({{"Authors", std::string(350, 'a')}, {"Title", std::string(511, 't')}});
    const std::string text = ProjectReferenceText(record);
    EXPECT_EQ(text, std::string(350, 'a') + "." + std::string(149, 't'));
}

} // namespace
