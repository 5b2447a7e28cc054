/*
 * Reads, writes and cuts a file of fixed-size records at a current position. The position and the
 * atEnd flag are shared by the calls that move: Seek and SeekEnd set them, Read and the writes
 * advance the position, and atEnd tells WriteHere to look up the end afresh. Every record write
 * passes through WriteHere, which takes the lock, checks the place and the limit, and marks errors
 * that left the file unchanged. RecordAt and ReadRecords take their own index and leave that state
 * alone.
 */
#include "store/ReferenceFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

bool ReferenceFile::OpenExisting(const std::string& path, FileAccess access) {
    position = 0;
    atEnd = false;
    return file.OpenExisting(path, access);
}

void ReferenceFile::Create(const std::string& path) {
    position = 0;
    // A write straight after Create appends, whereas one straight after opening starts at record 0
    // and replaces what is there.
    atEnd = true;
    file.Create(path);
}

void ReferenceFile::OpenOrCreate(const std::string& path) {
    position = 0;
    atEnd = false;
    file.OpenOrCreate(path);
}

void ReferenceFile::Close() {
    position = 0;
    atEnd = false;
    file.Close();
}

bool ReferenceFile::HoldsText() const {
    std::array<std::byte, ReferenceRecordSize> head{};
    const std::size_t read = file.ReadAt(0, head);
    // Only the bytes actually read are searched: the rest of the array is zero and would make a
    // short text file look like records.
    return read > 0 && std::find(head.begin(), head.begin() + read, std::byte{0}) == head.begin() + read;
}

std::int32_t ReferenceFile::Count() const {
    return file.Count();
}

void ReferenceFile::Seek(std::int32_t index) {
    file.RequireOpen(FileOperation::Seek);
    const std::int32_t count = Count();
    // An index equal to the count is allowed, as the place to append: a file of 3 records takes 0
    // to 3.
    if (index < 0 || index > count)
        // Another program may have shortened the file: ReplaceRecord then writes nothing.
        throw FileError(FileOperation::Seek, Path(), EINVAL,
                        "record " + std::to_string(index) + " is outside the file of " + file.Counted(count))
            .MarkFileUnchanged();
    position = index;
    atEnd = index == count;
}

void ReferenceFile::SeekEnd() {
    file.RequireOpen(FileOperation::Seek);
    position = Count();
    atEnd = true;
}

ReferenceRecord ReferenceFile::Read() {
    file.RequireOpen(FileOperation::Read);
    const std::int32_t count = Count();
    if (position >= count)
        throw FileError(FileOperation::Read, Path(), 0,
                        "no record " + std::to_string(position) + " in a file of " + file.Counted(count));
    ReferenceRecord record;
    file.ReadRecords(position, std::span(&record, 1));
    ++position;
    // After the last record the position equals the count but is a fixed index, not the moving end
    // that SeekEnd gives.
    atEnd = false;
    return record;
}

void ReferenceFile::Write(const ReferenceRecord& record) {
    WriteHere(std::span(&record, 1));
}

void ReferenceFile::WriteRecords(std::span<const ReferenceRecord> records) {
    if (records.empty()) {
        file.RequireOpen(FileOperation::Write);
        return;
    }
    WriteHere(records);
}

std::int32_t ReferenceFile::WriteHere(std::span<const ReferenceRecord> records, TakeBack takeBack) {
    // Tells a refusal, such as a closed file or a failed lock, from a failure once writing has
    // begun, where only WriteOrTakeBack can say whether the file is unchanged.
    bool writing = false;
    try {
        file.RequireOpen(FileOperation::Write);
        // Where the records go, and whether they fit, is decided under the lock.
        const FileLock lock(file, FileOperation::Write);
        // The size is read once, so that the count and the length to cut back to agree.
        const std::uint64_t size = file.Size();
        const std::int32_t count = file.CountOf(size);
        if (atEnd)
            position = count;
        if (position > count)
            throw FileError(FileOperation::Write, Path(), EINVAL,
                            "record " + std::to_string(position) + " is past the end of a file of " +
                                file.Counted(count));
        const std::int64_t end = std::int64_t{position} + static_cast<std::int64_t>(records.size());
        // The limit binds only a run that lengthens the file. With 32766 records, appending one
        // ends at 32767 and passes; appending two ends at 32768 and is refused whole. Replacing
        // records inside a longer file stays possible.
        if (end > count && end > MaxRecords)
            throw FileError(FileOperation::Write, Path(), EFBIG);
        writing = true;
        if (takeBack == TakeBack::Yes)
            WriteOrTakeBack(records, count, size);
        else
            file.WriteRecords(position, records);
        const std::int32_t first = position;
        // Advances only after the write succeeded. atEnd is kept, so a further write at the end
        // counts again.
        position = static_cast<std::int32_t>(end);
        return first;
    } catch (FileError& error) {
        if (!writing)
            error.MarkFileUnchanged(); // refused before anything was written
        throw;
    }
}

void ReferenceFile::WriteOrTakeBack(std::span<const ReferenceRecord> records, std::int32_t count,
                                    std::uint64_t size) {
    // The records about to be written over, kept so that a write cut short can put them back.
    const std::int64_t end = std::int64_t{position} + static_cast<std::int64_t>(records.size());
    std::vector<ReferenceRecord> replaced;
    try {
        if (position < count) {
            // Only the overlap with existing records is saved: three records written at 8 in a
            // file of 10 end at 11, so records 8 and 9 are kept and the third is new.
            replaced.resize(static_cast<std::size_t>(std::min<std::int64_t>(end, count) - position));
            file.ReadRecords(position, replaced);
        }
    } catch (FileError& error) {
        // Nothing has been written yet, so a failed read of the old records leaves the file as it
        // was.
        error.MarkFileUnchanged();
        throw;
    }
    try {
        file.WriteRecords(position, records);
    } catch (FileError& error) {
        bool takenBack = true;
        try {
            if (!replaced.empty())
                file.WriteRecords(position, replaced);
            // Replacing within the existing records does not lengthen the file, so only a run past
            // the count needs the cut.
            if (end > count)
                file.Truncate(size);
        } catch (const FileError&) {
            takenBack = false; // the error of the write is still the one to report
        }
        if (takenBack)
            error.MarkFileUnchanged();
        // The inner handler has finished, so this rethrows the write's own error, with the mark
        // just set on it.
        throw;
    }
}

void ReferenceFile::Truncate() {
    file.RequireOpen(FileOperation::Truncate);
    const FileLock lock(file, FileOperation::Truncate);
    const std::int32_t count = Count();
    if (position > count)
        throw FileError(FileOperation::Truncate, Path(), EINVAL,
                        "record " + std::to_string(position) + " is past the end of a file of " +
                            file.Counted(count));
    file.TruncateAt(position);
    // The cut made the position the end, so the next write appends, after other writers' records
    // too.
    atEnd = true;
}

ReferenceRecord ReferenceFile::ReadRecord(std::int32_t index) {
    Seek(index);
    return Read();
}

ReferenceRecord ReferenceFile::RecordAt(std::int32_t index) const {
    file.RequireOpen(FileOperation::Read);
    const std::int32_t count = Count();
    if (index < 0 || index >= count)
        throw FileError(FileOperation::Read, Path(), 0,
                        "no record " + std::to_string(index) + " in a file of " + file.Counted(count));
    ReferenceRecord record;
    file.ReadRecords(index, std::span(&record, 1));
    return record;
}

void ReferenceFile::ReadRecords(std::int32_t first, std::span<ReferenceRecord> records) const {
    file.RequireOpen(FileOperation::Read);
    if (records.empty())
        return;
    const std::int32_t count = Count();
    // Summed in 64 bits so that a large first cannot overflow. In a file of 10, two records from 8
    // end at 10 and pass; three are refused.
    const std::int64_t end = std::int64_t{first} + static_cast<std::int64_t>(records.size());
    if (first < 0 || end > count)
        throw FileError(FileOperation::Read, Path(), 0,
                        "no records " + std::to_string(first) + " to " + std::to_string(end - 1) +
                            " in a file of " + file.Counted(count));
    file.ReadRecords(first, records);
}

void ReferenceFile::ReplaceRecord(std::int32_t index, const ReferenceRecord& record) {
    // Seek accepts the count itself, so an index equal to it appends. Afterwards the position
    // stands behind the written record.
    Seek(index);
    Write(record);
}

void ReferenceFile::MoveRecord(std::int32_t from, std::int32_t to) {
    // The record is held in memory before the second Seek, because reading and writing share one
    // position.
    const ReferenceRecord record = ReadRecord(from);
    Seek(to);
    WriteHere(std::span(&record, 1), TakeBack::No);
}

std::int32_t ReferenceFile::Append(const ReferenceRecord& record) {
    file.RequireOpen(FileOperation::Write);
    // No count is needed here: WriteHere finds the end under its lock, so the index returned is
    // where this record went even when others append.
    atEnd = true;
    return WriteHere(std::span(&record, 1));
}
