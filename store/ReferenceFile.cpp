#include "store/ReferenceFile.h"

#include <cerrno>
#include <limits>
#include <span>
#include <string>

namespace {

std::string Records(std::int32_t count) {
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

std::uint64_t RecordOffset(std::int32_t index) {
    return static_cast<std::uint64_t>(index) * ReferenceRecordSize;
}

} // namespace

void ReferenceFile::RequireOpen(FileOperation operation) const {
    if (!IsOpen())
        throw FileError(operation, Path(), EBADF, "no file is open");
}

bool ReferenceFile::OpenExisting(const std::string& path, FileAccess access) {
    position = 0;
    atEnd = false;
    return file.OpenExisting(path, access);
}

void ReferenceFile::Create(const std::string& path) {
    position = 0;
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

std::int32_t ReferenceFile::Count() const {
    const std::uint64_t records = file.Size() / ReferenceRecordSize;
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(records < limit ? records : limit);
}

void ReferenceFile::Seek(std::int32_t index) {
    RequireOpen(FileOperation::Seek);
    const std::int32_t count = Count();
    if (index < 0 || index > count)
        throw FileError(FileOperation::Seek, Path(), EINVAL,
                        "record " + std::to_string(index) + " is outside the file of " + Records(count));
    position = index;
    atEnd = index == count;
}

void ReferenceFile::SeekEnd() {
    RequireOpen(FileOperation::Seek);
    position = Count();
    atEnd = true;
}

ReferenceRecord ReferenceFile::Read() {
    RequireOpen(FileOperation::Read);
    const std::int32_t count = Count();
    if (position >= count)
        throw FileError(FileOperation::Read, Path(), 0,
                        "no record " + std::to_string(position) + " in a file of " + Records(count));
    ReferenceRecord record;
    const auto bytes = std::as_writable_bytes(std::span(&record, 1));
    if (file.ReadAt(RecordOffset(position), bytes) != bytes.size())
        throw FileError(FileOperation::Read, Path(), 0,
                        "the file ended inside record " + std::to_string(position));
    ++position;
    atEnd = false;
    return record;
}

void ReferenceFile::Write(const ReferenceRecord& record) {
    WriteHere(std::span(&record, 1));
}

void ReferenceFile::WriteRecords(std::span<const ReferenceRecord> records) {
    if (records.empty()) {
        RequireOpen(FileOperation::Write);
        return;
    }
    WriteHere(records);
}

std::int32_t ReferenceFile::WriteHere(std::span<const ReferenceRecord> records) {
    RequireOpen(FileOperation::Write);
    // Where the records go, and whether they fit, is decided under the lock.
    const FileLock lock(file, FileOperation::Write);
    const std::int32_t count = Count();
    if (atEnd)
        position = count;
    if (position > count)
        throw FileError(FileOperation::Write, Path(), EINVAL,
                        "record " + std::to_string(position) + " is past the end of a file of " +
                            Records(count));
    const std::int64_t end = std::int64_t{position} + static_cast<std::int64_t>(records.size());
    if (end > count && end > MaxRecords)
        throw FileError(FileOperation::Write, Path(), EFBIG);
    file.WriteAt(RecordOffset(position), std::as_bytes(records));
    const std::int32_t first = position;
    position = static_cast<std::int32_t>(end);
    return first;
}

void ReferenceFile::Truncate() {
    RequireOpen(FileOperation::Truncate);
    const FileLock lock(file, FileOperation::Truncate);
    const std::int32_t count = Count();
    if (position > count)
        throw FileError(FileOperation::Truncate, Path(), EINVAL,
                        "record " + std::to_string(position) + " is past the end of a file of " +
                            Records(count));
    file.Truncate(RecordOffset(position));
    atEnd = true;
}

ReferenceRecord ReferenceFile::ReadRecord(std::int32_t index) {
    Seek(index);
    return Read();
}

void ReferenceFile::ReadRecords(std::int32_t first, std::span<ReferenceRecord> records) {
    RequireOpen(FileOperation::Read);
    if (records.empty())
        return;
    const std::int32_t count = Count();
    const std::int64_t end = std::int64_t{first} + static_cast<std::int64_t>(records.size());
    if (first < 0 || end > count)
        throw FileError(FileOperation::Read, Path(), 0,
                        "no records " + std::to_string(first) + " to " + std::to_string(end - 1) +
                            " in a file of " + Records(count));
    const auto bytes = std::as_writable_bytes(records);
    const std::size_t got = file.ReadAt(RecordOffset(first), bytes);
    if (got != bytes.size())
        throw FileError(FileOperation::Read, Path(), 0,
                        "the file ended inside record " +
                            std::to_string(first + static_cast<std::int32_t>(got / ReferenceRecordSize)));
}

void ReferenceFile::ReplaceRecord(std::int32_t index, const ReferenceRecord& record) {
    Seek(index);
    Write(record);
}

std::int32_t ReferenceFile::Append(const ReferenceRecord& record) {
    RequireOpen(FileOperation::Write);
    atEnd = true;
    return WriteHere(std::span(&record, 1));
}
