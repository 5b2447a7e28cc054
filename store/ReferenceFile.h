#pragma once

#include "store/BinaryFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <span>
#include <string>

// Record numbers are 16-bit wherever the program loops over records or prints them.
inline constexpr int MaxRecords = 32767;

// A sequence of ReferenceRecords with no header: record i lies at i * 4442. The count is taken from
// the file's length each time, so a record is on disk as soon as Write returns and a trailing
// partial record is never counted. Every failure other than OpenExisting throws a FileError.
class ReferenceFile {
public:
    // False when the file cannot be opened for reading and writing; the caller reports it.
    bool OpenExisting(const std::string& path);
    // Creates the file, or empties an existing one.
    void Create(const std::string& path);
    void Close();
    bool IsOpen() const noexcept { return file.IsOpen(); }
    const std::string& Path() const noexcept { return file.Path(); }

    // Whole records only.
    std::int32_t Count() const;
    // The record that the next Read or Write touches.
    std::int32_t Position() const noexcept { return position; }
    // 0 <= index <= Count.
    void Seek(std::int32_t index);
    // Reads the record at the position, which must be below Count, and advances.
    ReferenceRecord Read();
    // Replaces the record at the position or, at Count, appends one; advances. Appending beyond
    // MaxRecords records fails with EFBIG.
    void Write(const ReferenceRecord& record);
    // Writes the records one after the other from the position in a single write, and advances past
    // them. All or nothing as far as the checks go: a run that would take an appending file beyond
    // MaxRecords fails with EFBIG and writes none of them.
    void WriteRecords(std::span<const ReferenceRecord> records);
    // Drops every record from the position to the end, and any partial record after them.
    void Truncate();

    ReferenceRecord ReadRecord(std::int32_t index);
    // Reads records first, first + 1, ... into records, all of them in one read; every one of them
    // must lie below Count. Leaves the position alone.
    void ReadRecords(std::int32_t first, std::span<ReferenceRecord> records);
    void ReplaceRecord(std::int32_t index, const ReferenceRecord& record);
    // Returns the new record's index, the old Count.
    std::int32_t Append(const ReferenceRecord& record);

private:
    void RequireOpen(FileOperation operation) const;

    BinaryFile file;
    std::int32_t position = 0;
};
