/*
 * Checks how a reference's fields are joined into one source line, by SourceLine for a record and
 * by DialogSourceLine for eight separate strings, each with its own punctuation.
 */
#include <gtest/gtest.h>

#include "store/SourceLine.h"
#include "support/BibFixture.h"

// With no issue the parentheses go too. With an editor filled in, the year and pages are left out
// and the source stands alone.
TEST(SourceLineTest, JournalAndBookForms) {
    struct Case {
        BibRecord fields;
        const char* line;
    };
    const Case cases[] = {
        {{{"Source", "J Clin Res"}, {"Year", "1990"}, {"Volume", "12"}, {"Issue", "3"}, {"Pages", "345-350"}},
         "J Clin Res 1990;12(3):345-350"},
        {{{"Source", "J Clin Res"}, {"Year", "1990"}, {"Volume", "12"}, {"Pages", "345-350"}},
         "J Clin Res 1990;12:345-350"},
        {{{"Source", "Genes"}, {"Year", "1990"}, {"Editor", "Smith J"}, {"Pages", "1-20"}}, "Genes"},
        {{{"Source", "Genes"}, {"Editor", " "}}, "Genes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceLine(MakeRecord(c.fields)), c.line);
    }
}

TEST(SourceLineTest, TheMainWindowLineIsCutAt255) {
    ReferenceRecord record = MakeRecord({{"Source", std::string(255, 'S')}, {"Year", "1990"}});
    EXPECT_EQ(SourceLine(record), std::string(255, 'S'));
}

TEST(SourceLineTest, TheDialogsOwnForms) {
    // The flag picks the book form. An editor of one blank counts as none, so "ed." is dropped.
    EXPECT_EQ(DialogSourceLine({"Genes", "1990", "", "", "1-20", "Smith J", "Wiley", "London"}, true),
              "Smith J, ed. Genes.1990.Wiley,London. pp. 1-20");
    EXPECT_EQ(DialogSourceLine({"Genes", "1990", "", "", "1-20", " ", "Wiley", "London"}, true),
              " Genes1990.Wiley,London. pp. 1-20");
    EXPECT_EQ(DialogSourceLine({"J Clin Res", "1990", "12", "3", "345-350", "", "", ""}, false),
              "J Clin Res 1990 12:(3)345-350");
    // An overlong title is cut: 500 characters go in and 401 come out.
    EXPECT_EQ(DialogSourceLine({std::string(500, 'x'), "", "", "", "", "", "", ""}, false).size(), 401u);
}
