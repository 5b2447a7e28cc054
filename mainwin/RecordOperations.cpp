// The Edit menu's commands on the focused control's text and on whole records: Cut, Copy, Paste,
// Copy Record, Paste Record and Delete Record.

#include <optional>
#include <string>

#include "dialogs/StatusPopup.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ReadOnlyFiles.h"
#include "platform/Control.h"
#include "platform/Desktop.h"

using namespace platform;

void MainWindow::BuildRecordOperationCommands() {
    OnCommand(201, [this] { SendToFocusedControl(WM_CUT); });
    OnCommand(202, [this] { SendToFocusedControl(WM_COPY); });
    OnCommand(203, [this] { SendToFocusedControl(WM_PASTE); });
    OnCommand(205, [this] { CopyRecord(); });
    OnCommand(206, [this] { PasteRecord(); });
    OnCommand(207, [this] { DeleteRecord(); });
}

void MainWindow::SendToFocusedControl(unsigned message) {
    if (const int id = FocusedItem(); id != 0) {
        Item(id).SendMessage(message);
    }
}

void MainWindow::CopyRecord() {
    try {
        session.CopyRecord();
    } catch (const FileError& error) {
        if (!error.LeftFileUnchanged()) {
            throw;
        }
        ReportUnwritten(error, "Not copied", "The record could not be copied.",
                        "The record clipboard is as it was.");
    }
}

void MainWindow::PasteRecord() {
    if (!session.ReadRecordClipboard()) {
        MessageBox(this, "???ERROR - Paste File NOT FOUND", "???ERROR", MB_OK | MB_ICONSTOP);
        return;
    }
    if (store.FileOpen && store.file.IsReadOnly()) {
        ReportReadOnlyFile(this);
        return;
    }
    if (MessageBox(this, "Sure you want to paste?", "Excuse me...", MB_YESNOCANCEL) != IDYES) {
        return;
    }
    if (!store.FileOpen) {
        SaveFileAs();
        if (!store.FileOpen) {
            return;
        }
    }
    if (!FollowReplacedFile()) {
        return;
    }
    PasteOutcome outcome = PasteOutcome::Pasted;
    try {
        outcome = session.PasteRecord();
    } catch (const FileError& error) {
        // The item shown stays: the record is shown only once it is in the file.
        if (!error.LeftFileUnchanged()) {
            throw;
        }
        ReportUnwritten(error, "Not pasted", "The record could not be pasted.", "The file is as it was.");
        return;
    }
    if (outcome == PasteOutcome::FileFull) {
        ReportFileFull();
        return;
    }
    ShowCurrentRecord();
}

void MainWindow::DeleteRecord() {
    if (!store.FileOpen) {
        MessageBox(this, "File Must be Open!", "Sorry...", MB_OK);
        return;
    }
    if (store.file.IsReadOnly()) {
        ReportReadOnlyFile(this);
        return;
    }
    // The record the user agreed to delete may not be the one at its place in a file put in its stead.
    if (MessageBox(this, "Are You Sure?", "Delete Record", MB_YESNOCANCEL) != IDYES ||
        !FollowReplacedFile()) {
        return;
    }
    const std::int32_t deleted = store.CurrentIndex;
    WaitCursor wait;
    std::optional<CancellableWork> work;
    {
        // Other programs' writers wait for the whole shuffle: a record appended part way through
        // would be cut off by the truncation, which counts from the end as it was.
        const FileLock lock = store.file.LockForWriting();
        const std::int32_t count = store.file.Count();
        if (deleted >= count) {
            return; // an empty file: nothing is shown from it, so there is nothing to delete
        }
        work.emplace(this, "Delete Record", "Deleting...", 5.0);
        const ReferenceRecord removed = store.file.ReadRecord(deleted);
        std::int32_t moved = deleted; // the records before this one have taken the next one's place
        for (; moved + 1 < count && !work->Cancelled(); ++moved) {
            store.file.MoveRecord(moved + 1, moved);
            if (moved % 10 == 0) {
                // The spaces wrap the record number onto the pop-up's second line.
                UpdateStatusPopup("Deleting...." + std::string(55, ' ') + "Shuffling Record " +
                                  std::to_string(moved));
            }
        }
        if (moved + 1 < count) {
            // Cancelled: the records go back to their places and the file is as it was.
            for (std::int32_t back = moved - 1; back > deleted; --back) {
                store.file.MoveRecord(back - 1, back);
            }
            store.file.ReplaceRecord(deleted, removed);
            return;
        }
        store.file.Seek(count - 1);
        store.file.Truncate();
    }
    store.RequestedIndex = deleted > 0 ? deleted - 1 : 0;
    ShowRecord();
    RefillListWindows(deleted);
}
