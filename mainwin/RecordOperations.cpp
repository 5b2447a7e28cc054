// The Edit menu's commands on the focused control's text and on whole records: Cut, Copy, Paste,
// Copy Record, Paste Record and Delete Record.

#include <optional>
#include <string>

#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "mainwin/MainWindow.h"
#include "platform/Control.h"
#include "platform/Desktop.h"

using namespace platform;

void MainWindow::BuildRecordOperationCommands() {
    OnCommand(commands::Cut, [this] { SendToFocusedControl(WM_CUT); });
    OnCommand(commands::Copy, [this] { SendToFocusedControl(WM_COPY); });
    OnCommand(commands::Paste, [this] { SendToFocusedControl(WM_PASTE); });
    OnCommand(commands::CopyRecord, [this] { CopyRecord(); });
    OnCommand(commands::PasteRecord, [this] { PasteRecord(); });
    OnCommand(commands::DeleteRecord, [this] { DeleteRecord(); });
}

void MainWindow::SendToFocusedControl(unsigned message) {
    if (const int id = FocusedItem(); id != 0) {
        Item(id).SendMessage(message);
    }
}

void MainWindow::CopyRecord() {
    Reported(session.CopyRecord(),
             {"Not copied", "The record could not be copied.", "The record clipboard is as it was."});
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
    // The item shown stays unless the record is in the file: it is shown only then.
    if (Reported(session.PasteRecord(),
                 {"Not pasted", "The record could not be pasted.", "The file is as it was."})) {
        ShowCurrentRecord();
    }
}

namespace {

// The shuffle's pop-up, which counts the records moved and can stop it.
class DeleteProgress final : public WorkProgress {
public:
    explicit DeleteProgress(Window* owner) : owner(owner) {}

    void Started() override { work.emplace(owner, "Delete Record", "Deleting...", 5.0); }
    void Step(std::int32_t moved) override {
        if (moved % 10 == 0) {
            // The spaces wrap the record number onto the pop-up's second line.
            UpdateStatusPopup("Deleting...." + std::string(55, ' ') + "Shuffling Record " +
                              std::to_string(moved));
        }
    }
    bool Cancelled() override { return work && work->Cancelled(); }

private:
    Window* owner;
    std::optional<CancellableWork> work;
};

} // namespace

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
    WaitCursor wait;
    DeleteProgress progress(this);
    if (session.DeleteShownRecord(progress).Done()) {
        ShowRecord();
    }
}
