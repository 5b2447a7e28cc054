/*
 * Pins the 199-byte style record to its byte offsets and then checks what is built on it: signs
 * that carry a second meaning, a file of records laid back to back, the sorted list a style is
 * chosen from, and the starter styles with the citations they give. Styles are built with
 * MakeStyle and compared either as raw bytes or through the getters, so that layout and meaning
 * are tested apart. The list ties the parts together: it is made from the names in the file, and
 * each entry carries its record index as item value, so sorting never loses the way back to the
 * record.
 */
#include "styles/StyleFile.h"

#include "store/FileFaults.h"
#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StarterStyles.h"
#include "styles/StyleList.h"
#include "styles/StyleMessages.h"

#include "core/StyleFixture.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

// Gives the record exactly as it lies in memory. The offsets used with it hold only while the
// structure has no padding, which is why the size of 199 is asserted before them.
std::string Bytes(const StyleRecord& style) {
    return std::string(reinterpret_cast<const char*>(&style), sizeof style);
}

TEST(StyleRecord, NumbersAreSixteenBitLittleEndianAtTheirOffsets) {
    StyleRecord style = MakeStyle({.name = "DEFAULT",
                                   .first = 3,
                                   .middle = -2,
                                   .last = -3,
                                   .journal = -1,
                                   .descriptor = "A.T",
                                   .book = "B",
                                   .inText = "Ae,Y"});
    style.EtAlAfter.Set(300);
    style.EtAlIfMoreThan.Set(-32768);
    const std::string bytes = Bytes(style);
    ASSERT_EQ(bytes.size(), 199u);
    // A literal with a zero inside needs its length given, or the string would stop at the zero
    // and the terminator would go unchecked.
    EXPECT_EQ(bytes.substr(0, 8), std::string("DEFAULT\0", 8));
    // The low byte comes first and negatives are in two's complement: 3 is 03 00, -2 is FE FF, 300
    // (0x012C) is 2C 01 and -32768 (0x8000) is 00 80.
    EXPECT_EQ(bytes.substr(41, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(bytes.substr(43, 2), "\xFE\xFF");
    EXPECT_EQ(bytes.substr(45, 2), "\xFD\xFF");
    EXPECT_EQ(bytes.substr(47, 2), "\x2C\x01");
    EXPECT_EQ(bytes.substr(49, 2), std::string("\x00\x80", 2));
    EXPECT_EQ(bytes.substr(51, 8), std::string("et. al.\0", 8));
    EXPECT_EQ(bytes.substr(62, 2), "\xFF\xFF");
    // This 2, like "et. al." at offset 51, was not given above: it is a value that MakeStyle's
    // result has on its own.
    EXPECT_EQ(bytes.substr(64, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(bytes.substr(68, 4), std::string("A.T\0", 4));
    EXPECT_EQ(bytes.substr(129, 2), std::string("B\0", 2));
    EXPECT_EQ(bytes.substr(190, 5), std::string("Ae,Y\0", 5));
    EXPECT_EQ(style.EtAlIfMoreThan.Get(), -32768);
}

TEST(StyleRecord, SignsCarryTheConnectorAndPeriods) {
    struct Case {
        int middle, last;
        Connector connector;
    };
    // The size of each number is the form and its sign is a separate choice. A positive last form
    // means no connector, whatever the middle sign. With a negative last form the middle sign
    // decides: 1 and -2 give And, -1 and -2 give Ampersand.
    const Case cases[] = {{1, 2, Connector::None},
                          {-1, 2, Connector::None},
                          {1, -2, Connector::And},
                          {-1, -2, Connector::Ampersand}};
    for (const Case& c : cases) {
        StyleRecord style = MakeStyle({.middle = c.middle, .last = c.last});
        EXPECT_EQ(LastAuthorConnector(style), c.connector);
        EXPECT_EQ(MiddleNameForm(style), 1);
        EXPECT_EQ(LastNameForm(style), 2);
        // Setting a connector keeps the forms, whatever signs the fields had.
        for (Connector connector : {Connector::None, Connector::And, Connector::Ampersand}) {
            // The connectors are set one after another on the same record, so signs left by one
            // must not leak into the next and the forms must still read 1 and 2 each time.
            SetConnector(style, connector);
            EXPECT_EQ(LastAuthorConnector(style), connector);
            EXPECT_EQ(MiddleNameForm(style), 1);
            EXPECT_EQ(LastNameForm(style), 2);
        }
    }
    // The most negative form has no positive of the same width: it is kept as the largest.
    StyleRecord extreme = MakeStyle({.middle = -32768, .last = -32768});
    for (Connector connector : {Connector::None, Connector::And, Connector::Ampersand}) {
        SetConnector(extreme, connector);
        EXPECT_EQ(LastAuthorConnector(extreme), connector);
        EXPECT_EQ(MiddleNameForm(extreme), 32767);
        EXPECT_EQ(LastNameForm(extreme), 32767);
    }
    // The journal form uses its sign in the same way: negative stands for periods, and the size is
    // the form.
    EXPECT_TRUE(JournalPeriods(MakeStyle({.journal = -2})));
    EXPECT_FALSE(JournalPeriods(MakeStyle({.journal = 1})));
}

TEST(StyleRecord, NewStyleStartsFromTheResourceAndKeepsTheBufferNameForms) {
    // The buffer differs from the expected new style in the fields checked below, so each check
    // shows whether a value was kept or replaced. Only the three author forms are kept, with their
    // signs; year form 1, for one, becomes 2.
    const StyleRecord buffer = MakeStyle({.name = "OLD",
                                          .first = 4,
                                          .middle = -5,
                                          .last = -6,
                                          .journal = 1,
                                          .year = 1,
                                          .pages = 1,
                                          .descriptor = "T",
                                          .book = "B",
                                          .inText = "A"});
    const StyleRecord style = NewStyleRecord(buffer);
    EXPECT_EQ(FieldText(style.StyleName), "");
    EXPECT_EQ(style.FirstAuthorForm.Get(), 4);
    EXPECT_EQ(style.MiddleAuthorForm.Get(), -5);
    EXPECT_EQ(style.LastAuthorForm.Get(), -6);
    EXPECT_EQ(style.EtAlAfter.Get(), 3);
    EXPECT_EQ(style.EtAlIfMoreThan.Get(), 3);
    EXPECT_EQ(FieldText(style.EtAlText), "et. al.");
    EXPECT_EQ(style.JournalForm.Get(), 2);
    EXPECT_EQ(style.YearForm.Get(), 2);
    EXPECT_EQ(style.PagesForm.Get(), 2);
    // The text is 11 characters and 48 blanks, 59 in all. The field runs from offset 68 to 129, 61
    // bytes, so the terminating zero still fits.
    EXPECT_EQ(FieldText(style.Descriptor), "A.T J Y;V:P" + std::string(48, ' '));
    EXPECT_EQ(FieldText(style.BookDescriptor), "");
    EXPECT_EQ(FieldText(style.InTextStyle), "Ae,Y");
}

TEST(StyleRecord, EtAlCountsParseAsTheEditorReadsThem) {
    struct Case {
        std::string text;
        std::int16_t value;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit;
    // without digits the result is 0. A value outside 16 bits is held at the nearest limit and
    // does not wrap: 99999 gives 32767, where a plain cast would give -31073.
    const Case cases[] = {{"3", 3},           {"  12", 12},      {"12x", 12},
                          {"abc", 0},         {"", 0},           {"-4", -4},
                          {"99999", 32767},   {"32768", 32767},  {"-32768", -32768},
                          {"-32769", -32768}, {"-99999", -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseStyleNumber(c.text), c.value) << c.text;
}

class StyleFileTest : public testing::Test {
protected:
    // Injected faults belong to no fixture object, so one that a test did not use up would strike
    // in the next test.
    void TearDown() override { FileFaults::Clear(); }

    ScratchDirectory scratch;
    // Built from `scratch`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    std::string path = scratch.File("revirir.st1");
    StyleFile file;
};

TEST_F(StyleFileTest, StylesLieBackToBackAndReadBack) {
    // A missing file is a plain false and not a FileError, and opening does not create it.
    EXPECT_FALSE(file.OpenExisting(path));
    file.Create(path);
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(file.Append(MakeStyle({.name = "ONE"})), 0);
    EXPECT_EQ(file.Append(MakeStyle({.name = "TWO", .last = -2})), 1);
    file.Write(0, MakeStyle({.name = "FIRST"}));
    file.Close();

    // The file is closed before its bytes are read directly, so that the whole content is there to
    // compare.
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 2 * 199u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("FIRST\0", 6));
    EXPECT_EQ(bytes.substr(199, 4), std::string("TWO\0", 4));
    // The last author form of the second record: one record length and then the same offset 45 as
    // in memory, so the file adds no header and no separators.
    EXPECT_EQ(bytes.substr(199 + 45, 2), "\xFE\xFF");

    ASSERT_TRUE(file.OpenExisting(path));
    // Compares all 199 bytes, including those behind the zero that ends a text, which a comparison
    // by fields would not see.
    EXPECT_EQ(Bytes(file.Read(1)), Bytes(MakeStyle({.name = "TWO", .last = -2})));
}

TEST_F(StyleFileTest, DamagedFilesGiveErrorsNotGarbage) {
    // A partial last record is not counted; a name without its zero stops at the field's end.
    std::string bytes(199 + 50, 'N');
    WriteBytes(path, bytes);
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Count(), 1);
    // The name field is 41 bytes wide and here has no zero at all, so reading must stop at its
    // width and not run on into the next field.
    EXPECT_EQ(FieldText(file.Read(0).StyleName), std::string(41, 'N'));

    // Below the first record, just past the last whole one, and far beyond. Index 1 matters most:
    // 50 bytes of it are there, but it must not be read as a style.
    for (std::int32_t index : {-1, 1, 999})
        EXPECT_THROW(file.Read(index), FileError) << index;
    // Write only replaces records that exist; a new one is made by Append alone, which also picks
    // its index.
    EXPECT_THROW(file.Write(2, StyleRecord{}), FileError);
    // Appending writes over the partial tail.
    EXPECT_EQ(file.Append(MakeStyle({.name = "NEW"})), 1);
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(FieldText(file.Read(1).StyleName), "NEW");
}

TEST_F(StyleFileTest, FailuresAfterOpeningAreFileErrors) {
    file.Create(path);
    file.Append(MakeStyle({.name = "ONE"}));
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    // A try block is used because the contents of the error are checked. Without ADD_FAILURE a
    // call that does not throw would pass unnoticed.
    try {
        file.Append(MakeStyle({.name = "TWO"}));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Operation(), FileOperation::Write);
        EXPECT_EQ(error.Path(), path);
        EXPECT_EQ(error.ErrorCode(), ENOSPC);
    }
    FileFaults::Fail(FileOperation::Read, 1, EIO);
    EXPECT_THROW(file.Read(0), FileError);
    // The fault is used up by the one failed read, so the same call now succeeds: a failed read
    // leaves the file open and usable.
    EXPECT_EQ(FieldText(file.Read(0).StyleName), "ONE");
}

// Record 999 would share the item value of "NEW STYLE": a 1000th style is refused, while the 999th
// can still be written over.
TEST_F(StyleFileTest, HoldsAtMost999Styles) {
    // 998 zeroed records written in one go bring the file one short of the limit, so that a single
    // Append reaches it at index 998.
    WriteBytes(path, std::string(998 * 199, '\0'));
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_FALSE(file.IsFull());
    EXPECT_EQ(file.Append(MakeStyle({.name = "LAST"})), 998);
    EXPECT_TRUE(file.IsFull());
    try {
        file.Append(MakeStyle({.name = "ONE TOO MANY"}));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        // The limit is reported with the system's code for a file too large, although no write was
        // attempted that the system could refuse.
        EXPECT_EQ(error.ErrorCode(), EFBIG);
    }
    EXPECT_EQ(file.Count(), 999);
    file.Write(998, MakeStyle({.name = "CHANGED"}));
    EXPECT_EQ(FieldText(file.Read(998).StyleName), "CHANGED");
    EXPECT_EQ(StyleFileFullMessage.caption, "Sorry...");
}

// Builds an expected list, which starts with "NEW STYLE" even when the file is empty. Its item
// value 999 cannot clash with a style, whose record indexes end at 998.
std::vector<StyleListEntry> Entries(std::initializer_list<std::pair<const char*, std::uint32_t>> items) {
    std::vector<StyleListEntry> entries{{"NEW STYLE", 999}};
    for (const auto& [name, value] : items)
        entries.push_back({name, value});
    return entries;
}

TEST(StyleList, SortedWithNewStyleFirstAndDefaultPreselected) {
    struct Case {
        std::string what;
        std::vector<std::string> names;
        std::vector<StyleListEntry> entries;
        // Position within the sorted list, with "NEW STYLE" at 0, or -1 when nothing is
        // preselected.
        int selection;
        // The record index in the file of the same style, so the two numbers usually differ once
        // the list is sorted.
        std::int32_t currentStyle;
    };
    // A name counts as the default when it begins with those seven letters in any case, so
    // "DEFAULT A" does and "DEFAUL" does not. The accented names are single bytes: C9 and E9 are
    // equal when case is ignored, keep their record order 0 and 2, and come after "Zeta".
    const Case cases[] = {
        {"empty file", {}, Entries({}), -1, NoStyleChosen},
        {"sorted without regard to case; NEW STYLE stays first",
         {"Nature", "AAA", "cell", "DEFAULT"},
         Entries({{"AAA", 1}, {"cell", 2}, {"DEFAULT", 3}, {"Nature", 0}}),
         3,
         3},
        {"the first DEFAULT in list order, any case",
         {"Default B", "DEFAULT A", "defaultly"},
         Entries({{"DEFAULT A", 1}, {"Default B", 0}, {"defaultly", 2}}),
         1,
         1},
        {"equal names keep their record order",
         {"same", "SAME", "Same"},
         Entries({{"same", 0}, {"SAME", 1}, {"Same", 2}}),
         -1,
         NoStyleChosen},
        {"no DEFAULT: nothing chosen",
         {"Nature", "DEFAUL"},
         Entries({{"DEFAUL", 1}, {"Nature", 0}}),
         -1,
         NoStyleChosen},
        {"accented capitals sort with their small letters",
         {"\xC9tude", "Zeta", "\xE9tude"},
         Entries({{"Zeta", 1}, {"\xC9tude", 0}, {"\xE9tude", 2}}),
         -1,
         NoStyleChosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StyleList list = MakeStyleList(c.names);
        EXPECT_EQ(list.entries, c.entries);
        EXPECT_EQ(list.selection, c.selection);
        EXPECT_EQ(list.currentStyle, c.currentStyle);
    }
}

TEST(StyleList, ListsOnlyTheFirst999Styles) {
    std::vector<std::string> names(1001, "style");
    // The only DEFAULT stands at index 999, just past what is listed, so it must not be
    // preselected either. The 999 listed styles and "NEW STYLE" make 1000 entries, the last with
    // item value 998.
    names[999] = "DEFAULT";
    const StyleList list = MakeStyleList(names);
    EXPECT_EQ(list.entries.size(), 1000u);
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(list.entries.back().itemValue, 998u);
}

TEST_F(StyleFileTest, LoadingReadsEveryStyleIntoTheBuffer) {
    file.Create(path);
    file.Append(MakeStyle({.name = "Nature", .first = 2}));
    file.Append(MakeStyle({.name = "default", .first = 3}));
    file.Append(MakeStyle({.name = "Cell", .first = 5}));
    StyleRecord buffer;
    const StyleList list = LoadStyleList(file, buffer);
    EXPECT_EQ(list.entries, Entries({{"Cell", 2}, {"default", 1}, {"Nature", 0}}));
    // "default" is third in the list, after "NEW STYLE" and "Cell", hence position 2, while it is
    // record 1 in the file.
    EXPECT_EQ(list.selection, 2);
    EXPECT_EQ(list.currentStyle, 1);
    // The Style Editor's new style takes its name forms from the style read last.
    EXPECT_EQ(buffer.FirstAuthorForm.Get(), 5);
    EXPECT_EQ(StyleFileNotFoundMessage.text, "StyleFile Not Found, creating one");
    EXPECT_EQ(StyleFileNotFoundMessage.caption, "Wait a sec");
}

TEST(StyleSeed, WritesTheStarterStylesOnceAndLeavesAnExistingFileAlone) {
    ScratchDirectory scratch;
    const std::string path = scratch.File("revirir.st1");
    EXPECT_EQ(SeedStyleFile(scratch.Path()), SeedResult::Created);
    StyleFile file;
    ASSERT_TRUE(file.OpenExisting(path));
    ASSERT_EQ(file.Count(), 4);
    StyleRecord buffer;
    const StyleList list = LoadStyleList(file, buffer);
    ASSERT_NE(list.selection, -1);
    EXPECT_EQ(list.entries[static_cast<std::size_t>(list.selection)].name, "DEFAULT");
    EXPECT_EQ(FieldText(file.Read(0).Descriptor), "A. T. J Y;V:P.");
    file.Close();
    // Nothing else is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);

    // Only the existence of the file counts. Neither text that is no style record nor a length of
    // zero makes the seeding write over it.
    WriteBytes(path, "the user's own");
    EXPECT_EQ(SeedStyleFile(scratch.Path()), SeedResult::LeftAlone);
    EXPECT_EQ(ReadBytes(path), "the user's own");
    WriteBytes(path, "");
    EXPECT_EQ(SeedStyleFile(scratch.Path()), SeedResult::LeftAlone);
    EXPECT_EQ(ReadBytes(path), "");

    EXPECT_THROW(SeedStyleFile(scratch.File("missing")), FileError);
    // A "folder" that is a file has no style file in it: that is a failure, not one left alone.
    WriteBytes(scratch.File("plain"), "");
    EXPECT_THROW(SeedStyleFile(scratch.File("plain")), FileError);
}

TEST(StyleSeed, StarterStylesFormatUsefulCitations) {
    const ReferenceRecord article = MakeRecord({{"Authors", "Smith JM, Jones AB, Brown C"},
                                                {"Title", "Cell growth"},
                                                {"Source", "J Biol Chem 1990 Mar;265(7):3642-9"},
                                                {"Year", "1990"},
                                                {"Volume", "265"},
                                                {"Issue", "7"},
                                                {"Pages", "3642-9"}});
    // Source and journal both hold the book's title and there is no volume or page. With an
    // editor, publisher and city it comes out in the book form, "In" and the editor first, in all
    // four starter styles.
    const ReferenceRecord chapter = MakeRecord({{"Authors", "Brown C"},
                                                {"Title", "Liver disease"},
                                                {"Source", "Textbook of medicine"},
                                                {"Journal", "Textbook of medicine"},
                                                {"Year", "1990"},
                                                {"Editor", "Smith A"},
                                                {"Publisher", "Wiley"},
                                                {"City", "London"}});
    struct Case {
        std::string article, chapter, inText;
    };
    // The journal name taken from a source line that goes on with the year keeps the blank before the
    // year, and the styles put a blank after the journal for sources that hold the journal alone, as
    // today's PubMed imports store them: hence two blanks here.
    const Case cases[] = {
        {"Smith JM, Jones AB, Brown C. Cell growth. J Biol Chem  1990;265:3642-9.",
         "Brown C. Liver disease. In: Smith A, ed. Textbook of medicine. London: Wiley, 1990.",
         "(Smith et al., 1990) "},
        {"Smith JM, Jones AB, Brown C. Cell growth. J Biol Chem  1990;265(7):3642-9.",
         "Brown C. Liver disease. In: Smith A, ed. Textbook of medicine. London: Wiley, 1990.", ""},
        {"Smith, J.M., Jones, A.B. & Brown, C. (1990). Cell growth. J Biol Chem  265(7), 3642-9.",
         "Brown, C. (1990). Liver disease. In Smith A, ed. Textbook of medicine. London: Wiley.",
         "(Smith et al., 1990) "},
        {"Smith J.M., Jones A.B. and Brown C. Cell growth. J Biol Chem  1990;265(7):3642-9.",
         "Brown C. Liver disease. In: Smith A, ed. Textbook of medicine. London: Wiley, 1990.",
         "(Smith et al., 1990) "},
    };
    const std::vector<StyleRecord> styles = StarterStyles();
    // Asserted before the loop because cases are matched to styles by position; a style too many
    // would index past the table.
    ASSERT_EQ(styles.size(), std::size(cases));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(FieldText(styles[i].StyleName));
        EXPECT_EQ(FormatCitation(article, styles[i]).PlainText, cases[i].article);
        EXPECT_EQ(FormatCitation(chapter, styles[i]).PlainText, cases[i].chapter);
        const InTextResult inText = BuildInTextCitation(article, styles[i], InTextMode::Parenthesised, true);
        // Three authors are shortened to the first and "et al.", and the text ends with a blank.
        // An empty expectation belongs to a style that makes no in-text citation, so the checks
        // below are left out for it.
        EXPECT_EQ(inText.citation, cases[i].inText);
        // The year in parentheses stands a blank after the names, and two authors are joined.
        if (!cases[i].inText.empty()) {
            EXPECT_EQ(BuildInTextCitation(article, styles[i], InTextMode::YearInParentheses, true).citation,
                      "Smith et al. (1990)");
            // Two authors are both named and joined by "and" in each style checked here, even in
            // the third, which joins the last author with an ampersand in the full citation.
            EXPECT_EQ(BuildInTextCitation(MakeRecord({{"Authors", "Harrow E, Pereira J"}, {"Year", "1987"}}),
                                          styles[i], InTextMode::YearInParentheses, true)
                          .citation,
                      "Harrow and Pereira (1987)");
        }
    }
}

} // namespace
