#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>

// What one running instance holds about references: the open file, the record the main window
// shows and where it stands, and the record clipboard. The session keeps it and alone changes it.
// Walks over the file read into records of their own and leave CurrentIndex alone.
struct ReferenceStore {
    ReferenceFile file;
    bool FileOpen = false;
    ReferenceRecord CurrentRecord{};
    // Meaningful while FileOpen.
    std::int32_t CurrentIndex = 0;
    // The main window shows a new item that is not in the file yet.
    bool NewItemPending = true;
    // The record that the next ShowRecord reads.
    std::int32_t RequestedIndex = 0;
    ReferenceRecord RecordClipboard{};
};
