#pragma once

#include "store/BinaryFile.h"
#include "store/FileError.h"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// How error texts name a file's records: "record"/"records" and "no file is open", for instance.
struct RecordNames {
    std::string_view one;
    std::string_view many;
    std::string_view noFileOpen;
};

// The mechanics shared by the files of fixed-size records with no header (the reference file, the
// style file): record i lies at i * sizeof(Record); the count is taken from the file's length each
// time, so a trailing partial record is never counted and the next write at the end goes over it.
// Where a write goes and whether it fits is the owner's rule, decided under a FileLock on this file.
template <class Record> class RecordFile : public BinaryFile {
public:
    explicit RecordFile(RecordNames names) : names(names) {}

    // Whole records only.
    std::int32_t Count() const { return CountOf(Size()); }
    // The whole records in a file of `size` bytes.
    static std::int32_t CountOf(std::uint64_t size) {
        const std::uint64_t records = size / sizeof(Record);
        constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        return static_cast<std::int32_t>(records < limit ? records : limit);
    }

    void RequireOpen(FileOperation operation) const {
        if (!IsOpen())
            throw FileError(operation, Path(), EBADF, std::string(names.noFileOpen));
    }

    // "1 record", "3 records".
    std::string Counted(std::int32_t count) const {
        return std::to_string(count) + " " + std::string(count == 1 ? names.one : names.many);
    }

    // Reads records first, first + 1, ... in one read; the caller has checked them against Count.
    void ReadRecords(std::int32_t first, std::span<Record> records) const {
        const auto bytes = std::as_writable_bytes(records);
        const std::size_t got = ReadAt(Offset(first), bytes);
        if (got != bytes.size())
            throw FileError(FileOperation::Read, Path(), 0,
                            "the file ended inside " + std::string(names.one) + " " +
                                std::to_string(first + static_cast<std::int32_t>(got / sizeof(Record))));
    }

    // Writes the records from record first on in one write.
    void WriteRecords(std::int32_t first, std::span<const Record> records) {
        WriteAt(Offset(first), std::as_bytes(records));
    }

    // Drops every record from index on, and any partial record after them.
    void TruncateAt(std::int32_t index) { Truncate(Offset(index)); }

private:
    static std::uint64_t Offset(std::int32_t index) {
        return static_cast<std::uint64_t>(index) * sizeof(Record);
    }

    RecordNames names;
};
