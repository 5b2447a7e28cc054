/*
 * Arms faults in file operations and checks what ReferenceFile and RenameFile make of them: the
 * error thrown, the state of the file object and the bytes left on disk. Faults are set by static
 * calls on FileFaults, not on one file, so a test prepares its file first, then arms a fault and
 * acts, and the fixture clears whatever was not used. The number in a fault picks the n-th
 * operation of that kind after arming. Contents on disk are read back by path, not through the
 * object under test.
 */
#include "store/FileFaults.h"
#include "store/ReferenceFile.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Two records of 4442 bytes each make 8884 bytes, the starting length in the table of cases.
const std::vector<BibRecord> TwoRecords = {
    {{"Authors", "Smith J"}, {"Title", "Heart"}},
    {{"Authors", "Jones K"}, {"Title", "Lungs"}},
};
const BibRecord NewRecord = {
    {"Authors", "Brown L"}, {"Title", "Liver"}, {"Abstract", std::string(2000, 'a')}};

// A failed assertion in SetUp keeps the test body from running without an open file.
class FileFaultTest : public testing::Test {
protected:
    void SetUp() override {
        WriteBib(path, TwoRecords);
        ASSERT_TRUE(file.OpenExisting(path));
    }
    // A fault that did not fire would otherwise stay armed for the next test.
    void TearDown() override { FileFaults::Clear(); }

    // Declared first because path is built from it; it is also destroyed last, after the file
    // object.
    ScratchDirectory scratch;
    std::string path = scratch.File("refs.bib");
    ReferenceFile file;
};

// Each fault ends the operation with one message naming it and the file. A write that fails is taken
// back: the file keeps its records and its length, and the error says so.
TEST_F(FileFaultTest, EveryFaultIsAFileErrorThatLeavesTheRecordsAsTheyWere) {
    struct Case {
        std::string name;
        std::function<void()> arm;
        std::function<void(ReferenceFile&)> act;
        FileOperation operation;
        int errorCode;
        std::size_t sizeAfter; // of the file on disk
        // False does not mean that bytes changed: reading, counting and closing expect it too,
        // though the size stays 8884.
        bool unchanged;        // what the error says
    };
    // The lambdas below capture this by reference, so it has to outlive the table.
    const ReferenceRecord record = MakeRecord(NewRecord);
    // Fail stops the n-th operation outright; ShortWrite lets the given number of bytes reach the
    // disk, then fails with ENOSPC unless another code is given.
    const Case cases[] = {
        {"append on a full disk", [] { FileFaults::Fail(FileOperation::Write, 1, ENOSPC); },
         [&](ReferenceFile& f) { f.Append(record); }, FileOperation::Write, ENOSPC, 2 * 4442, true},
        {"append cut short", [] { FileFaults::ShortWrite(1, 1000); },
         [&](ReferenceFile& f) { f.Append(record); }, FileOperation::Write, ENOSPC, 2 * 4442, true},
        {"replace cut short", [] { FileFaults::ShortWrite(1, 10, EIO); },
         [&](ReferenceFile& f) { f.ReplaceRecord(1, record); }, FileOperation::Write, EIO, 2 * 4442, true},
        {"run over the end cut short", [] { FileFaults::ShortWrite(1, 4442 + 100); },
         [&](ReferenceFile& f) {
             // Writing starts at byte 4442 and stops 4542 bytes later, at 8984: record 1 is
             // overwritten and 100 bytes lie past the old end. Taking this back needs the old
             // bytes of record 1 as well as a cut to 8884.
             f.Seek(1);
             f.WriteRecords(std::vector<ReferenceRecord>(3, record));
         },
         FileOperation::Write, ENOSPC, 2 * 4442, true},
        {"second append fails", [] { FileFaults::Fail(FileOperation::Write, 2, EDQUOT); },
         [&](ReferenceFile& f) {
             // This append uses up write 1 and stays, giving 13326 bytes. The second one's error
             // speaks for that call alone, so it still reports the file unchanged.
             f.Append(record);
             f.Append(record);
         },
         FileOperation::Write, EDQUOT, 3 * 4442, true},
        // The cut cannot be undone: the error does not claim that the file is as it was.
        {"append cut short, then the cut fails",
         [] {
             // 1000 bytes land behind the records and cutting them off hits the second fault, so
             // 9884 remain. The error still carries the write's ENOSPC, not the EIO of the failed
             // cut.
             FileFaults::ShortWrite(1, 1000);
             FileFaults::Fail(FileOperation::Truncate, 1, EIO);
         },
         [&](ReferenceFile& f) { f.Append(record); }, FileOperation::Write, ENOSPC, 2 * 4442 + 1000, false},
        {"truncate", [] { FileFaults::Fail(FileOperation::Truncate, 1, EIO); },
         [](ReferenceFile& f) {
             f.Seek(1);
             f.Truncate();
         },
         FileOperation::Truncate, EIO, 2 * 4442, false},
        {"read", [] { FileFaults::Fail(FileOperation::Read, 1, EIO); },
         [](ReferenceFile& f) { f.ReadRecord(1); }, FileOperation::Read, EIO, 2 * 4442, false},
        {"read of a run", [] { FileFaults::Fail(FileOperation::Read, 1, EIO); },
         [](ReferenceFile& f) {
             std::vector<ReferenceRecord> run(2);
             f.ReadRecords(0, run);
         },
         FileOperation::Read, EIO, 2 * 4442, false},
        {"count", [] { FileFaults::Fail(FileOperation::Size, 1, EOVERFLOW); },
         [](ReferenceFile& f) { f.Count(); }, FileOperation::Size, EOVERFLOW, 2 * 4442, false},
        {"close", [] { FileFaults::Fail(FileOperation::Close, 1, EIO); }, [](ReferenceFile& f) { f.Close(); },
         FileOperation::Close, EIO, 2 * 4442, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBib(path, TwoRecords);
        ASSERT_TRUE(file.OpenExisting(path));
        // Armed after the file is written and opened, so that counting starts with the operation
        // under test.
        c.arm();
        try {
            c.act(file);
            // Unlike FAIL, this does not return, so the clean-up and the remaining cases still
            // run.
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Operation(), c.operation);
            EXPECT_EQ(error.Path(), path);
            EXPECT_EQ(error.ErrorCode(), c.errorCode);
            EXPECT_EQ(std::string(error.what()), std::string(FileOperationName(c.operation)) + " failed on " +
                                                     path + ": " + std::strerror(c.errorCode));
            EXPECT_EQ(error.LeftFileUnchanged(), c.unchanged);
        }
        // Cleared before Close, which could otherwise meet a leftover fault and throw outside the
        // try.
        FileFaults::Clear();
        file.Close();
        EXPECT_EQ(ReadBytes(path).size(), c.sizeAfter);
        std::vector<BibRecord> records = ReadBib(path);
        // The second-append case is the one that leaves three records. The 1000 stray bytes after
        // a failed cut must not be read as a record.
        if (records.size() == 3) {
            EXPECT_EQ(records.back(), NewRecord); // the append before the failed one
            records.pop_back();
        }
        EXPECT_EQ(records, TwoRecords);
    }
}

// A partial record at the end (left by a kill) is written over by the next append; when that append
// fails, the file gets its old length back.
TEST_F(FileFaultTest, AFailedAppendAfterAPartialRecordKeepsTheFilesLength) {
    file.Close();
    WriteBytes(path, ReadBytes(path) + std::string(1000, 'x'));
    ASSERT_TRUE(file.OpenExisting(path));
    // The 4000 bytes start at 8884, over the stray ones, and reach 12884. The length to restore is
    // 9884, partial record included.
    FileFaults::ShortWrite(1, 4000);
    EXPECT_THROW(file.Append(MakeRecord(NewRecord)), FileError);
    EXPECT_EQ(file.Position(), 2); // the failed write did not advance
    EXPECT_EQ(file.Count(), 2);
    EXPECT_EQ(ReadBytes(path).size(), 2 * 4442u + 1000);
    EXPECT_EQ(file.Append(MakeRecord(NewRecord)), 2);
    file.Close();
    EXPECT_EQ(ReadBytes(path).size(), 3 * 4442u);
    EXPECT_EQ(ReadBib(path), (std::vector<BibRecord>{TwoRecords[0], TwoRecords[1], NewRecord}));
}

// Spells the text out instead of building it with strerror as the table does, so it relies on the
// platform's wording for ENOSPC. Catching the base class shows that callers need not know
// FileError.
TEST_F(FileFaultTest, MessageReadsAsOneSentence) {
    FileFaults::Fail(FileOperation::Write, 1, ENOSPC);
    try {
        file.Append(MakeRecord(NewRecord));
        FAIL() << "no FileError";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), ("Write failed on " + path + ": No space left on device").c_str());
    }
}

TEST_F(FileFaultTest, FailedCloseStillClosesTheFile) {
    FileFaults::Fail(FileOperation::Close, 1, EIO);
    EXPECT_THROW(file.Close(), FileError);
    EXPECT_FALSE(file.IsOpen());
    file.Close(); // nothing left to fail
}

TEST_F(FileFaultTest, FailedCreateLeavesAnExistingFileAlone) {
    file.Close();
    // The fault has to strike before the old contents are dropped, or the records could not be
    // read back below.
    FileFaults::Fail(FileOperation::Create, 1, EACCES);
    try {
        file.Create(path);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), ("Create failed on " + path + ": Permission denied").c_str());
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBib(path), TwoRecords);
}

TEST_F(FileFaultTest, FailedOpenIsReportedNotThrown) {
    file.Close();
    FileFaults::Fail(FileOperation::Open, 1, EMFILE);
    EXPECT_FALSE(file.OpenExisting(path));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.OpenExisting(path)); // the fault was used up
}

TEST_F(FileFaultTest, RenameFailsOrMovesTheFile) {
    file.Close();
    const std::string target = scratch.File("moved.bib");
    // The message names the source path, not the target.
    FileFaults::Fail(FileOperation::Rename, 1, EROFS);
    try {
        RenameFile(path, target);
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), ("Rename failed on " + path + ": Read-only file system").c_str());
    }
    EXPECT_EQ(ReadBib(path), TwoRecords);

    RenameFile(path, target);
    EXPECT_EQ(ReadBib(target), TwoRecords);
    // Carries the caught error out of the try. If nothing is thrown, the stand-by error has
    // operation Open, so the check for Rename fails. The source has already moved, so ENOENT here
    // comes from the system, not from an armed fault.
    const FileError missing = [&] {
        try {
            RenameFile(path, target);
        } catch (const FileError& error) {
            return error;
        }
        return FileError(FileOperation::Open, "", 0, "none");
    }();
    EXPECT_EQ(missing.Operation(), FileOperation::Rename);
    EXPECT_EQ(missing.ErrorCode(), ENOENT);
}

} // namespace
