/*
 * Checks how an author list, a year and a style's pattern turn into an in-text citation, and which
 * status comes back when none is made. The pattern cases go through Build, which makes the record
 * and the style in memory, so no style file is needed. The last test writes styles to a scratch
 * file and lets MakeInTextCitation read one by index into a buffer before the citation is built.
 */
#include "styles/InTextCitation.h"

#include "styles/StyleMessages.h"

#include "core/StyleFixture.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr auto Mode1 = InTextMode::Parenthesised;
constexpr auto Mode2 = InTextMode::YearInParentheses;

InTextResult Build(const std::string& authors, const std::string& year, const std::string& pattern,
                   InTextMode mode, bool fileOpen = true) {
    return BuildInTextCitation(MakeRecord({{"Authors", authors}, {"Year", year}}),
                               MakeStyle({.inText = pattern}), mode, fileOpen);
}

TEST(InTextCitation, PatternsInBothModes) {
    struct Case {
        std::string authors, year, pattern;
        InTextMode mode;
        std::string citation;
    };
    const std::string one = "Smith JM", two = "Smith JM, Jones AB", three = "Smith JM, Jones AB, Brown C";
    // Marks are replaced and other characters copied. "A e, Y" with one author gives "Smith", the
    // space, nothing for "e", then ", 1987"; with three authors "e" writes "et. al.". Mode1 wraps
    // the whole and adds a trailing space. Mode2 drops the comma and wraps only the year, so both
    // spaces survive in "Smith  (1987)".
    const Case cases[] = {
        {one, "1987", "Ae,Y", Mode1, "(Smith,1987) "},
        {one, "1987", "Ae,Y", Mode2, "Smith(1987)"},
        {one, "1987", "A e, Y", Mode1, "(Smith , 1987) "},
        {one, "1987", "A e, Y", Mode2, "Smith  (1987)"},
        {two, "1987", "A, Y", Mode1, "(Smith and Jones, 1987) "},
        {three, "1987", "A e, Y", Mode1, "(Smith et. al., 1987) "},
        {three, "1987", "A e, Y", Mode2, "Smith et. al. (1987)"},
        {"*Smith John", "1987", "A", Mode2, "Smith"},
        {one, "1987", "YA", Mode2, "Smith"}, // "A" replaces what came before
        {one, "", "A, Y", Mode1, "(Smith, ) "},
        {one, "", "A Y", Mode2, "Smith ()"},
        {one, "1987", "aEy", Mode2, "aEy"},     // only A, e, Y and , are marks
        {"**", "1987", "AeY", Mode2, "(1987)"}, // an "A" that finds nobody writes nothing
    };
    for (const Case& c : cases) {
        const InTextResult result = Build(c.authors, c.year, c.pattern, c.mode);
        EXPECT_EQ(result.status, InTextStatus::Made) << c.pattern;
        EXPECT_EQ(result.citation, c.citation) << c.authors << " / " << c.pattern;
    }
}

TEST(InTextCitation, RefusalsInTheirOrder) {
    // "Ae,Y" is accepted above, so what is refused here is an "e" with no "A" before it.
    EXPECT_EQ(Build("Smith JM", "1987", "eA", Mode1).status, InTextStatus::PatternError);
    EXPECT_EQ(Build("Smith JM", "1987", "Ae", Mode1, false).status, InTextStatus::FileNotOpen);
    // An empty pattern is reported before a missing file.
    EXPECT_EQ(Build("Smith JM", "1987", "", Mode1, false).status, InTextStatus::NotSupported);

    EXPECT_EQ(InTextNotSupportedMessage.text, "This Journal does not support this style");
    EXPECT_EQ(InTextNotSupportedMessage.caption, "Sorry...");
    EXPECT_EQ(FileMustBeOpenMessage.text, "File must be open");
    EXPECT_EQ(InTextStyleErrorMessage.text, "Error in In Text Style");
    EXPECT_EQ(InTextStyleErrorMessage.caption, "???");
}

TEST(InTextCitation, MakeChecksTheStyleThenReadsIt) {
    ScratchDirectory scratch;
    StyleFile file;
    file.Create(scratch.File("revirir.st1"));
    file.Append(MakeStyle({.inText = "A Y"}));
    file.Append(MakeStyle({.name = "EMPTY", .inText = ""}));
    const ReferenceRecord record = MakeRecord({{"Authors", "Smith JM"}, {"Year", "1987"}});
    StyleRecord buffer;

    // Neither value is the index of a stored style, so the call answers with a status and does not
    // throw.
    for (std::int32_t none : {NoStyleChosen, NewStyleItem})
        EXPECT_EQ(MakeInTextCitation(record, true, none, Mode1, file, buffer).status, InTextStatus::NoStyle);
    EXPECT_EQ(MakeInTextCitation(record, true, 0, Mode2, file, buffer),
              (InTextResult{InTextStatus::Made, "Smith (1987)"}));
    // Index 1 has the empty pattern, which again wins over the closed reference file. The buffer
    // holds the style that was read even though no citation came of it.
    EXPECT_EQ(MakeInTextCitation(record, false, 1, Mode1, file, buffer).status, InTextStatus::NotSupported);
    EXPECT_EQ(FieldText(buffer.StyleName), "EMPTY");
    // The two styles sit at 0 and 1, so 2 is past the end and throws.
    EXPECT_THROW(MakeInTextCitation(record, true, 2, Mode1, file, buffer), FileError);
}

} // namespace
