#pragma once

#include <cstdint>

struct ReferenceRecord;

// One change to what the session holds, as it announces it once the change is made.
struct SessionChange {
    enum class Kind {
        // A record was written at the end of the file, at `index`; `record` is what was stored.
        RecordAdded,
        // Record `index` was written over with `record`.
        RecordReplaced,
        // Record `index` was taken out; the records after it moved down one.
        RecordDeleted,
        // `count` records were written at the end of the file, from record `index` on, by an import
        // or Append File (other programs may have appended between them).
        RecordsAppended,
        // A reference file is open where there was none: Open, a new file of Save Item, an import's
        // target, the file a poke creates.
        FileOpened,
        // Another program put a new file in the open one's place, and that one is open now.
        FileReplaced,
        // The reference file was closed: no file is open.
        FileClosed,
        // The open project gained, lost or moved references, or moved to another file.
        ProjectChanged,
    };

    Kind kind;
    std::int32_t index = -1;
    std::int32_t count = 0;
    // RecordAdded and RecordReplaced: the record as stored, valid during the announcement.
    const ReferenceRecord* record = nullptr;
};

// A window that shows what the session holds. The session calls it on the thread that changed the
// session, once the change is made, for every change while it is subscribed; it may unsubscribe
// (itself or another observer) while it is being called.
class SessionObserver {
public:
    virtual void SessionChanged(const SessionChange& change) = 0;

protected:
    ~SessionObserver() = default;
};
