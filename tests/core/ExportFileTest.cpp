/*
 * Checks the file that citations are exported to: when a name gets the default extension, which
 * bytes an append leaves on disk, and how failures surface as FileError. The fixture's tests share
 * one path in a scratch directory, and TearDown clears injected faults so that one left armed
 * can't reach the next test.
 */
#include "styles/ExportFile.h"

#include "store/FileFaults.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(ExportFile, DefaultExtensionOnlyForANameWithoutADot) {
    struct Case {
        std::string given, used;
    };
    const Case cases[] = {
        {"refs", "refs.ref"},
        {"list.txt", "list.txt"},
        {"a.b.c", "a.b.c"},
        {"/home/ann/refs", "/home/ann/refs.ref"},
        // A dot in a folder's name does not count: the file's own name has none.
        {"/home/ann.lee/refs", "/home/ann.lee/refs.ref"},
        {"/home/ann/.refs", "/home/ann/.refs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFile::WithDefaultExtension(c.given), c.used);
}

class ExportFileTest : public testing::Test {
protected:
    void TearDown() override { FileFaults::Clear(); }

    ScratchDirectory scratch;
    // Members are initialised in declaration order, so scratch has to stay above path, whose
    // initialiser calls it.
    std::string path = scratch.File("refs.ref");
    ExportFile file;
};

TEST_F(ExportFileTest, EachParagraphIsOnDiskFollowedByAnEmptyLine) {
    WriteBytes(path, "an older list");
    file.Create(path);
    EXPECT_EQ(ReadBytes(path), "");
    file.Append("Smith J. Heart.");
    // Read while the file is still open: text held in a buffer until Close would fail here.
    EXPECT_EQ(ReadBytes(path), "Smith J. Heart.\r\n\r\n");
    file.Append("Jones K.\r\nLungs \xE9.");
    EXPECT_EQ(ReadBytes(path), "Smith J. Heart.\r\n\r\nJones K.\r\nLungs \xE9.\r\n\r\n");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(ExportFileTest, FailuresAreFileErrors) {
    file.Create(path);
    FileFaults::ShortWrite(1, 3);
    EXPECT_THROW(file.Append("Smith J. Heart."), FileError);
    file.Close();
    EXPECT_THROW(file.Append("text"), FileError); // no file open

    FileFaults::Fail(FileOperation::Create, 1, EACCES);
    EXPECT_THROW(file.Create(path), FileError);
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
