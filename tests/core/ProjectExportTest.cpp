/*
 * Runs WriteProjectEntries over a three-record project with a stub formatter and compares the
 * exact bytes of the text file it writes.
 */
#include "projects/ProjectExport.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The formatter's stand-in: refuses the record titled "refused", otherwise writes "<title>.".
std::optional<std::string> Cite(const ReferenceRecord& record) {
    const std::string title(FieldText(record.Title));
    if (title == "refused") {
        return std::nullopt;
    }
    return title + ".";
}

TEST(ProjectExportTest, EntriesInProjectOrderAndARefusedRecordKeepsItsNumber) {
    ScratchDirectory scratch;
    WriteBib(scratch.File("paper.pro"), {{{"Title", "First"}}, {{"Title", "refused"}}, {{"Title", "Third"}}});
    struct Case {
        ProjectNumbering numbering;
        std::string expected;
    } cases[] = {
        {ProjectNumbering::Numbered, "1. First.\r\n3. Third.\r\n"},
        {ProjectNumbering::Unnumbered, "First.\r\nThird.\r\n"},
    };
    for (const Case& c : cases) {
        ProjectFile project;
        ASSERT_TRUE(project.Open(scratch.File("paper.pro")));
        ProjectExportFile output;
        output.Create(scratch.File("refs.txt"));
        // Numbers count the project's records and not the entries written: the second record is
        // refused, yet the third is still "3.".
        WriteProjectEntries(project, output, c.numbering, Cite);
        // Closed before the bytes are read, so that no output can still be waiting in the object.
        output.Close();
        EXPECT_EQ(ReadBytes(scratch.File("refs.txt")), c.expected);
    }
}

} // namespace
