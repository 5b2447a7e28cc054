/*
 * Runs ProjectFile and ProjectExportFile on real files in a scratch directory and compares what is
 * left on disk. A project is a file of fixed-size reference records that edits change in place;
 * MoveTo copies it to another path and goes on there, while Name keeps the old name and Path gives
 * the new one. The fixture makes the scratch directory the working directory, so a bare name such
 * as temp.pro lies beside the project. Faults armed through FileFaults outlast the call that armed
 * them, so they are cleared again after use.
 */
#include "projects/ProjectFile.h"
#include "projects/ProjectExportFile.h"

#include "store/FileFaults.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The number is in both fields, so a record that is out of place or overwritten shows by its text.
BibRecord Numbered(int n) {
    return {{"Authors", "Author " + std::to_string(n)}, {"Title", "Title " + std::to_string(n)}};
}

// Reads by path and not through the open project, so the titles are those on disk, in file order.
std::vector<std::string> Titles(const std::string& path) {
    std::vector<std::string> titles;
    for (const ReferenceRecord& record : ReadRecords(path)) {
        titles.emplace_back(FieldText(record.Title));
    }
    return titles;
}

class ProjectFileTest : public testing::Test {
protected:
    // The folder is the working directory too, where a user may keep a temp.pro of their own.
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch.Path());
    }
    void TearDown() override {
        // A fault still armed after a failed check would strike in the next test.
        FileFaults::Clear();
        // Leaves the scratch directory before it is destroyed: members go only after TearDown.
        std::filesystem::current_path(previous);
    }

    // A project of `count` numbered references, open.
    void OpenWith(int count) {
        std::vector<BibRecord> records;
        for (int i = 1; i <= count; ++i) {
            records.push_back(Numbered(i));
        }
        WriteBib(path, records);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(project.Open(path));
    }

    std::filesystem::path previous;
    ScratchDirectory scratch;
    // Must stay below scratch, since members are initialized in the order of their declaration.
    const std::string path = scratch.File("paper.pro");
    ProjectFile project;
};

TEST_F(ProjectFileTest, DefaultExtensions) {
    struct Case {
        std::string given, project, exported;
    };
    // Only a dot in the last part of the path counts: the one in /home/a.b is a folder's, so refs
    // still gets its extension. A dot at the very end counts too, and "refs." stays as it is.
    const Case cases[] = {
        {"refs", "refs.pro", "refs.txt"},
        {"refs.lst", "refs.lst", "refs.lst"},
        {"/home/a.b/refs", "/home/a.b/refs.pro", "/home/a.b/refs.txt"},
        {"refs.", "refs.", "refs."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectFile::WithDefaultExtension(c.given), c.project);
        EXPECT_EQ(ProjectExportFile::WithDefaultExtension(c.given), c.exported);
    }
}

TEST_F(ProjectFileTest, CreateEmptiesAndOpenKeepsTheName) {
    WriteBib(path, {Numbered(1)});
    project.Create(path);
    EXPECT_EQ(project.Count(), 0);
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_EQ(project.Name(), path);

    // A file that cannot be opened leaves the open project as it was.
    EXPECT_FALSE(project.Open(scratch.File("missing.pro")));
    EXPECT_TRUE(project.IsOpen());
    EXPECT_EQ(project.Name(), path);
    EXPECT_EQ(project.Path(), path);
}

TEST_F(ProjectFileTest, AppendInsertAndRemoveKeepTheOrder) {
    struct Case {
        const char* what;
        int count;
        char action; // 'i' insert, 'r' remove, 'a' append
        // Counted from 0, while the titles count from 1: index 2 of three records is "Title 3".
        // Not used by 'a'.
        int index;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"insert first renumbers all", 3, 'i', 0, {"New", "Title 1", "Title 2", "Title 3"}},
        {"insert in the middle", 3, 'i', 2, {"Title 1", "Title 2", "New", "Title 3"}},
        {"insert at the count appends", 2, 'i', 2, {"Title 1", "Title 2", "New"}},
        {"append to an empty project", 0, 'a', 0, {"New"}},
        {"remove the last shortens by one", 3, 'r', 2, {"Title 1", "Title 2"}},
        {"remove the first", 3, 'r', 0, {"Title 2", "Title 3"}},
        {"remove the only one", 1, 'r', 0, {}},
    };
    const ReferenceRecord added = MakeRecord({{"Title", "New"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the file afresh, so a row does not see the edits of the one before.
        OpenWith(c.count);
        switch (c.action) {
        case 'i':
            project.Insert(c.index, added);
            break;
        case 'r':
            project.Remove(c.index);
            break;
        case 'a':
            project.Append(added);
            break;
        }
        EXPECT_EQ(Titles(path), c.titles);
        // Also catches a partial record left at the end, which reading whole records would not
        // show: two titles must mean exactly twice ReferenceRecordSize.
        EXPECT_EQ(std::filesystem::file_size(path), c.titles.size() * ReferenceRecordSize);
        project.Close();
    }
}

TEST_F(ProjectFileTest, PlacesOutsideTheProjectAreRefused) {
    OpenWith(2);
    // With two records Remove takes 0 and 1, but Insert takes 2 as well, since inserting at the
    // count appends. So 2 and 3 are the first places refused.
    EXPECT_THROW(project.Remove(2), FileError);
    EXPECT_THROW(project.Remove(-1), FileError);
    EXPECT_THROW(project.Insert(3, ReferenceRecord{}), FileError);
    EXPECT_EQ(Titles(path), (std::vector<std::string>{"Title 1", "Title 2"}));
}

TEST_F(ProjectFileTest, ListLinesOfADamagedFileSkipThePartialTail) {
    WriteBib(path, {Numbered(1), Numbered(2)});
    // A hundred bytes are less than a record, so they add no line to the list.
    WriteBytes(path, ReadBytes(path) + std::string(100, 'z'));
    ASSERT_TRUE(project.Open(path));
    EXPECT_EQ(project.ListLines(), (std::vector<std::string>{"1. Author 1...Author 1 ()  Title 1...",
                                                             "2. Author 2...Author 2 ()  Title 2..."}));
    // An append lands on a record boundary, over the partial tail.
    project.Append(MakeRecord(Numbered(3)));
    EXPECT_EQ(std::filesystem::file_size(path), 3 * ReferenceRecordSize);
    EXPECT_EQ(Titles(path).back(), "Title 3");
}

TEST_F(ProjectFileTest, MoveToLeavesTheSameRecordsUnderBothNamesAndNothingElse) {
    OpenWith(3);
    const std::string before = ReadBytes(path);
    WriteBib("temp.pro", {Numbered(7)}); // the user's own file
    const std::string users = ReadBytes("temp.pro");
    const std::string target = scratch.File("moved.pro");
    WriteBib(target, {Numbered(9)}); // replaced: the user agreed in the save dialog
    // A mode of its own, so that the check below can tell whether the replaced file's mode was
    // carried over to the copy.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    project.MoveTo(target);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(ReadBytes("temp.pro"), users);
    // The whole folder is compared, so a leftover copy would show under whatever name it had.
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"moved.pro", "paper.pro", "temp.pro"}));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(project.Name(), path);
    EXPECT_EQ(project.Path(), target);

    // The project goes on in the new file only.
    project.Append(MakeRecord(Numbered(4)));
    EXPECT_EQ(Titles(target).size(), 4u);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ProjectFileTest, AFailedMoveLosesNothingAndLeavesNothing) {
    struct Case {
        const char* what;
        FileOperation operation;
        // Counted from the moment the fault is armed: with 2 the first write succeeds and the copy
        // breaks off half made.
        int nth;
    };
    const Case cases[] = {
        {"creating the copy", FileOperation::Create, 1},
        {"writing the second record", FileOperation::Write, 2},
        {"the rename", FileOperation::Rename, 1},
    };
    const std::string target = scratch.File("moved.pro");
    WriteBib("temp.pro", {Numbered(7)});
    const std::string users = ReadBytes("temp.pro");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith(3);
        WriteBib(target, {Numbered(9)});
        const std::string before = ReadBytes(path);
        const std::string targetBefore = ReadBytes(target);
        // Armed only after the files are set up, as their own creating and writing could use it
        // up.
        FileFaults::Fail(c.operation, c.nth, ENOSPC);
        EXPECT_THROW(project.MoveTo(target), FileError);
        // Nothing pending means the fault was really met, so the error came from the step the row
        // names.
        EXPECT_EQ(FileFaults::Pending(), 0u);
        FileFaults::Clear();
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(target), targetBefore);
        EXPECT_EQ(ReadBytes("temp.pro"), users);
        EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"moved.pro", "paper.pro", "temp.pro"}));
        // The project is still open where it was.
        EXPECT_EQ(project.Path(), path);
        EXPECT_EQ(project.Count(), 3);
        project.Close();
    }
}

TEST_F(ProjectFileTest, AProjectNamedTempProMovesLikeAnyOther) {
    // A move that used temp.pro for its own copy would overwrite the very records it is reading.
    WriteBib("temp.pro", {Numbered(1), Numbered(2)});
    ASSERT_TRUE(project.Open("temp.pro"));
    const std::string before = ReadBytes("temp.pro");
    const std::string target = scratch.File("moved.pro");
    project.MoveTo(target);
    EXPECT_EQ(ReadBytes("temp.pro"), before);
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"moved.pro", "temp.pro"}));
}

TEST(ProjectExportFileTest, EntriesNumberedOrNot) {
    ScratchDirectory scratch;
    const std::string path = scratch.File("refs.txt");
    ProjectExportFile file;
    // Longer than nothing on purpose: Create must drop this text, or it would show up in the bytes
    // compared below.
    WriteBytes(path, "old text");
    file.Create(path);
    file.Append(1, "Smith J. Heart.");
    file.Append(std::nullopt, "Two\r\nlines");
    file.Append(12, "");
    file.Close();
    // A number adds "1. " in front and nullopt adds nothing. Line breaks inside an entry are kept,
    // and one CR LF ends each entry, also the empty one, which leaves "12. ".
    EXPECT_EQ(ReadBytes(path), "1. Smith J. Heart.\r\nTwo\r\nlines\r\n12. \r\n");
}

} // namespace
