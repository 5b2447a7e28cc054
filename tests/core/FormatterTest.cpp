/*
 * Checks how a reference and a style become a citation, once as plain text and once as RTF, and
 * how formatting deals with the style file and the caller's results. The first tests call
 * FormatCitation in memory and pin down the descriptor: field letters, literals, quotes, @
 * sections and character codes. The FormatReferenceTest cases go through FormatReference or
 * ReferenceFormatter, which first decide whether to refuse, then read the style into a buffer,
 * format, and fill the results. Refusals and failed reads must leave the results as they were.
 */
#include "styles/Formatter.h"

#include "store/FileFaults.h"
#include "styles/StyleFile.h"
#include "styles/StyleMessages.h"

#include "core/StyleFixture.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Cases change single fields of this record through With, so a text such as 265(7):3642 in an
// expected result comes from the values here.
const BibRecord WorkedRecord = {
    {"Authors", "Smith JM, Jones AB, Brown C"},
    {"Title", "Cell growth"},
    {"Source", "J Biol Chem 1990 Mar;265(7):3642-9"},
    {"Year", "1990"},
    {"Volume", "265"},
    {"Issue", "7"},
    {"Pages", "3642-9"},
};

// The numbers choose how a field is written. Year 2 puts the year in parentheses and 1 writes it
// as entered; pages 1 gives the first page and 2 the whole range; journal 1 leaves the name alone
// and -1 puts periods after its words. In the descriptor, the backslash starts italics, "!" bold
// and "_" underlining, and "|" ends them.
const StyleSpec WorkedStyle = {.first = 1,
                               .middle = 1,
                               .last = -1,
                               .journal = 1,
                               .year = 2,
                               .pages = 1,
                               .descriptor = "A. \\T|. !J| Y;V(I):P."};

// The record with some fields replaced (an empty text clears a field).
ReferenceRecord With(const BibRecord& base, const BibRecord& changes) {
    ReferenceRecord record = MakeRecord(base);
    // The result of FindField is dereferenced at once, so the names in changes have to be names of
    // existing fields.
    for (const BibField& change : changes)
        StoreField(record, *FindField(change.name), change.text);
    return record;
}

// An RTF document as a reader needs it: one outer group opened by "\rtf1", braces balanced, every
// backslash starting a control word, a control symbol or a hex escape, and only 7-bit characters.
::testing::AssertionResult IsValidRtf(const std::string& document) {
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    if (document.rfind("{\\rtf1", 0) != 0)
        return ::testing::AssertionFailure() << "no {\\rtf1 header: " << document;
    int depth = 0;
    for (std::size_t i = 0; i < document.size(); ++i) {
        // Where char is signed, a byte such as 0xE9 is negative and would slip past the test for
        // values above 127.
        const unsigned char c = static_cast<unsigned char>(document[i]);
        if (c > 127)
            return ::testing::AssertionFailure() << "8-bit character at " << i;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return ::testing::AssertionFailure() << "unbalanced } at " << i;
            // The brace that closes the outer group has to be the last character, so nothing can
            // follow the document and no second group can start.
            if (depth == 0 && i + 1 != document.size())
                return ::testing::AssertionFailure() << "text after the document at " << i;
        } else if (c == '\\') {
            if (++i == document.size())
                return ::testing::AssertionFailure() << "backslash at the end";
            const char next = document[i];
            if (next == '\\' || next == '{' || next == '}') {
                // An escaped brace is text, so it must not reach the depth count; i already stands
                // on it, and the loop moves past.
                continue;
            } else if (next == '\'') {
                // The length is tested first, so the two digits are read only if they exist.
                if (i + 2 >= document.size() || !std::isxdigit(static_cast<unsigned char>(document[i + 1])) ||
                    !std::isxdigit(static_cast<unsigned char>(document[i + 2])))
                    return ::testing::AssertionFailure() << "bad hex escape at " << i;
                // i stands on the quote; this puts it on the second digit, and the loop's own step
                // goes on from there.
                i += 2;
            } else if (std::islower(static_cast<unsigned char>(next))) {
                // A control word is a run of lower-case letters with an optional number, as in
                // "\rtf1". Both scans look one character ahead, so i ends on the word's last
                // character and the loop does not skip the one after it.
                while (i + 1 < document.size() && std::islower(static_cast<unsigned char>(document[i + 1])))
                    ++i;
                while (i + 1 < document.size() && std::isdigit(static_cast<unsigned char>(document[i + 1])))
                    ++i;
            } else {
                return ::testing::AssertionFailure() << "unknown control symbol \\" << next << " at " << i;
            }
        }
    }
    if (depth != 0)
        return ::testing::AssertionFailure() << "unclosed group: " << document;
    return ::testing::AssertionSuccess();
}

TEST(Formatter, WorkedExampleInBothTexts) {
    const Citation citation = FormatCitation(MakeRecord(WorkedRecord), MakeStyle(WorkedStyle));
    // The journal name is taken from Source up to the year and so keeps the blank in front of it:
    // "J Biol Chem ". The descriptor adds its own blank before Y, which gives two blanks before
    // "(1990)".
    EXPECT_EQ(citation.PlainText,
              "Smith JM, Jones AB and Brown C. Cell growth. J Biol Chem  (1990);265(7):3642.");
    // The blank right after a control word belongs to the word and is not shown by an RTF reader.
    // "\plain  (1990)" therefore shows one blank, and with the one after "Chem" the result looks
    // like the plain text.
    EXPECT_EQ(citation.RtfText, "Smith JM, Jones AB and Brown C. \\i Cell growth\\plain . \\b J Biol Chem "
                                "\\plain  (1990);265(7):3642.");
    const std::string document = RtfDocument(citation.RtfText);
    EXPECT_EQ(document,
              "{\\rtf1\\ansi \\pard\\plain Smith JM, Jones AB and Brown C. \\i Cell growth\\plain . \\b J "
              "Biol Chem \\plain  (1990);265(7):3642.}");
    EXPECT_TRUE(IsValidRtf(document));

    const Citation noIssue = FormatCitation(With(WorkedRecord, {{"Issue", ""}}), MakeStyle(WorkedStyle));
    EXPECT_EQ(noIssue.PlainText,
              "Smith JM, Jones AB and Brown C. Cell growth. J Biol Chem  (1990);265:3642.");
}

struct DescriptorCase {
    std::string what;
    BibRecord changes; // to the worked example's record
    StyleSpec style;
    std::string plain;
    std::string rtf; // empty: the same as the plain text
};

// The style of a case: the worked example's numbers with another descriptor.
StyleSpec Worked(std::string descriptor) {
    StyleSpec spec = WorkedStyle;
    spec.descriptor = std::move(descriptor);
    return spec;
}

TEST(Formatter, DescriptorElementsAndRules) {
    // Each of these three styles changes one number of the worked style, so its cases show the
    // effect of that number alone.
    StyleSpec periods = Worked("J");
    periods.journal = -1;
    StyleSpec yearAsEntered = Worked("Y");
    yearAsEntered.year = 1;
    StyleSpec fullRange = Worked("P");
    fullRange.pages = 2;
    const DescriptorCase cases[] = {
        {"empty issue drops its parentheses", {{"Issue", ""}}, Worked("V(I):P"), "265:3642", ""},
        {"issue present", {}, Worked("V(I):P"), "265(7):3642", ""},
        {"empty issue without parentheses", {{"Issue", ""}}, Worked("V,I;P"), "265,;3642", ""},
        {"year in parentheses, empty", {{"Year", ""}}, Worked("Y"), "()", ""},
        {"year as entered", {}, yearAsEntered, "1990", ""},
        {"first page without a dash", {{"Pages", "123"}}, Worked("P"), "123", ""},
        {"full page range", {}, fullRange, "3642-9", ""},
        {"source without a year is written whole, 60 characters",
         {{"Source", std::string(70, 's')}},
         Worked("J"),
         std::string(60, 's'),
         ""},
        {"a year at the start leaves no journal", {{"Source", "1990;12:1-2"}}, Worked("[J]"), "[]", ""},
        {"a year after 1999 cuts the name too",
         {{"Source", "Lancet 2021 Jan;397:1-9"}},
         Worked("J"),
         "Lancet ",
         ""},
        {"periods on a whole name", {{"Source", "J Biol Chem"}}, periods, "J. Biol. Chem.", ""},
        {"periods on a name cut before its year", {}, periods, "J. Biol. Chem. .", ""},
        {"volume and title", {}, Worked("T, V"), "Cell growth, 265", ""},
        {"two periods give one", {}, Worked("T.."), "Cell growth.", ""},
        {"a period after a field ending in one",
         {{"Title", "Cell growth."}},
         Worked("T."),
         "Cell growth.",
         ""},
        {"quoted letters are literal", {}, Worked("'A'"), "A", ""},
        {"quoted text takes no period rule", {{"Title", "Cell."}}, Worked("T'.'"), "Cell..", ""},
        {"lower-case letters are literal", {}, Worked("pp. P"), "pp. 3642", ""},
        {"an @ at the end does nothing", {}, Worked("V@"), "265", ""},
        {"@ with another letter opens a written section", {}, Worked("@Xa@V"), "a265", ""},
        {"@ inside quotes closes a section and is not written", {}, Worked("'x@Cy@z'"), "xz", ""},
        {"@C with a city", {{"City", "Paris"}}, Worked("'x@Cy@z'"), "xyz", ""},
        {"line break", {}, Worked("T>V"), "Cell growth\r\n265", "Cell growth\\par 265"},
        {"codes go to the RTF text only",
         {},
         Worked("!V|_T|"),
         "265Cell growth",
         "\\b 265\\plain \\ul Cell growth\\plain "},
        {"empty descriptor", {}, Worked(""), "", ""},
        {"an empty author list writes nothing", {{"Authors", ""}}, Worked("[A]"), "[]", ""},
        {"a corporate author is its name alone", {{"Authors", "WHO"}}, Worked("A."), "WHO.", ""},
        // Field texts and literals are escaped in the RTF text; the plain text keeps them as they are.
        {"braces, backslash and 8-bit characters of a field",
         {{"Title", "Sets {A} \\ B \xE9"}},
         Worked("T"),
         "Sets {A} \\ B \xE9",
         "Sets \\{A\\} \\\\ B \\'e9"},
        {"braces of the descriptor", {}, Worked("{V}"), "{265}", "\\{265\\}"},
        {"a quoted backslash is a character", {}, Worked("'\\'V"), "\\265", "\\\\265"},
        // The period and parenthesis rules see the RTF text's last character, not a code after it.
        {"period after a code",
         {{"Title", "Cell growth."}},
         Worked("\\T|."),
         "Cell growth.",
         "\\i Cell growth.\\plain "},
        {"parenthesis before a code", {{"Issue", ""}}, Worked("V(\\I):P"), "265:3642", "265\\i :3642"},
        {"parenthesis after an escaped character",
         {{"Title", "Caf\xE9"}, {"Issue", ""}},
         Worked("T(I)"),
         "Caf\xE9",
         "Caf\\'e9"},
        {"each empty issue drops one more parenthesis", {{"Issue", ""}}, Worked("V((II"), "265", ""},
        {"a dropped parenthesis uncovers the period before it",
         {{"Issue", ""}},
         Worked("T.(I."),
         "Cell growth.",
         ""},
        {"a line break is no period", {}, Worked("T>."), "Cell growth\r\n.", "Cell growth\\par ."},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Citation citation = FormatCitation(With(WorkedRecord, c.changes), MakeStyle(c.style));
        EXPECT_EQ(citation.PlainText, c.plain);
        EXPECT_EQ(citation.RtfText, c.rtf.empty() ? c.plain : c.rtf);
        // Checked for each case because both codes and escaped field texts put backslashes and
        // braces into the RTF text.
        EXPECT_TRUE(IsValidRtf(RtfDocument(citation.RtfText)));
    }
}

TEST(Formatter, BooksUseTheBookDescriptorAndTheirJournalField) {
    const BibRecord book = {{"Authors", "Brown C"},
                            {"Title", "Liver"},
                            {"Source", "Textbook of medicine 1990"},
                            {"Journal", "Textbook of medicine"},
                            {"Year", "1990"},
                            {"Editor", "Smith A"},
                            {"Publisher", "Wiley"}};
    // The section after @E is written only if there is an editor, and the one after @U only if
    // there is a publisher. "ed. " needs no quotes because lower-case letters are literal, while
    // "Publisher: " does because of its capital P. The "_" codes stand outside the @U section, so
    // they remain when the publisher is empty.
    const StyleSpec style = {.descriptor = "journal", .book = "T. @Eed. E, @J. _@U'Publisher: 'U@_"};
    struct Case {
        BibRecord changes;
        std::string plain, rtf;
    };
    const Case cases[] = {
        {{},
         "Liver. ed. Smith A, Textbook of medicine. Publisher: Wiley",
         "Liver. ed. Smith A, Textbook of medicine. \\ul Publisher: Wiley\\ul "},
        // A single blank still marks a book, but its editor sections are skipped.
        {{{"Editor", " "}},
         "Liver. Textbook of medicine. Publisher: Wiley",
         "Liver. Textbook of medicine. \\ul Publisher: Wiley\\ul "},
        {{{"Publisher", ""}},
         "Liver. ed. Smith A, Textbook of medicine. ",
         "Liver. ed. Smith A, Textbook of medicine. \\ul \\ul "},
        {{{"Editor", ""}}, "journal", "journal"},
    };
    for (const Case& c : cases) {
        // J comes from the Journal field here: cut from Source before its year, the name would
        // keep a blank and read "medicine ." in the result.
        const Citation citation = FormatCitation(With(book, c.changes), MakeStyle(style));
        EXPECT_EQ(citation.PlainText, c.plain);
        EXPECT_EQ(citation.RtfText, c.rtf);
    }
}

TEST(Formatter, DescriptorWithTrailingBlanksEndsInThem) {
    const StyleRecord style = NewStyleRecord(MakeStyle({}));
    const Citation citation = FormatCitation(MakeRecord(WorkedRecord), style);
    // Blanks at the end of a descriptor are literals like others and are written out, not trimmed.
    EXPECT_EQ(citation.PlainText, "Smith JM, Jones AB, Brown C.Cell growth J Biol Chem  (1990);265:3642-9" +
                                      std::string(48, ' '));
}

// A citation longer than 1000 characters is cut, the RTF text before the first unit that would not
// fit whole, and the document stays valid.
TEST(Formatter, CitationsStopAt1000Characters) {
    // Three titles of 511 characters come to 1533, well past the limit in both texts.
    const StyleSpec plainTitles = Worked("TTT.");
    const Citation ascii =
        FormatCitation(With(WorkedRecord, {{"Title", std::string(511, 'x')}}), MakeStyle(plainTitles));
    EXPECT_EQ(ascii.PlainText, std::string(1000, 'x'));
    EXPECT_EQ(ascii.RtfText, std::string(1000, 'x'));

    const Citation accented =
        FormatCitation(With(WorkedRecord, {{"Title", std::string(300, '\xE9')}}), MakeStyle(Worked("\\T|.")));
    // The two texts are limited separately. The plain text has 301 characters and stays whole,
    // while the RTF text would need 3 + 300 * 4 = 1203 for the title alone.
    EXPECT_EQ(accented.PlainText, std::string(300, '\xE9') + ".");
    std::string rtf = "\\i ";
    for (int i = 0; i < 249; ++i) // 3 + 249 * 4 = 999: the 250th escape and everything after are left out
        rtf += "\\'e9";
    EXPECT_EQ(accented.RtfText, rtf);
    EXPECT_TRUE(IsValidRtf(RtfDocument(accented.RtfText)));

    // A run of plain characters is cut where the RTF text is full, and the escape after it is left out.
    const std::string title = std::string(509, 'x') + "{}";
    const Citation mixed = FormatCitation(With(WorkedRecord, {{"Title", title}}), MakeStyle(Worked("TT.")));
    // The first title takes 511 characters here, which leaves 489 for the second. In the RTF text
    // the escaped braces make it 509 + 4 = 513, which leaves 487.
    EXPECT_EQ(mixed.PlainText, title + std::string(489, 'x'));
    EXPECT_EQ(mixed.RtfText, std::string(509, 'x') + "\\{\\}" + std::string(487, 'x'));

    const Citation braces =
        FormatCitation(With(WorkedRecord, {{"Title", std::string(511, '{')}}), MakeStyle(Worked("T")));
    // An escaped brace takes two characters, so 500 of the 511 fill the limit exactly and none is
    // split.
    EXPECT_EQ(braces.RtfText.size(), 1000u);
    EXPECT_TRUE(IsValidRtf(RtfDocument(braces.RtfText)));
}

TEST(Formatter, OnlyTheFirst80DescriptorCharactersAreRead) {
    // A lower-case v is a literal, so each descriptor character that is read gives one character
    // of output, and the length of the result shows where reading stopped.
    const Citation citation =
        FormatWithDescriptor(MakeRecord(WorkedRecord), MakeStyle({}), std::string(85, 'v'));
    EXPECT_EQ(citation.PlainText, std::string(80, 'v'));
}

// Gives each test a style file with two styles, 0 with the descriptor "T" and 1 the worked style,
// and results filled with "old" texts, so that a test can tell a result that was written from one
// left alone.
class FormatReferenceTest : public testing::Test {
protected:
    void SetUp() override {
        file.Create(scratch.File("revirir.st1"));
        file.Append(MakeStyle({.name = "OTHER", .descriptor = "T"}));
        file.Append(MakeStyle(WorkedStyle));
    }
    void TearDown() override { FileFaults::Clear(); }

    FormatOutcome Run(bool newItemPending, std::int32_t currentStyle, const FormatterFlags& flags = {}) {
        return FormatReference(record, newItemPending, currentStyle, flags, file, styleBuffer, results);
    }

    // Declared before file, and therefore destroyed after it: the style file is gone before the
    // directory that holds it.
    ScratchDirectory scratch;
    StyleFile file;
    StyleRecord styleBuffer;
    FormatterResults results{"old plain", "old rtf", "old last"};
    ReferenceRecord record = MakeRecord(WorkedRecord);
};

TEST_F(FormatReferenceTest, RefusalsLeaveEverythingAsItWas) {
    struct Case {
        bool pending;
        std::int32_t style;
        FormatStatus status;
    };
    // The second case has both a pending item and no chosen style. It expects ItemMustBeSaved,
    // which fixes the order of the two checks.
    const Case cases[] = {{true, 1, FormatStatus::ItemMustBeSaved},
                          {true, NoStyleChosen, FormatStatus::ItemMustBeSaved},
                          {false, NoStyleChosen, FormatStatus::NoStyle},
                          {false, NewStyleItem, FormatStatus::NoStyle}};
    for (const Case& c : cases) {
        const FormatOutcome outcome = Run(c.pending, c.style);
        EXPECT_EQ(outcome.status, c.status);
        // A refusal also leaves the follow-up flags false, so a caller that acts on the flags
        // alone does nothing.
        EXPECT_FALSE(outcome.Formatted() || outcome.appendToProject || outcome.putOnClipboard ||
                     outcome.showStatusText);
        EXPECT_EQ(results.PlainText, "old plain");
        EXPECT_EQ(results.RtfText, "old rtf");
        EXPECT_EQ(results.LastPlainText, "old last");
    }
    EXPECT_EQ(ItemMustBeSavedMessage.text, "Item must be saved first");
    EXPECT_EQ(ItemMustBeSavedMessage.caption, "Sorry...");
    EXPECT_EQ(ChooseStyleMessage.text, "Please choose a style first!");
    EXPECT_EQ(ChooseStyleMessage.caption, "EXPORT");
}

TEST_F(FormatReferenceTest, CallerFlagsDecideWhatFollows) {
    struct Case {
        std::string what;
        bool pending;
        FormatterFlags flags;
        bool project, clipboard, status;
    };
    // ProjectOpen asks for the citation to be added to the project. ProjectExporting takes that
    // back and also lets a pending item through, which would otherwise be refused.
    // SuppressClipboard turns off both the clipboard and the status text, QuietFormat just the
    // status text.
    const Case cases[] = {
        {"plain run", false, {}, false, true, true},
        {"open project", false, {.ProjectOpen = true}, true, true, true},
        {"project export of a pending item",
         true,
         {.ProjectOpen = true, .ProjectExporting = true},
         false,
         true,
         true},
        {"tagged export", false, {.ProjectOpen = true, .SuppressClipboard = true}, true, false, false},
        {"DDE server", false, {.QuietFormat = true}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run before has overwritten the results, so the old texts are put back; otherwise an
        // untouched LastPlainText could not be recognised.
        results = {"old plain", "old rtf", "old last"};
        const FormatOutcome outcome = Run(c.pending, 1, c.flags);
        EXPECT_TRUE(outcome.Formatted());
        EXPECT_EQ(outcome.appendToProject, c.project);
        EXPECT_EQ(outcome.putOnClipboard, c.clipboard);
        EXPECT_EQ(outcome.showStatusText, c.status);
        EXPECT_EQ(results.PlainText,
                  "Smith JM, Jones AB and Brown C. Cell growth. J Biol Chem  (1990);265(7):3642.");
        // LastPlainText changes only together with putOnClipboard. In the tagged export PlainText
        // is new, but LastPlainText still holds the earlier text.
        EXPECT_EQ(results.LastPlainText, c.clipboard ? results.PlainText : "old last");
    }
    EXPECT_EQ(ExportingStatusText, "EXPORTING...");
}

TEST_F(FormatReferenceTest, ReadsTheStyleAfreshIntoTheBuffer) {
    Run(false, 0);
    EXPECT_EQ(FieldText(styleBuffer.StyleName), "OTHER");
    EXPECT_EQ(results.PlainText, "Cell growth");

    // The style changes on disk between two calls with the same index. FormatReference reads it
    // each time, so the next result is the volume, not the title.
    file.Write(0, MakeStyle({.name = "OTHER", .descriptor = "V"}));
    Run(false, 0);
    EXPECT_EQ(results.PlainText, "265");

    Run(false, 1);
    // WorkedStyle sets no name, so "TEST" is a default of the test support.
    EXPECT_EQ(FieldText(styleBuffer.StyleName), "TEST");
}

// A run over many records reads the style once: at the first call that gets past the refusals.
TEST_F(FormatReferenceTest, FormatterOfARunReadsTheStyleOnce) {
    ReferenceFormatter formatter(file, 0, styleBuffer);
    EXPECT_EQ(formatter.Format(record, true, {}, results).status, FormatStatus::ItemMustBeSaved);
    // The buffer is still empty, which shows that a refused call does not read the style.
    EXPECT_EQ(FieldText(styleBuffer.StyleName), "");
    EXPECT_EQ(results.PlainText, "old plain");

    const FormatOutcome outcome = formatter.Format(record, false, {.ProjectOpen = true}, results);
    EXPECT_TRUE(outcome.Formatted() && outcome.appendToProject && outcome.putOnClipboard);
    EXPECT_EQ(FieldText(styleBuffer.StyleName), "OTHER");
    EXPECT_EQ(results.PlainText, "Cell growth");
    EXPECT_EQ(results.LastPlainText, "Cell growth");

    // The style on disk now writes the volume, but this formatter goes on using the one it has
    // read. The changed title comes out as "Liver"; a second read would give "265".
    file.Write(0, MakeStyle({.name = "OTHER", .descriptor = "V"}));
    formatter.Format(With(WorkedRecord, {{"Title", "Liver"}}), false, {}, results);
    EXPECT_EQ(results.PlainText, "Liver");

    // A formatter may be made without a chosen style; the refusal comes from Format, not from the
    // constructor.
    ReferenceFormatter noStyle(file, NoStyleChosen, styleBuffer);
    EXPECT_EQ(noStyle.Format(record, false, {}, results).status, FormatStatus::NoStyle);
}

TEST_F(FormatReferenceTest, FormatterOfARunReadsAgainAfterAFailedRead) {
    ReferenceFormatter formatter(file, 1, styleBuffer);
    FileFaults::Fail(FileOperation::Read, 1, EIO);
    EXPECT_THROW(formatter.Format(record, false, {}, results), FileError);
    EXPECT_EQ(results.PlainText, "old plain");
    // A failed read must not count as having read the style. The fault is used up, so this call
    // reads again and succeeds; without that second read it would format with a buffer that was
    // never properly filled.
    EXPECT_TRUE(formatter.Format(record, false, {}, results).Formatted());
    EXPECT_EQ(results.PlainText,
              "Smith JM, Jones AB and Brown C. Cell growth. J Biol Chem  (1990);265(7):3642.");
}

TEST_F(FormatReferenceTest, FailedStyleReadIsAFileErrorAndChangesNothing) {
    FileFaults::Fail(FileOperation::Read, 1, EIO);
    EXPECT_THROW(Run(false, 1), FileError);
    // The call above used up the fault, so this one fails by itself: the file holds styles 0 and 1
    // only.
    EXPECT_THROW(Run(false, 5), FileError); // a record the file does not have
    EXPECT_EQ(results.PlainText, "old plain");
}

} // namespace
