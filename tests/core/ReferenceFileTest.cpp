/*
 * Exercises ReferenceFile, a file of 4442-byte records with a current position, on real files in a
 * scratch directory. Read and Write work at the position and move it on, Append goes after the
 * last whole record, and Truncate cuts at the position. OpenExisting reports failure by returning
 * false, while the other operations throw a FileError, which the tests catch with CatchFileError
 * and look into. Trouble is made with odd files, with changes behind the open object's back and
 * with FileFaults, and what matters each time is that the bytes, the count and the position stay
 * right.
 */
#include "store/ReferenceFile.h"

#include "store/FileFaults.h"
#include "store/FileLock.h"

#include "support/BibFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted from 0 in the tests below. The Editor of record 1 is a single blank, which must come
// back as a blank and not as an empty field.
const std::vector<BibRecord> ThreeRecords = {
    {{"Authors", "Smith J"}, {"Title", "Heart"}, {"Year", "1987"}},
    {{"Authors", "Jones K"}, {"Title", "Lungs"}, {"Editor", " "}},
    {{"Authors", "Brown L"}, {"Title", "Liver"}, {"Keywords", "MH:Liver;Bile"}},
};

// The message names the operation and the file; the reason is checked separately.
void ExpectFileError(const FileError& error, FileOperation operation, const std::string& path) {
    EXPECT_EQ(error.Operation(), operation);
    EXPECT_EQ(error.Path(), path);
    const std::string prefix = std::string(FileOperationName(operation)) + " failed on " + path + ": ";
    // substr does not throw on a message shorter than the prefix; the comparison then fails and
    // prints the message.
    EXPECT_EQ(std::string(error.what()).substr(0, prefix.size()), prefix) << error.what();
}

// Runs the action and hands back the FileError it throws, so that a test can look at its code,
// path and text. An exception of another type passes through to the test.
template <typename Action> FileError CatchFileError(Action action) {
    try {
        action();
    } catch (const FileError& error) {
        return error;
    }
    // Marks the test as failed but does not end it, so something must still be returned; an Open
    // error with code 0 lets the caller's own checks run on.
    ADD_FAILURE() << "no FileError was thrown";
    return FileError(FileOperation::Open, "", 0, "none");
}

class ReferenceFileTest : public testing::Test {
protected:
    void TearDown() override { FileFaults::Clear(); }

    // Declared first, so that path can use it and file is destroyed before the directory is.
    ScratchDirectory scratch;
    std::string path = scratch.File("refs.bib");
    ReferenceFile file;
};

TEST_F(ReferenceFileTest, CountsWholeRecordsOnly) {
    struct Case {
        std::size_t bytes;
        std::int32_t count;
    };
    // The count is the size divided by 4442, rounded down: 8883 bytes are one short of two records
    // and count as 1, 8884 count as 2, and 100 bytes more change nothing.
    const Case cases[] = {{0, 0}, {1, 0}, {4441, 0}, {4442, 1}, {8883, 1}, {8884, 2}, {8884 + 100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        WriteBytes(path, std::string(c.bytes, 'z'));
        ASSERT_TRUE(file.OpenExisting(path));
        EXPECT_EQ(file.Count(), c.count);
        file.Close();
    }
}

TEST_F(ReferenceFileTest, RecordsLieBackToBack) {
    file.Create(path);
    for (const BibRecord& fields : ThreeRecords)
        file.Append(MakeRecord(fields));
    file.Close();
    const std::string bytes = ReadBytes(path);
    // There is no header and nothing between the records, so record n starts at byte n * 4442.
    ASSERT_EQ(bytes.size(), 3 * 4442u);
    // The length is given because the text contains a NUL, at which the string would otherwise
    // end: seven letters and the NUL make 8.
    EXPECT_EQ(bytes.substr(0, 8), std::string("Smith J\0", 8));
    EXPECT_EQ(bytes.substr(4442, 8), std::string("Jones K\0", 8));
    EXPECT_EQ(bytes.substr(4442 + 1186, 2), std::string(" \0", 2));               // record 1's Editor
    // Record 1's Keywords start at 8684, which is 4242 bytes into that record. One record further
    // on, at 13126, are those of record 2.
    EXPECT_EQ(bytes.substr(8684 + 4442, 14), std::string("MH:Liver;Bile\0", 14)); // record 2's Keywords
    EXPECT_EQ(ReadBib(path), ThreeRecords);
}

TEST_F(ReferenceFileTest, KeywordsOfRecordOneStartAtByte8684) {
    WriteBib(path, {{{"Keywords", "MH:first"}}, {{"Keywords", "MH:second"}}});
    // If a field before Keywords changed its size, this offset would move and existing files would
    // be misread.
    EXPECT_EQ(ReadBytes(path).substr(8684, 10), std::string("MH:second\0", 10));
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(FieldText(file.ReadRecord(1).Keywords), "MH:second");
}

TEST_F(ReferenceFileTest, ReadsAndWritesAtThePosition) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Path(), path);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(FieldText(file.Read().Title), "Heart");
    EXPECT_EQ(file.Position(), 1);
    EXPECT_EQ(FieldText(file.Read().Title), "Lungs");
    // Two reads have moved the position to 2. Writing there overwrites, so the count stays 3 while
    // the position goes on to 3.
    file.Write(MakeRecord({{"Title", "Kidney"}})); // replaces record 2
    EXPECT_EQ(file.Position(), 3);
    EXPECT_EQ(file.Count(), 3);
    file.Write(MakeRecord({{"Title", "Spleen"}})); // at the end: appends
    EXPECT_EQ(file.Position(), 4);
    EXPECT_EQ(file.Count(), 4);

    file.Seek(0);
    EXPECT_EQ(FieldText(file.Read().Title), "Heart");
    // Goes by the index given and not by the position, which ends up just behind the replaced
    // record.
    file.ReplaceRecord(1, MakeRecord({{"Title", "Bone"}}));
    EXPECT_EQ(file.Position(), 2);
    // Appends at the end although the position is 2, and returns the index of the new record: 4
    // for the fifth.
    EXPECT_EQ(file.Append(MakeRecord({{"Title", "Skin"}})), 4);
    EXPECT_EQ(file.Position(), 5);
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    const std::vector<BibRecord> expected = {ThreeRecords[0],
                                             {{"Title", "Bone"}},
                                             {{"Title", "Kidney"}},
                                             {{"Title", "Spleen"}},
                                             {{"Title", "Skin"}}};
    EXPECT_EQ(ReadBib(path), expected);
}

TEST_F(ReferenceFileTest, ReplacingARecordRewritesAllOfIt) {
    // Long text in two fields, so that a shorter record written over only part of it would leave
    // remains behind.
    WriteBib(path, {{{"Title", std::string(500, 't')}, {"Abstract", "long ago"}}});
    ASSERT_TRUE(file.OpenExisting(path));
    file.ReplaceRecord(0, MakeRecord({{"Title", "Short"}}));
    // Whole records are compared, because remains after a short title's NUL would not show in its
    // text.
    EXPECT_EQ(file.ReadRecord(0), MakeRecord({{"Title", "Short"}}));
}

TEST_F(ReferenceFileTest, TruncateDropsFromThePosition) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    file.Seek(1);
    // The position becomes the new count: at 1, record 0 stays and records 1 and 2 go.
    file.Truncate();
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Position(), 1);
    file.Seek(0);
    file.Truncate();
    EXPECT_EQ(file.Count(), 0);
    file.Close();
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(ReferenceFileTest, TruncateAtTheEndDropsAPartialTail) {
    WriteBytes(path, std::string(4442 + 7, '\0'));
    ASSERT_TRUE(file.OpenExisting(path));
    // The count is 1, so the position stands at byte 4442 and the cut there takes off the seven
    // bytes of the tail.
    file.Seek(file.Count());
    file.Truncate();
    EXPECT_EQ(ReadBytes(path).size(), 4442u);
}

TEST_F(ReferenceFileTest, AppendOverAPartialTailKeepsRecordsInPlace) {
    std::string bytes;
    WriteBib(path, {ThreeRecords[0], ThreeRecords[1]});
    WriteBytes(path, ReadBytes(path) + std::string(100, '#'));
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Count(), 2);
    // The new record starts at byte 8884, over the tail. At the file's real end, 8984, it would
    // lie 100 bytes out of step and be read as garbage.
    EXPECT_EQ(file.Append(MakeRecord(ThreeRecords[2])), 2);
    file.Close();
    EXPECT_EQ(ReadBytes(path).size(), 3 * 4442u);
    EXPECT_EQ(ReadBib(path), ThreeRecords);
}

TEST_F(ReferenceFileTest, CreateEmptiesAnExistingFile) {
    WriteBib(path, ThreeRecords);
    // An existing file is emptied on creation and the position set to 0, so nothing of the three
    // old records shows in the result.
    file.Create(path);
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(file.Position(), 0);
    file.Append(MakeRecord(ThreeRecords[2]));
    file.Close();
    EXPECT_EQ(ReadBib(path), std::vector<BibRecord>{ThreeRecords[2]});
}

TEST_F(ReferenceFileTest, OpeningFailsQuietly) {
    const std::string fifo = scratch.File("pipe.bib");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string readOnly = scratch.File("locked.bib");
    WriteBib(readOnly, ThreeRecords);
    ::chmod(readOnly.c_str(), 0400);

    EXPECT_FALSE(file.OpenExisting(scratch.File("missing.bib")));
    EXPECT_FALSE(file.OpenExisting(scratch.Path())); // a directory
    EXPECT_FALSE(file.OpenExisting(fifo));           // and without blocking
    EXPECT_FALSE(file.OpenExisting(""));
    // Read-only by its mode, also for root, who could write it anyway.
    EXPECT_FALSE(file.OpenExisting(readOnly));
    // No error is thrown here, so errno has to carry the reason past the return.
    EXPECT_EQ(errno, EACCES);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here: an open
    // that blocked would hang the test.
    for (const FileAccess access : {FileAccess::ReadOnly, FileAccess::AsAllowed}) {
        EXPECT_FALSE(file.OpenExisting(fifo, access));
        EXPECT_FALSE(file.OpenExisting(scratch.Path(), access));
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Path(), "");

    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_FALSE(file.OpenExisting(scratch.File("missing.bib"))); // the old file is closed first
    EXPECT_FALSE(file.IsOpen());
}

// A file its owner made read-only opens for reading where reading is all that is asked, or where
// the caller takes what it can get; every write is then refused and changes nothing. The mode
// decides, so this holds for root too.
TEST_F(ReferenceFileTest, ReadOnlyFilesOpenForReadingOnly) {
    WriteBib(path, ThreeRecords);
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(path));
    const std::string before = ReadBytes(path);
    for (const FileAccess access : {FileAccess::ReadOnly, FileAccess::AsAllowed}) {
        ASSERT_TRUE(file.OpenExisting(path, access));
        EXPECT_TRUE(file.IsReadOnly());
        EXPECT_EQ(file.Count(), 3);
        EXPECT_EQ(Fields(file.ReadRecord(2)), ThreeRecords[2]);
        // Each of these, the write lock included, must be refused with EACCES and the same reason.
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { file.Append(MakeRecord(ThreeRecords[0])); },
                 [&] { file.ReplaceRecord(0, MakeRecord(ThreeRecords[1])); },
                 [&] { file.WriteRecords(std::vector<ReferenceRecord>(2)); },
                 [&] {
                     // Moving the position is no write; the refusal expected here is that of
                     // Truncate.
                     file.Seek(1);
                     file.Truncate();
                 },
                 [&] { const FileLock lock = file.LockForWriting(); },
             }) {
            const FileError error = CatchFileError(write);
            EXPECT_EQ(error.ErrorCode(), EACCES);
            EXPECT_NE(std::string(error.what()).find("the file is read-only"), std::string::npos)
                << error.what();
        }
        file.Close();
    }
    // Both must refuse before they empty anything, which the comparison of the bytes below
    // confirms, and must leave no file open.
    for (const auto& create :
         std::vector<std::function<void()>>{[&] { file.Create(path); }, [&] { file.OpenOrCreate(path); }}) {
        const FileError error = CatchFileError(create);
        EXPECT_NE(std::string(error.what()).find("the file is read-only"), std::string::npos) << error.what();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadBytes(path), before);

    // A writable file opened for reading is read-only all the same.
    ::chmod(path.c_str(), 0644);
    EXPECT_FALSE(IsReadOnlyFile(path));
    // A file that does not exist does not count as read-only.
    EXPECT_FALSE(IsReadOnlyFile(scratch.File("missing.bib")));
    ASSERT_TRUE(file.OpenExisting(path, FileAccess::ReadOnly));
    EXPECT_TRUE(file.IsReadOnly());
    // With AsAllowed writing comes first and reading is the fallback, so a file of mode 0644 is
    // opened for writing. The object may still hold a file: opening closes that one.
    ASSERT_TRUE(file.OpenExisting(path, FileAccess::AsAllowed));
    EXPECT_FALSE(file.IsReadOnly());
    file.Append(MakeRecord(ThreeRecords[0]));
    EXPECT_EQ(file.Count(), 4);
}

// Where the system refuses to open the file for writing (another user's file, a read-only mount),
// the caller that takes what it can get reads it.
TEST_F(ReferenceFileTest, AFileTheSystemWillNotWriteOpensForReading) {
    WriteBib(path, ThreeRecords);
    for (const int refusal : {EACCES, EROFS}) {
        // The file's mode allows writing, so the refusal comes from the faked system call and not
        // from a look at the mode.
        FileFaults::Fail(FileOperation::Open, 1, refusal);
        EXPECT_FALSE(file.OpenExisting(path));
        EXPECT_EQ(errno, refusal);
        // The opening above has used up its fault, so another is armed. It strikes the attempt to
        // write, and the second attempt, for reading, goes through.
        FileFaults::Fail(FileOperation::Open, 1, refusal);
        ASSERT_TRUE(file.OpenExisting(path, FileAccess::AsAllowed));
        EXPECT_TRUE(file.IsReadOnly());
        EXPECT_EQ(file.Count(), 3);
        EXPECT_THROW(file.Append(MakeRecord(ThreeRecords[0])), FileError);
    }
    // Other failures stay failures.
    FileFaults::Fail(FileOperation::Open, 1, EMFILE);
    // Having too many files open says nothing about permission, so there is no second attempt for
    // reading.
    EXPECT_FALSE(file.OpenExisting(path, FileAccess::AsAllowed));
    EXPECT_EQ(ReadBib(path), ThreeRecords);
}

TEST_F(ReferenceFileTest, FullPathsOfAnyLengthAreKept) {
    // Far beyond the 80 bytes of the old name buffers, and with characters they never met.
    std::string directory = scratch.Path();
    // A folder adds 48 bytes, as the ü takes two in UTF-8. Six make 288, which with "/refs.bib"
    // and the scratch path passes 300. They are made one at a time because mkdir does not create
    // parents.
    for (int i = 0; i < 6; ++i) {
        directory += "/Literatur über Herzchirurgie, Band " + std::to_string(i) + " (Entwurf)";
        ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    }
    const std::string longPath = directory + "/refs.bib";
    ASSERT_GT(longPath.size(), 300u);
    file.Create(longPath);
    EXPECT_EQ(file.Path(), longPath);
    file.Append(MakeRecord(ThreeRecords[0]));
    file.Close();
    EXPECT_EQ(ReadBib(longPath), std::vector<BibRecord>{ThreeRecords[0]});
    // Create makes a file but not the folder it is to lie in, and the error gives the long path
    // uncut.
    const FileError error = CatchFileError([&] { file.Create(directory + "/no such folder/refs.bib"); });
    ExpectFileError(error, FileOperation::Create, directory + "/no such folder/refs.bib");
}

TEST_F(ReferenceFileTest, PositionsOutsideTheFileAreFileErrors) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));

    // In a file of three records 3 is still a place, the end, where a write appends; 4 is the
    // first one refused.
    for (const std::int32_t index : {-1, 4, 32767}) {
        SCOPED_TRACE(index);
        const FileError error = CatchFileError([&] { file.Seek(index); });
        ExpectFileError(error, FileOperation::Seek, path);
        EXPECT_EQ(error.ErrorCode(), EINVAL);
    }
    EXPECT_EQ(file.Position(), 0); // a refused seek leaves the position

    file.Seek(3);
    // The end can be stood on but holds no record to read. The failed read leaves the position
    // where it was.
    const FileError pastEnd = CatchFileError([&] { file.Read(); });
    EXPECT_STREQ(pastEnd.what(), ("Read failed on " + path + ": no record 3 in a file of 3 records").c_str());
    EXPECT_EQ(file.Position(), 3);
    // 5 lies beyond the end, so it is the seek that fails. An index equal to the count passes the
    // seek and fails in the read, as the next test shows.
    ExpectFileError(CatchFileError([&] { file.ReadRecord(5); }), FileOperation::Seek, path);
}

// An empty file has no record 0: whoever shows a record asks Count first.
TEST_F(ReferenceFileTest, ReadingAnEmptyFileIsAFileError) {
    // 4441 bytes, one short of a record, are as empty as no bytes at all.
    for (const std::size_t bytes : {0, 4441}) {
        SCOPED_TRACE(bytes);
        WriteBytes(path, std::string(bytes, 'z'));
        ASSERT_TRUE(file.OpenExisting(path));
        ExpectFileError(CatchFileError([&] { file.ReadRecord(0); }), FileOperation::Read, path);
        file.Close();
    }
}

TEST_F(ReferenceFileTest, OperationsWithoutAnOpenFileAreFileErrors) {
    const ReferenceRecord record;
    // The fixture's file has not been opened in this test. The error still tells which operation
    // was asked for.
    EXPECT_EQ(CatchFileError([&] { file.Seek(0); }).Operation(), FileOperation::Seek);
    EXPECT_EQ(CatchFileError([&] { file.Read(); }).Operation(), FileOperation::Read);
    EXPECT_EQ(CatchFileError([&] { file.Write(record); }).Operation(), FileOperation::Write);
    EXPECT_EQ(CatchFileError([&] { file.Truncate(); }).Operation(), FileOperation::Truncate);
    // Without a file there is no path, so the message lacks the "on" part. ExpectFileError looks
    // for that part and would not fit here.
    EXPECT_STREQ(CatchFileError([&] { file.Read(); }).what(), "Read failed: no file is open");
    EXPECT_EQ(CatchFileError([&] { file.Read(); }).ErrorCode(), EBADF);
    file.Close(); // closing nothing is harmless
}

TEST_F(ReferenceFileTest, AppendStopsAtMaxRecords) {
    // A sparse file of exactly MaxRecords records costs no disk space.
    WriteBytes(path, "");
    // The cast stands before the multiplication, so that the product is formed in off_t and cannot
    // overflow an int.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxRecords) * 4442), 0);
    ASSERT_TRUE(file.OpenExisting(path));
    EXPECT_EQ(file.Count(), MaxRecords);
    file.ReplaceRecord(MaxRecords - 1, MakeRecord(ThreeRecords[0])); // replacing the last one is fine
    const FileError error = CatchFileError([&] { file.Append(MakeRecord(ThreeRecords[1])); });
    EXPECT_STREQ(error.what(), ("Write failed on " + path + ": File too large").c_str());
    EXPECT_EQ(error.ErrorCode(), EFBIG);
    // The refused append has neither lengthened the file nor touched its last record.
    EXPECT_EQ(file.Count(), MaxRecords);
    EXPECT_EQ(FieldText(file.ReadRecord(MaxRecords - 1).Title), "Heart");
}

TEST_F(ReferenceFileTest, FileShrunkByAnotherProgramIsAFileError) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    // A place inside the file, at a certain record, and so not one that follows the end when the
    // file changes.
    file.Seek(2);
    ASSERT_EQ(::truncate(path.c_str(), 4442), 0);
    // Writing record 2 of a file of one would leave a hole of zero records.
    ExpectFileError(CatchFileError([&] { file.Write(MakeRecord(ThreeRecords[0])); }), FileOperation::Write,
                    path);
    // Cutting at record 2 would lengthen a file of one record, filling it with zeros up to there.
    ExpectFileError(CatchFileError([&] { file.Truncate(); }), FileOperation::Truncate, path);
    EXPECT_EQ(ReadBytes(path).size(), 4442u);
}

TEST_F(ReferenceFileTest, APositionAtTheEndFollowsTheEnd) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    // The end of a file of three. Such a position means "after the last record" and not "at record
    // 3".
    file.Seek(3);
    // Another program deletes two records: the append goes after the one left, leaving no hole.
    ASSERT_EQ(::truncate(path.c_str(), 4442), 0);
    file.Write(MakeRecord(ThreeRecords[2]));
    // One record was left, so the write went to index 1 and the position behind it is 2.
    EXPECT_EQ(file.Position(), 2);
    // It appends two: the next write goes after them, not over them.
    WriteBib(path, {ThreeRecords[0], ThreeRecords[2], ThreeRecords[1], ThreeRecords[1]});
    file.WriteRecords(std::vector<ReferenceRecord>{MakeRecord(ThreeRecords[0])});
    // That 2 was the end again, so it follows the file to its four records: the run goes to index
    // 4 and leaves the position at 5.
    EXPECT_EQ(file.Position(), 5);
    EXPECT_EQ(ReadBib(path), (std::vector<BibRecord>{ThreeRecords[0], ThreeRecords[2], ThreeRecords[1],
                                                     ThreeRecords[1], ThreeRecords[0]}));
}

// Two objects stand for two running instances: what one writes, the other reads at once.
TEST_F(ReferenceFileTest, RecordIsOnDiskWhenWriteReturns) {
    file.Create(path);
    ReferenceFile other;
    // Opened while the file is still empty, so the record seen below cannot have been read on
    // opening.
    ASSERT_TRUE(other.OpenExisting(path));
    file.Append(MakeRecord(ThreeRecords[0]));
    EXPECT_EQ(other.Count(), 1);
    EXPECT_EQ(Fields(other.ReadRecord(0)), ThreeRecords[0]);
}

TEST_F(ReferenceFileTest, WriteRecordsWritesARunFromThePosition) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    const std::vector<ReferenceRecord> run = {MakeRecord(ThreeRecords[2]), MakeRecord(ThreeRecords[0])};
    file.Seek(2); // replaces the last record and appends one
    file.WriteRecords(run);
    // Two records from index 2: the first replaces record 2, the second becomes record 3.
    EXPECT_EQ(file.Position(), 4);
    EXPECT_EQ(file.Count(), 4);
    file.WriteRecords({}); // nothing to write is no write
    EXPECT_EQ(ReadBib(path),
              (std::vector<BibRecord>{ThreeRecords[0], ThreeRecords[1], ThreeRecords[2], ThreeRecords[0]}));
}

TEST_F(ReferenceFileTest, WriteRecordsBeyondMaxRecordsWritesNone) {
    WriteBytes(path, "");
    // One record below the limit, so of a run of two the first would fit and the second would not.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(MaxRecords - 1) * 4442), 0);
    ASSERT_TRUE(file.OpenExisting(path));
    file.Seek(MaxRecords - 1);
    const std::vector<ReferenceRecord> two(2, MakeRecord(ThreeRecords[0]));
    const FileError error = CatchFileError([&] { file.WriteRecords(two); });
    EXPECT_EQ(error.ErrorCode(), EFBIG);
    // The limit is checked for the run as a whole: the record that would have fitted is not
    // written either, and the position stays.
    EXPECT_EQ(file.Count(), MaxRecords - 1);
    EXPECT_EQ(file.Position(), MaxRecords - 1);
    file.WriteRecords(std::span(two).first(1)); // up to the limit is fine
    EXPECT_EQ(file.Count(), MaxRecords);
}

TEST_F(ReferenceFileTest, WriteRecordsPastTheEndIsAFileError) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    file.Seek(2);
    ASSERT_EQ(::truncate(path.c_str(), 4442), 0);
    const std::vector<ReferenceRecord> one(1, MakeRecord(ThreeRecords[0]));
    // The position is 2 but one record is left, so the run would start past the end and leave a
    // hole. The size below shows that nothing was written.
    ExpectFileError(CatchFileError([&] { file.WriteRecords(one); }), FileOperation::Write, path);
    EXPECT_EQ(ReadBytes(path).size(), 4442u);
}

} // namespace

TEST_F(ReferenceFileTest, ReadRecordsReadsARunAndLeavesThePosition) {
    WriteBib(path, ThreeRecords);
    ASSERT_TRUE(file.OpenExisting(path));
    file.Seek(2);
    // The size of the run says how many records to read, so it must be set before the call.
    std::vector<ReferenceRecord> run(2);
    file.ReadRecords(1, run);
    EXPECT_EQ(Fields(run[0]), ThreeRecords[1]);
    EXPECT_EQ(Fields(run[1]), ThreeRecords[2]);
    // Still 2, where Seek put it, although records 1 and 2 have been read.
    EXPECT_EQ(file.Position(), 2);
    file.ReadRecords(3, std::span<ReferenceRecord>()); // nothing to read, even at the end

    // A run that reaches past the last whole record reads nothing; a partial tail is no record.
    WriteBytes(path, ReadBytes(path) + std::string(100, 'z'));
    // A run of two in a file of three can start at 1 at the latest. From 2 it would need record 3,
    // and the 100 bytes of the tail do not make one.
    for (const std::int32_t first : {-1, 2, 3}) {
        SCOPED_TRACE(first);
        const FileError error = CatchFileError([&] { file.ReadRecords(first, run); });
        ExpectFileError(error, FileOperation::Read, path);
    }
    EXPECT_STREQ(CatchFileError([&] { file.ReadRecords(2, run); }).what(),
                 ("Read failed on " + path + ": no records 2 to 3 in a file of 3 records").c_str());
    file.Close();
    // An open file is asked for before the range is looked at: records 0 and 1 would have been
    // there.
    EXPECT_EQ(CatchFileError([&] { file.ReadRecords(0, run); }).ErrorCode(), EBADF);
}

// A sync tool writes its copy beside the library and renames it over; another program may remove
// the file. The file held then has lost its name, and nothing is written to it.
TEST_F(ReferenceFileTest, AFileThatLostItsNameIsWrittenNoMore) {
    struct Case {
        const char* name;
        // Does to the path what another program would do while the file is held open.
        std::function<void(const std::string& target)> replace;
        FileIdentity identity;
        std::string_view reason;
    };
    const Case cases[] = {
        {"renamed over",
         [this](const std::string& target) {
             WriteBib(scratch.File("sync.tmp"), {ThreeRecords[2]});
             // The rename gives the path another file in one step, while the open object still
             // refers to the old one.
             ASSERT_EQ(std::rename(scratch.File("sync.tmp").c_str(), target.c_str()), 0);
         },
         FileIdentity::Replaced, ReplacedReason},
        {"removed", [](const std::string& target) { ASSERT_EQ(::unlink(target.c_str()), 0); },
         FileIdentity::Gone, GoneReason},
        {"renamed away",
         [this](const std::string& target) {
             // The held file lives on under another name, but nothing is left at its own path, so
             // this counts as Gone just like a removal.
             ASSERT_EQ(std::rename(target.c_str(), scratch.File("elsewhere.bib").c_str()), 0);
         },
         FileIdentity::Gone, GoneReason},
    };
    // Each takes the file as a parameter, so that the same writes can be tried on the object
    // opened for each case.
    const std::vector<std::function<void(ReferenceFile&)>> writes = {
        [](ReferenceFile& f) { f.Append(MakeRecord(ThreeRecords[0])); },
        [](ReferenceFile& f) { f.ReplaceRecord(0, MakeRecord(ThreeRecords[0])); },
        [](ReferenceFile& f) {
            f.Seek(0);
            f.Truncate();
        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBib(path, {ThreeRecords[1]});
        ReferenceFile held;
        ASSERT_TRUE(held.OpenExisting(path));
        // Shows that the identity changes through the replacement and was not already different on
        // opening.
        EXPECT_EQ(held.Identity(), FileIdentity::Same);
        c.replace(path);
        EXPECT_EQ(held.Identity(), c.identity);
        // A refused write leaves the object open and unchanged, so the next one can be tried on
        // it.
        for (const auto& write : writes) {
            const FileError error = CatchFileError([&] { write(held); });
            EXPECT_EQ(error.ErrorCode(), ESTALE);
            EXPECT_EQ(error.Reason(), c.reason);
            // The name is checked before anything is written, so the caller can be told that the
            // file is as it was.
            EXPECT_TRUE(error.LeftFileUnchanged());
        }
        EXPECT_EQ(held.Count(), 1); // the file held, still readable
        EXPECT_EQ(Fields(held.ReadRecord(0)), ThreeRecords[1]);
        // In the other two cases nothing lies at the path to compare. Here it must still hold what
        // the sync tool wrote.
        if (c.identity == FileIdentity::Replaced) {
            EXPECT_EQ(ReadBib(path), std::vector<BibRecord>{ThreeRecords[2]});
        }
        // Clears up for the next case. Either file may be missing, and remove then just returns an
        // error that does not matter here.
        std::remove(path.c_str());
        std::remove(scratch.File("elsewhere.bib").c_str());
    }
}
