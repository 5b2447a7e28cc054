#pragma once

#include "store/BinaryFile.h"
#include "store/FileLock.h"
#include "store/RecordFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <span>
#include <string>

// Record numbers are 16-bit wherever the program loops over records or prints them.
inline constexpr int MaxRecords = 32767;

// A sequence of ReferenceRecords with no header: record i lies at i * 4442. The count is taken from
// the file's length each time, so a record is on disk as soon as Write returns and a trailing
// partial record is never counted: the next append writes over it. Every failure other than
// OpenExisting throws a FileError.
//
// Other programs may write the same file at the same time (folian-cli, a second session). Every
// write holds the file's lock, and a write at the end goes wherever the end is under that lock, so
// that two writers appending both land. A write that changes several records at once (a shuffle)
// holds LockForWriting around all of it.
//
// A write that fails leaves the file as it was (see Write). A file whose path has come to name
// another file, or none (a sync tool renames its own copy over the library), is written no more:
// every write then fails with a FileError whose reason is ReplacedReason or GoneReason.
class ReferenceFile {
public:
    ReferenceFile() { file.RefuseWritesWhenReplaced(); }

    // False when the file cannot be opened as asked; the caller reports it.
    bool OpenExisting(const std::string& path, FileAccess access = FileAccess::ReadWrite);
    // Creates the file, or empties an existing one.
    void Create(const std::string& path);
    // Opens the file for reading and writing, or creates it empty when there is none. Throws.
    void OpenOrCreate(const std::string& path);
    void Close();
    bool IsOpen() const noexcept { return file.IsOpen(); }
    // Open for reading only: every write fails with a FileError, so check first.
    bool IsReadOnly() const noexcept { return file.IsReadOnly(); }
    const std::string& Path() const noexcept { return file.Path(); }
    // Whether Path() still names the file open here.
    FileIdentity Identity() const { return file.Identity(); }
    // Keeps other writers out until it goes; waits at most FileLock::WaitLimit for them.
    [[nodiscard]] FileLock LockForWriting() { return FileLock(file); }

    // Whether the file holds text rather than records: no zero byte in its first record's worth of
    // bytes, where every record ends each of its thirteen fields with one. A BibTeX or PubMed file
    // opened in a reference file's place is such text; what a write would put in it would lose it.
    // An empty file holds no text.
    bool HoldsText() const;

    // Whole records only.
    std::int32_t Count() const;
    // The record that the next Read or Write touches.
    std::int32_t Position() const noexcept { return position; }
    // 0 <= index <= Count.
    void Seek(std::int32_t index);
    // Puts the position at the end, which then stays there as other writers append: the next
    // Write appends after them. (Seek(Count()) may count before another writer appends, and then
    // stands on that writer's record.)
    void SeekEnd();
    // Reads the record at the position, which must be below Count, and advances.
    ReferenceRecord Read();
    // Replaces the record at the position or, at the end, appends one; advances. Appending beyond
    // MaxRecords records fails with EFBIG. A write that fails (a full disk, the lock kept by another
    // program) leaves the file as it was: the records it was writing over are put back and what it
    // added is cut off, under the same lock, and its FileError says LeftFileUnchanged. Only when that
    // cannot be done either does the error leave it unsaid.
    void Write(const ReferenceRecord& record);
    // Writes the records one after the other from the position in a single write, and advances past
    // them. All or nothing: a run that would take an appending file beyond MaxRecords fails with
    // EFBIG and writes none of them, and a run that fails part way is taken back as Write's is.
    void WriteRecords(std::span<const ReferenceRecord> records);
    // Drops every record from the position to the end, and any partial record after them.
    void Truncate();

    ReferenceRecord ReadRecord(std::int32_t index);
    // Record `index`, which must lie below Count, read as ReadRecords reads: the position is left
    // alone, so that what only reads the file (the lists, printing) may hold it const.
    ReferenceRecord RecordAt(std::int32_t index) const;
    // Reads records first, first + 1, ... into records, all of them in one read; every one of them
    // must lie below Count. Leaves the position alone and changes nothing, so that several threads
    // may read one file at once.
    void ReadRecords(std::int32_t first, std::span<ReferenceRecord> records) const;
    void ReplaceRecord(std::int32_t index, const ReferenceRecord& record);
    // Copies record `from` over record `to`, for a shuffle of many records under the caller's
    // LockForWriting. A failure is not taken back, which the shuffle as a whole could not be either,
    // and so costs no read of the record written over.
    void MoveRecord(std::int32_t from, std::int32_t to);
    // Returns the new record's index: the Count when it was written.
    std::int32_t Append(const ReferenceRecord& record);

private:
    // Write and WriteRecords: the index of the first record written.
    enum class TakeBack { Yes, No };
    std::int32_t WriteHere(std::span<const ReferenceRecord> records, TakeBack takeBack = TakeBack::Yes);
    // Writes the records at the position in a file of `count` records and `size` bytes, or puts it
    // back as it was and throws.
    void WriteOrTakeBack(std::span<const ReferenceRecord> records, std::int32_t count, std::uint64_t size);

    RecordFile<ReferenceRecord> file{{"record", "records", "no file is open"}};
    std::int32_t position = 0;
    // The position is the end of the file, wherever that is when the next write comes.
    bool atEnd = false;
};
