/*
 * Hands out records one by one from a block that is refilled when used up: 150 records take reads
 * of 64, 64 and 22.
 */
#include "listsearch/RecordWalk.h"

#include <algorithm>
#include <span>

RecordWalk::RecordWalk(const ReferenceFile& file) : file(file), count(file.Count()) {}

RecordWalk::RecordWalk(const ReferenceFile& file, std::int32_t first, std::int32_t end)
    : file(file), count(std::min(end, file.Count())), index(std::max(first, 0)), blockFirst(index) {}

const ReferenceRecord* RecordWalk::Next() {
    if (index >= count)
        return nullptr;
    if (index >= blockFirst + blockSize) {
        // Sized once, by the first read; a walk over 3 records holds only 3.
        if (block.empty())
            block.resize(static_cast<std::size_t>(std::min(count - index, BlockRecords)));
        const std::int32_t size = std::min(count - index, static_cast<std::int32_t>(block.size()));
        file.ReadRecords(index, std::span(block).first(static_cast<std::size_t>(size)));
        // Set only after the read, so if it throws, the next call tries the same records again.
        blockFirst = index;
        blockSize = size;
    }
    return &block[static_cast<std::size_t>(index++ - blockFirst)];
}

bool RecordWalk::Next(ReferenceRecord& record) {
    const ReferenceRecord* next = Next();
    if (!next)
        return false;
    record = *next;
    return true;
}
