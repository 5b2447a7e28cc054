#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>

// Reads every record of a reference file in order into a record of its own, so that a walk never
// touches the store's CurrentRecord or CurrentIndex. The file's position is put back when the walk
// ends, even when a read fails (a FileError, which the caller's error report handles).
class RecordWalk {
public:
    explicit RecordWalk(ReferenceFile& file);
    ~RecordWalk();
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

    std::int32_t Count() const { return count; }
    // Reads record Index() and advances; false after the last one.
    bool Next(ReferenceRecord& record);
    // The index of the record the next call of Next reads.
    std::int32_t Index() const { return index; }

private:
    ReferenceFile& file;
    std::int32_t savedPosition;
    std::int32_t count;
    std::int32_t index = 0;
};
