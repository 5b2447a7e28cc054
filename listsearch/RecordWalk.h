#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <vector>

// Reads every record of a reference file in order into records of its own, so that a walk never
// touches the store's CurrentRecord or CurrentIndex, nor the file's position: it only reads, and
// several walks may read one file at once, each on its own thread. Records are read many
// at a time: one read per record would cost more than everything a search or a list does with them.
// A failing read throws its FileError, which the caller's error report handles.
class RecordWalk {
public:
    explicit RecordWalk(const ReferenceFile& file);
    // Records first to end - 1 only (end cut to the file's count).
    RecordWalk(const ReferenceFile& file, std::int32_t first, std::int32_t end);
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    // The index after the last record the walk reads.
    std::int32_t Count() const { return count; }
    // Record Index(), and advances; null after the last one. The record stays valid until the next
    // call.
    const ReferenceRecord* Next();
    // The same, copied into record; false after the last one.
    bool Next(ReferenceRecord& record);
    // The index of the record the next call of Next reads.
    std::int32_t Index() const { return index; }

private:
    // 284 KB: large enough that the reads cost little, small enough to stay in the cache.
    static constexpr std::int32_t BlockRecords = 64;

    const ReferenceFile& file;
    std::int32_t count;
    std::int32_t index = 0;
    std::vector<ReferenceRecord> block;
    // The index of block[0], and how many records of block have been read.
    std::int32_t blockFirst = 0;
    std::int32_t blockSize = 0;
};
