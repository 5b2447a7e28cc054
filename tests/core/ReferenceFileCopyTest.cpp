/*
 * Checks ReplaceWithCopy, which writes the records of an open ReferenceFile to a new file, renames
 * that over the chosen path and returns it open. The fixture holds a source of three records open
 * and puts a save.tmp beside it. The tests compare whole files and the folder's list of names, so
 * that a lost record, a touched bystander or a leftover copy shows. The rows of a table share
 * these files, so a row has to leave them fit for the next one.
 */
#include "store/ReferenceFileCopy.h"

#include "store/FileFaults.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

BibRecord Numbered(int n) {
    return {{"Authors", "Author " + std::to_string(n)}, {"Title", "Title " + std::to_string(n)}};
}

// Save As in a folder that is the working directory too, where the user keeps a save.tmp of
// their own.
class ReferenceFileCopyTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch.Path());
        WriteBib(source, {Numbered(1), Numbered(2), Numbered(3)});
        // The bare name lands in the scratch directory because the working directory was changed
        // first.
        WriteBib("save.tmp", {Numbered(7)});
        users = ReadBytes("save.tmp");
        ASSERT_TRUE(open.OpenExisting(source));
        sourceBytes = ReadBytes(source);
    }
    void TearDown() override {
        FileFaults::Clear();
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous;
    ScratchDirectory scratch;
    const std::string source = scratch.File("refs.bib");
    const std::string target = scratch.File("copy.bib");
    std::string users;
    std::string sourceBytes;
    // Hides the system's open inside the tests, which is why the pipe test below writes ::open.
    ReferenceFile open;
};

TEST_F(ReferenceFileCopyTest, TheCopyReplacesTheTargetAndNothingIsLeftBeside) {
    struct Case {
        const char* what;
        bool existing; // the target is a 0600 file of another record
        bool itself;   // the target is the open file
    };
    const Case cases[] = {
        {"a new name", false, false},
        {"an existing file", true, false},
        {"the open file's own name", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string chosen = c.itself ? source : target;
        // Clears what the row before saved, or copy.bib would turn up in the last row's list of
        // names. Removing a file that is not there is no error.
        std::filesystem::remove(target);
        if (c.existing) {
            WriteBib(target, {Numbered(9)});
            ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        }
        ReferenceFile saved = ReplaceWithCopy(open, chosen);
        // Compared before the append below, which makes the chosen file one record longer.
        EXPECT_EQ(ReadBytes(chosen), sourceBytes);
        EXPECT_EQ(ReadBytes(source), sourceBytes);
        EXPECT_EQ(ReadBytes("save.tmp"), users);
        EXPECT_EQ(scratch.Names(), c.itself ? (std::vector<std::string>{"refs.bib", "save.tmp"})
                                            : (std::vector<std::string>{"copy.bib", "refs.bib", "save.tmp"}));
        if (c.existing) {
            // The copy takes over the mode of the file it replaces; a file created anew would
            // bring its own.
            EXPECT_EQ(std::filesystem::status(target).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        // The returned file is the new one, open for writing.
        EXPECT_EQ(saved.Path(), chosen);
        saved.Append(MakeRecord(Numbered(4)));
        // Read by path: the fourth record must have gone into the file that now bears the chosen
        // name.
        EXPECT_EQ(ReadRecords(chosen).size(), 4u);
        if (c.itself) {
            // After the rename, open still holds the old file, which no longer has a name. It is
            // opened again, and the bytes are taken anew because the append made them four
            // records.
            ASSERT_TRUE(open.OpenExisting(source));
            sourceBytes = ReadBytes(source);
        }
    }
}

TEST_F(ReferenceFileCopyTest, AFailedCopyLeavesBothFilesAndNothingBeside) {
    struct Case {
        const char* what;
        FileOperation operation;
        int nth;
        bool itself;
    };
    // The source has three records written one by one, so the third write is the last: even a copy
    // that lacks just its end must not reach the target.
    const Case cases[] = {
        {"creating the copy", FileOperation::Create, 1, false},
        {"writing the second record", FileOperation::Write, 2, false},
        {"writing the last record", FileOperation::Write, 3, false},
        {"the rename", FileOperation::Rename, 1, false},
        {"writing, onto the open file", FileOperation::Write, 2, true},
        {"the rename, onto the open file", FileOperation::Rename, 1, true},
    };
    // Written once, before the loop: as a failed copy changes nothing, the rows can share it.
    WriteBib(target, {Numbered(9)});
    const std::string targetBytes = ReadBytes(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFaults::Fail(c.operation, c.nth, ENOSPC);
        EXPECT_THROW(ReplaceWithCopy(open, c.itself ? source : target), FileError);
        // Shows that the armed fault was met, and so that the error belongs to the step named.
        EXPECT_EQ(FileFaults::Pending(), 0u);
        FileFaults::Clear();
        EXPECT_EQ(ReadBytes(source), sourceBytes);
        EXPECT_EQ(ReadBytes(target), targetBytes);
        EXPECT_EQ(ReadBytes("save.tmp"), users);
        EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"copy.bib", "refs.bib", "save.tmp"}));
        // The open file is still the one to work on.
        EXPECT_EQ(open.Count(), 3);
    }
}

TEST_F(ReferenceFileCopyTest, ATargetThatIsNoRegularFileIsRefused) {
    const std::string pipe = scratch.File("pipe.bib");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A reader is there, so that records written into the pipe would not block but be seen.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_THROW(ReplaceWithCopy(open, pipe), FileError);
    char byte;
    // A read gives 0 when nobody has the pipe open for writing and -1 when it is open but empty; 1
    // would mean that part of a record went in.
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    // The pipe keeps its name, and no copy lies beside it.
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"pipe.bib", "refs.bib", "save.tmp"}));
}

} // namespace
