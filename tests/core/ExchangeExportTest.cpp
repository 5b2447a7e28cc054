#include "import/BibtexExport.h"
#include "import/ExchangeFields.h"
#include "import/RisExport.h"

#include "store/Windows1252.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::string Latin(std::string_view utf8) {
    return Utf8ToWindows1252(utf8);
}

// Journal articles (one with non-ASCII names, BibTeX specials and paired braces in its title, one
// with a stray brace), a chapter in an edited book, a book without an editor (" "), a corporate
// author, keywords that are not a "MH:" list, and two first authors of the same name and year.
std::vector<ReferenceRecord> Fixture() {
    const std::vector<BibRecord> records{
        {{"Authors", "Smith JM, Jones AB, Brown C"},
         {"Title", "Cell growth"},
         {"Source", "J Biol Chem"},
         {"Journal", "J Biol Chem"},
         {"Year", "1990"},
         {"Volume", "265"},
         {"Issue", "7"},
         {"Pages", "3642-9"},
         {"Abstract", "Cells grow.\r\nThey divide."},
         {"Keywords", "MH:*Heart;Lung Diseases;Aged;"}},
        {{"Authors", Latin("Müller J, Øster Å, van der Berg JM")},
         {"Title", Latin("The {RNA} world: 50% of R&D_costs, $5, #1, ~x^2 and C:\\dir — naïve")},
         {"Source", "Eur Heart J"},
         {"Year", "2019"},
         {"Pages", "S12-5"}},
        {{"Authors", "Smith A"},
         {"Title", "A stray } brace"},
         {"Source", "Lancet"},
         {"Year", "1990"},
         {"Pages", "e1234"}},
        {{"Authors", "Doe J"},
         {"Title", "Heart chapter"},
         {"Source", "Big Book of Hearts"},
         {"Journal", "Big Book of Hearts"},
         {"Editor", "Roe R, Poe PQ"},
         {"Publisher", "Acme Press"},
         {"City", "Boston"},
         {"Year", "1985"},
         {"Pages", "110-25"}},
        {{"Authors", "*Poe Edgar"},
         {"Title", "Whole book"},
         {"Source", "Whole book"},
         {"Editor", " "},
         {"Publisher", "Acme Press"},
         {"Year", "1987"}},
        {{"Authors", "WHO"},
         {"Title", "Report"},
         {"Source", "WHO Tech Rep Ser"},
         {"Year", "2001"},
         {"Keywords", "heart; lung"}},
    };
    std::vector<ReferenceRecord> out;
    for (const BibRecord& record : records)
        out.push_back(MakeRecord(record));
    return out;
}

std::string Expected(const std::string& name) {
    return ReadBytes(std::string(FOLIAN_TEST_DATA) + "/cli/" + name);
}

TEST(ExchangeExport, RisMatchesTheExpectedFile) {
    EXPECT_EQ(RisExport(Fixture()), Expected("exchange.ris"));
}

TEST(ExchangeExport, BibtexMatchesTheExpectedFile) {
    EXPECT_EQ(BibtexExport(Fixture()), Expected("exchange.bib"));
}

// The keys of an export, in order.
std::vector<std::string> BibtexKeysOf(const std::vector<ReferenceRecord>& records) {
    const std::string out = BibtexExport(records);
    const std::regex entry("^@[a-z]+\\{([^,\n]*),", std::regex::multiline);
    std::vector<std::string> keys;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), entry); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    return keys;
}

TEST(ExchangeExport, BibtexKeysAreUniqueWithinAnExport) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> authorsAndYears;
        std::vector<std::string> keys;
    };
    std::vector<Case> cases{
        // A suffixed key never takes another record's plain key, whichever comes first.
        {{{"Bell J", ""}, {"Bell K", ""}, {"Bella M", ""}}, {"Bell", "Bella", "Bellaa"}},
        {{{"Bella M", ""}, {"Bell J", ""}, {"Bell K", ""}}, {"Bella", "Bell", "Bellb"}},
        {{{"Smith J", "1990"}, {"Smith J", "1991"}, {"Smith A", "1990"}},
         {"Smith1990", "Smith1991", "Smith1990a"}},
        // BibTeX takes keys that differ only in case for the same.
        {{{"BELL J", ""}, {"Bell K", ""}, {"bella M", ""}}, {"BELL", "Bella", "bellaa"}},
        {{{"", ""}, {"?? J", ""}, {"", "2001"}}, {"ref", "refa", "ref2001"}},
        {{{"Smith1990a J", ""}, {"Smith J", "1990"}, {"Smith K", "1990"}},
         {"Smith1990a", "Smith1990", "Smith1990b"}},
    };
    // Past z the suffixes go on as aa, ab, ...
    Case many;
    for (int i = 0; i < 29; ++i)
        many.authorsAndYears.push_back({"Doe J", "1985"});
    many.keys.push_back("Doe1985");
    for (char c = 'a'; c <= 'z'; ++c)
        many.keys.push_back(std::string("Doe1985") + c);
    many.keys.insert(many.keys.end(), {"Doe1985aa", "Doe1985ab"});
    cases.push_back(many);

    for (const Case& c : cases) {
        std::vector<ReferenceRecord> records;
        for (const auto& [authors, year] : c.authorsAndYears)
            records.push_back(MakeRecord({{"Authors", authors}, {"Year", year}, {"Title", "T"}}));
        EXPECT_EQ(BibtexKeysOf(records), c.keys) << c.authorsAndYears.front().first;
    }
}

TEST(ExchangeExport, PageRangesSpellOutAbbreviatedEnds) {
    struct Case {
        std::string pages, first, last;
    } cases[] = {
        {"3642-9", "3642", "3649"}, {"123-45", "123", "145"}, {"1123-1145", "1123", "1145"},
        {"99-101", "99", "101"},    {"S12-5", "S12", "S15"},  {"e1234", "e1234", ""},
        {"12-", "12", ""},          {"xii-xv", "xii", "xv"},  {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExchangePages(c.pages), (PageRange{c.first, c.last})) << c.pages;
}

TEST(ExchangeExport, NamesSpellOutInitialsAndKeepGivenNames) {
    EXPECT_EQ(ExchangeNames("Smith JM, Jones A.B.,  ,Brown C,"),
              (std::vector<ExchangeName>{{"Smith", "J. M."}, {"Jones", "A.B."}, {"Brown", "C."}}));
    EXPECT_EQ(ExchangeNames("*Smith John, WHO"), (std::vector<ExchangeName>{{"Smith", "John"}, {"WHO", ""}}));
    EXPECT_TRUE(ExchangeNames("").empty());
    // Three words or more that end in no initials are a corporate author; particles and initials
    // with periods or hyphens are a person's.
    EXPECT_EQ(ExchangeNames("World Health Organization, van der Berg JM, Dupont J-P, Smith John"),
              (std::vector<ExchangeName>{{"World Health Organization", ""},
                                         {"van der Berg", "J. M."},
                                         {"Dupont", "J-P"},
                                         {"Smith", "John"}}));
}

TEST(ExchangeExport, BracesEscapeAsPairsOnlyWhenTheyPairUp) {
    EXPECT_EQ(BibtexEscaped("{a} {b}"), "\\{a\\} \\{b\\}");
    EXPECT_EQ(BibtexEscaped("}a{"), "\\textbraceright{}a\\textbraceleft{}");
    EXPECT_EQ(BibtexEscaped("a {b"), "a \\textbraceleft{}b");
}

// BibTeX styles lower every letter of a title but its first outside braces: each word with a capital
// that must stay is braced, the text's own braces and the punctuation around a word left out.
TEST(ExchangeExport, BibtexTitlesProtectTheirCapitals) {
    const std::pair<std::string, std::string> cases[] = {
        {"SCOP and ASTRAL", "{SCOP} and {ASTRAL}"},
        {"Cell growth of mRNA in the PDB", "Cell growth of {mRNA} in the {PDB}"},
        {"SCOP: a database (PDB), ASTRAL.", "{SCOP}: a database ({PDB}), {ASTRAL}."},
        {"Heart failure in Boston and T4 phage", "Heart failure in {Boston} and {T4} phage"},
        {"McDonald's iPhone", "{McDonald's} {iPhone}"},
        {"Ligands of SARS-CoV-2", "Ligands of {SARS-CoV-2}"},
        {"all lower case", "all lower case"},
        {"A", "A"},
        {"Ab initio", "Ab initio"},
        {"É Étude Øster", "É {Étude} {Øster}"},
        // Already braced: the text's own pairs are escaped and make a group that styles keep.
        {"The {RNA World} of DNA", "The \\{RNA World\\} of {DNA}"},
        {"a{B}c", "a\\{B\\}c"},
        // A stray brace is an escaped sign, not a group.
        {"A stray } in DNA", "A stray \\textbraceright{} in {DNA}"},
        {"R&D_costs $5 ~X", "{R\\&D\\_costs} \\$5 \\textasciitilde{}{X}"},
        {"", ""},
    };
    for (const auto& [title, braced] : cases)
        EXPECT_EQ(BibtexTitle(title), braced) << title;
}

// Whatever the record holds, its entry is one that readers take: an empty record still has the comma
// after its key, TeX's ligatures are broken up, and "and" in a publisher, a place or a name is
// braced so that no reader splits a list there.
TEST(ExchangeExport, EveryRecordGivesAnEntryReadersTake) {
    EXPECT_EQ(BibtexExport(std::vector<ReferenceRecord>{ReferenceRecord{}, ReferenceRecord{}}),
              "@article{ref,\n}\n\n@article{refa,\n}\n");
    const std::pair<std::string, std::string> escapes[] = {
        {"1990--1995, yes---no", "1990-{}-1995, yes-{}-{}-no"},
        {"``q'' `s' ?`Qu\xE9? !`Ay!", "\\textasciigrave{}\\textasciigrave{}q'{}' \\textasciigrave{}s' "
                                      "?\\textasciigrave{}Qu\xC3\xA9? !\\textasciigrave{}Ay!"},
        {"<<g>>", "<{}<g>{}>"},
    };
    for (const auto& [text, escaped] : escapes)
        EXPECT_EQ(BibtexEscaped(Windows1252ToUtf8(text)), escaped) << text;
    const std::string entry =
        BibtexExport(std::vector<ReferenceRecord>{MakeRecord({{"Authors", "Smith and Sons J"},
                                                              {"Title", "T"},
                                                              {"Source", "T"},
                                                              {"Editor", " "},
                                                              {"Publisher", "Routledge and Kegan Paul"},
                                                              {"City", "London AND New York"},
                                                              {"Pages", "1-12, 15-7"}})});
    EXPECT_NE(entry.find("author = {Smith {and} Sons, J.}"), std::string::npos) << entry;
    EXPECT_NE(entry.find("publisher = {Routledge {and} Kegan Paul}"), std::string::npos) << entry;
    EXPECT_NE(entry.find("address = {London {AND} New York}"), std::string::npos) << entry;
    EXPECT_NE(entry.find("pages = {1-12, 15-7}"), std::string::npos) << entry;
}

TEST(ExchangeExport, KeywordsComeOnlyFromAHeadingList) {
    EXPECT_EQ(ExchangeKeywords("MH:*Heart;  Lung ;;"), (std::vector<std::string>{"Heart", "Lung"}));
    EXPECT_TRUE(ExchangeKeywords("Heart;Lung").empty());
    EXPECT_TRUE(ExchangeKeywords("MH:").empty());
}

} // namespace
