// The session's operations on the reference file: opening and closing it, the shown item, storing
// a record by the one rule, Delete Record, Append File and Save As.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "session/Session.h"
#include "store/AuxiliaryFiles.h"
#include "store/BinaryFile.h"
#include "store/ReferenceFileCopy.h"

using Kind = SessionChange::Kind;

Outcome Session::Open(const std::string& path) {
    if (store.FileOpen) {
        CloseFile();
    }
    // A file that may only be read opens all the same; the operations that would write to it say so.
    if (!store.file.OpenExisting(path, FileAccess::AsAllowed)) {
        return Outcome(Outcome::Kind::NotFound);
    }
    // Shown as records and saved into, a text file would be written over.
    if (store.file.HoldsText()) {
        store.file.Close();
        return Outcome(Outcome::Kind::NotRecords);
    }
    FileIsOpen();
    return {};
}

void Session::OpenFile(ReferenceFile opened) {
    if (store.FileOpen) {
        CloseFile();
    }
    store.file = std::move(opened);
    FileIsOpen();
}

void Session::FileIsOpen() {
    store.FileOpen = store.file.IsOpen();
    store.CurrentIndex = 0;
    store.RequestedIndex = 0;
    Announce({Kind::FileOpened});
}

void Session::CloseFile() {
    if (store.FileOpen) {
        store.file.Close();
    }
    store.FileOpen = false;
    Announce({Kind::FileClosed});
}

FileFollowed Session::FollowReplacedFile() {
    if (!store.FileOpen || !store.file.IsOpen()) {
        return FileFollowed::Same;
    }
    switch (store.file.Identity()) {
    case FileIdentity::Same:
        return FileFollowed::Same;
    case FileIdentity::Gone:
        return FileFollowed::Gone;
    case FileIdentity::Replaced:
        break;
    }
    ReferenceFile reopened;
    if (!reopened.OpenExisting(store.file.Path(), FileAccess::AsAllowed)) {
        return FileFollowed::Gone;
    }
    // The file that lost its name goes with `reopened`, closed without a report: nothing is written
    // to it any more.
    std::swap(store.file, reopened);
    Announce({Kind::FileReplaced});
    return FileFollowed::Reopened;
}

bool Session::ShowRequestedRecord() {
    const std::int32_t count = store.file.Count();
    if (count == 0) {
        store.CurrentIndex = 0;
        store.NewItemPending = true;
        return false;
    }
    // Senders keep to 0 .. Count - 1; a stale index from a window that missed a change lands on
    // the nearest record rather than past the end.
    const std::int32_t index = std::clamp(store.RequestedIndex, std::int32_t{0}, count - 1);
    store.CurrentRecord = store.file.ReadRecord(index);
    store.CurrentIndex = index;
    store.NewItemPending = false;
    return true;
}

void Session::TakeNewItem(const ReferenceRecord& record) {
    store.CurrentRecord = record;
    store.NewItemPending = true;
}

void Session::FitShownItemToFile() {
    if (!store.NewItemPending && store.CurrentIndex >= store.file.Count()) {
        store.NewItemPending = true;
    }
}

Outcome Session::StoreItem(const ReferenceRecord& record, bool asNew) {
    if (store.file.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    const std::int32_t count = store.file.Count();
    // An empty file has no record to replace, whatever the flag says.
    const bool adding = asNew || store.NewItemPending || store.CurrentIndex >= count;
    if (adding && count >= MaxRecords) {
        return Outcome(Outcome::Kind::Full);
    }
    const ReferenceRecord stored = record; // `record` may be the record clipboard or the shown item
    std::int32_t index = store.CurrentIndex;
    try {
        if (adding) {
            index = store.file.Append(stored);
        } else {
            store.file.ReplaceRecord(index, stored);
        }
    } catch (const FileError& error) {
        // Another writer took the last place between the count above and the append's own check,
        // which it makes under the file's lock.
        if (adding && error.Operation() == FileOperation::Write && error.ErrorCode() == EFBIG) {
            return Outcome(Outcome::Kind::Full);
        }
        // A full disk or a lock that another program keeps. Anything else ends the program.
        if (!error.LeftFileUnchanged()) {
            throw;
        }
        return Outcome::Unwritten(error);
    }
    store.CurrentRecord = stored;
    store.CurrentIndex = index;
    store.NewItemPending = false;
    Announce({adding ? Kind::RecordAdded : Kind::RecordReplaced, index, 1, &store.CurrentRecord});
    return Outcome(Outcome::Kind::Done, index);
}

Outcome Session::SaveItem(const ReferenceRecord& item) {
    if (!store.FileOpen) {
        return Outcome(Outcome::Kind::NotOpen);
    }
    return StoreItem(item, false);
}

namespace {

void CloseQuietly(ReferenceFile& file) {
    try {
        file.Close();
    } catch (const FileError&) {
        // Nothing of the item was left in it.
    }
}

} // namespace

// The file is written over in place rather than emptied first, so that a failed write leaves a file
// that was there as it was.
Outcome Session::SaveItemToNewFile(const std::string& path, const ReferenceRecord& item) {
    if (FileInUse(path)) {
        return Outcome(Outcome::Kind::InUse);
    }
    if (IsReadOnlyFile(path)) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    std::error_code error;
    const bool existed = std::filesystem::exists(path, error);
    try {
        store.file.OpenOrCreate(path);
    } catch (const FileError& failure) {
        return Outcome::Unwritten(failure);
    }
    try {
        const FileLock lock = store.file.LockForWriting();
        store.file.Write(item);
        store.file.Truncate();
    } catch (const FileError& failure) {
        if (!failure.LeftFileUnchanged()) {
            throw;
        }
        CloseQuietly(store.file);
        if (!existed) {
            std::filesystem::remove(path, error);
        }
        return Outcome::Unwritten(failure);
    }
    store.CurrentRecord = item;
    store.FileOpen = true;
    store.CurrentIndex = 0;
    store.NewItemPending = false;
    Announce({Kind::FileOpened});
    return Outcome(Outcome::Kind::Done, 0);
}

Outcome Session::PasteRecord() {
    if (!store.FileOpen) {
        return Outcome(Outcome::Kind::NotOpen);
    }
    return StoreItem(store.RecordClipboard, false);
}

Outcome Session::StoreReceivedReference(const ReferenceRecord& reference) {
    if (!store.FileOpen) {
        const std::string path(DdeScratchFileName);
        // A "tempfile.bib" that is a link to the project, the style file, the export file or the
        // record clipboard would have a record written into it.
        if (FileInUse(path)) {
            return Outcome(Outcome::Kind::InUse);
        }
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0) {
            if (!store.file.OpenExisting(path, FileAccess::AsAllowed)) {
                throw FileError(FileOperation::Open, path, 0, "it cannot be opened");
            }
        } else if (errno == ENOENT) {
            store.file.Create(path);
        } else {
            throw FileError(FileOperation::Open, path, errno);
        }
        store.FileOpen = true;
        Announce({Kind::FileOpened});
    }
    // A poked reference is a new one, whatever the window shows.
    return StoreItem(reference, true);
}

Outcome Session::DeleteShownRecord(WorkProgress& progress) {
    if (!store.FileOpen) {
        return Outcome(Outcome::Kind::NotOpen);
    }
    if (store.file.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    const std::int32_t deleted = store.CurrentIndex;
    {
        // Other programs' writers wait for the whole shuffle: a record appended part way through
        // would be cut off by the truncation, which counts from the end as it was.
        const FileLock lock = store.file.LockForWriting();
        const std::int32_t count = store.file.Count();
        if (deleted >= count) {
            return Outcome(Outcome::Kind::Nothing); // an empty file: nothing is shown from it
        }
        progress.Started();
        const ReferenceRecord removed = store.file.ReadRecord(deleted);
        std::int32_t moved = deleted; // the records before this one have taken the next one's place
        for (; moved + 1 < count && !progress.Cancelled(); ++moved) {
            store.file.MoveRecord(moved + 1, moved);
            progress.Step(moved);
        }
        if (moved + 1 < count) {
            // Cancelled: the records go back to their places and the file is as it was.
            for (std::int32_t back = moved - 1; back > deleted; --back) {
                store.file.MoveRecord(back - 1, back);
            }
            store.file.ReplaceRecord(deleted, removed);
            return Outcome(Outcome::Kind::Cancelled);
        }
        store.file.Seek(count - 1);
        store.file.Truncate();
    }
    store.RequestedIndex = deleted > 0 ? deleted - 1 : 0;
    Announce({Kind::RecordDeleted, deleted});
    return Outcome(Outcome::Kind::Done, deleted);
}

Outcome Session::AppendFile(const std::string& path) {
    if (!store.FileOpen) {
        return Outcome(Outcome::Kind::NotOpen);
    }
    if (store.file.IsReadOnly()) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    ReferenceFile other;
    if (!other.OpenExisting(path, FileAccess::ReadOnly)) {
        return Outcome(Outcome::Kind::NotFound);
    }
    // Its text would come in as records of garbage.
    if (other.HoldsText()) {
        return Outcome(Outcome::Kind::NotRecords);
    }
    const std::int32_t count = other.Count();
    std::int32_t first = 0;
    bool full = false;
    {
        // Held until the last record is in, so that no other program's writer fills the room counted;
        // let go before any message, which would keep it for as long as the user takes.
        const FileLock lock = store.file.LockForWriting();
        first = store.file.Count();
        // All or nothing: a file cut off halfway through another would be hard to tell from a whole one.
        full = first + count > MaxRecords;
        for (std::int32_t i = 0; !full && i < count; ++i) {
            store.file.Append(other.ReadRecord(i));
        }
    }
    other.Close();
    if (full) {
        return Outcome(Outcome::Kind::Full);
    }
    if (count > 0) {
        Announce({Kind::RecordsAppended, first, count});
    }
    return Outcome(Outcome::Kind::Done, count);
}

Outcome Session::SaveFileAs(const std::string& path) {
    if (!store.FileOpen) {
        return Outcome(Outcome::Kind::NotOpen);
    }
    if (FileInUse(path, store.file.Path())) {
        return Outcome(Outcome::Kind::InUse);
    }
    if (IsReadOnlyFile(path)) {
        return Outcome(Outcome::Kind::ReadOnly);
    }
    // The copy is written beside the chosen file and renamed over it, so the chosen name may be the
    // open file's own; until then the open file stays open. From then on the session works on the
    // chosen file, even if closing the old one fails.
    std::optional<ReferenceFile> copy;
    try {
        copy = ReplaceWithCopy(store.file, path);
    } catch (const FileError& error) {
        // Nothing has changed hands: a copy that failed part way was removed, and the open file
        // stays open (a copy renamed into place that cannot be opened again is whole).
        return Outcome::Unwritten(error);
    }
    ReferenceFile previous = std::exchange(store.file, std::move(*copy));
    previous.Close();
    return {};
}
