/*
 * Checks how output files are compared and replaced on a real file system. The first test covers
 * the path comparison that tells whether a chosen output is a file already in use. The others
 * write through ReplacementFile, whose text reaches the chosen path only at Commit, and make it
 * fail, die or go out of scope before that. Each then reads the old file back, and where litter
 * matters also lists the directory.
 */
#include "store/FileFaults.h"
#include "store/OutputCheck.h"
#include "store/ReplacementFile.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class OutputFilesTest : public testing::Test {
protected:
    // Faults are set through static calls and outlive a test, so they are cleared even when an
    // assertion ends it early.
    void TearDown() override { FileFaults::Clear(); }

    // Must stay before old, whose initialiser calls it; members are initialised in order of
    // declaration.
    ScratchDirectory scratch;
    std::string old = scratch.File("list.txt");
};

TEST_F(OutputFilesTest, SameFileMeansTheSameFileOnDiskOrTheSamePathNotYetMade) {
    WriteBytes(scratch.File("refs.bib"), "x");
    WriteBytes(scratch.File("other.bib"), "x");
    ASSERT_EQ(::mkdir(scratch.File("sub").c_str(), 0700), 0);
    ASSERT_EQ(::link(scratch.File("refs.bib").c_str(), scratch.File("hard.bib").c_str()), 0);
    // The relative target is resolved from the link's own directory, so it leads to refs.bib in
    // the scratch directory.
    ASSERT_EQ(::symlink("refs.bib", scratch.File("soft.bib").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // refs.bib and other.bib hold the same byte, so their row shows that contents don't count.
    // new.bib doesn't exist, which leaves only its path to compare, and two empty names are not
    // the same file.
    const Case cases[] = {
        {scratch.File("refs.bib"), scratch.File("refs.bib"), true},
        {scratch.File("refs.bib"), scratch.File("sub/../refs.bib"), true},
        {scratch.File("refs.bib"), scratch.File("hard.bib"), true},
        {scratch.File("soft.bib"), scratch.File("refs.bib"), true},
        {scratch.File("refs.bib"), scratch.File("other.bib"), false},
        {scratch.File("new.bib"), scratch.File("sub/../new.bib"), true},
        {scratch.File("new.bib"), scratch.File("refs.bib"), false},
        {scratch.File("new.bib"), scratch.File("newer.bib"), false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(SameFile(c.a, c.b), c.same);
    }
    const std::vector<std::string> inUse = {"", scratch.File("other.bib"), scratch.File("refs.bib")};
    // The answer is the entry as the list spells it, refs.bib, not the soft.bib that was asked
    // about.
    EXPECT_EQ(FileInUseAs(scratch.File("soft.bib"), inUse), scratch.File("refs.bib"));
    EXPECT_EQ(FileInUseAs(scratch.File("new.bib"), inUse), std::nullopt);
}

TEST_F(OutputFilesTest, TheNewFileTakesTheOldOnesPlaceWholeAndWithItsMode) {
    WriteBytes(old, "old list\r\n");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    {
        ReplacementFile file(old);
        file.Write("1. First\r\n");
        EXPECT_EQ(ReadBytes(old), "old list\r\n"); // nothing shows before the commit
        file.Write("2. Second\r\n");
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(old), "1. First\r\n2. Second\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(old.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, here 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"list.txt"});
}

// A full disk, a failing close, flush or rename, or a command that gives up: the old file stays as it
// was and nothing is left beside it.
TEST_F(OutputFilesTest, AFailureAnywhereLeavesTheOldFileAndNoLitter) {
    // A null arm marks the row that sets no fault and never commits. The report is the start of
    // the expected message, which goes on with the chosen path and a colon.
    struct Case {
        const char* name;
        void (*arm)();
        std::string report;
    };
    const Case cases[] = {
        {"create", [] { FileFaults::Fail(FileOperation::Create, 1, EACCES); }, "Create failed on "},
        {"full disk", [] { FileFaults::ShortWrite(2, 3, ENOSPC); }, "Write failed on "},
        {"close", [] { FileFaults::Fail(FileOperation::Close, 1, EIO); }, "Close failed on "},
        {"flush to disk", [] { FileFaults::Fail(FileOperation::Sync, 1, EIO); }, "Sync failed on "},
        {"rename", [] { FileFaults::Fail(FileOperation::Rename, 1, EXDEV); }, "Rename failed on "},
        {"no commit", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(old, "old list\r\n");
        // Armed after the old file is written, so that the fault meets the replacement and not the
        // setup.
        if (c.arm) {
            c.arm();
        }
        try {
            // Declared inside the try block so that its destructor has run, by unwinding or at the
            // end of the scope, before the directory is listed.
            ReplacementFile file(old);
            file.Write("1. First\r\n");
            file.Write("2. Second\r\n");
            if (c.arm) {
                file.Commit();
                ADD_FAILURE() << "no failure";
            }
        } catch (const FileError& error) {
            // The report names the file the user chose, not the one beside it.
            EXPECT_EQ(std::string(error.what()).rfind(c.report + old + ": ", 0), 0u) << error.what();
        }
        FileFaults::Clear();
        EXPECT_EQ(ReadBytes(old), "old list\r\n");
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{"list.txt"});
    }
}

TEST_F(OutputFilesTest, AKillPartWayLeavesTheOldFile) {
    WriteBytes(old, "old list\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The fault is set in the child alone, since fork gives it its own memory. Should the kill not
    // happen, _exit ends the child without running the test framework's exit code a second time.
    if (child == 0) {
        FileFaults::Kill(FileOperation::Write, 2, 4);
        ReplacementFile file(old);
        file.Write("1. First\r\n");
        file.Write("2. Second\r\n");
        file.Commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Proves the child died by a signal; reaching _exit(0) would fail here. The directory isn't
    // listed, because a killed process runs no destructors to tidy up.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(old), "old list\r\n");
}

TEST_F(OutputFilesTest, ALinkStaysALinkAndAPipeIsWrittenDirectly) {
    WriteBytes(old, "old list\r\n");
    ASSERT_EQ(::symlink("list.txt", scratch.File("link.txt").c_str()), 0);
    ReplacementFile linked(scratch.File("link.txt"));
    linked.Write("new list\r\n");
    linked.Commit();
    // Commit must replace the file the link leads to; renaming over the link itself would leave a
    // plain file here and the old text in list.txt.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("link.txt")));
    EXPECT_EQ(ReadBytes(old), "new list\r\n");

    ReplacementFile device("/dev/null");
    device.Write("gone");
    device.Commit();
    // Size counts what was written, 4 bytes for "gone", although the device keeps nothing.
    EXPECT_EQ(device.Size(), 4u);
}

} // namespace
