#include "mainwin/EditCommands.h"

#include <optional>
#include <string>

#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "mainwin/MainWindow.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "session/Session.h"

using namespace platform;

EditCommands::EditCommands(MainWindow& window, Session& session)
    : window(window), session(session), store(session.Store()) {}

void EditCommands::Cut() {
    SendToFocusedControl(WM_CUT);
}

void EditCommands::Copy() {
    SendToFocusedControl(WM_COPY);
}

void EditCommands::Paste() {
    SendToFocusedControl(WM_PASTE);
}

void EditCommands::SendToFocusedControl(unsigned message) {
    if (const int id = window.FocusedItem(); id != 0) {
        window.Item(id).SendMessage(message);
    }
}

void EditCommands::CopyRecord() {
    window.Reported(session.CopyRecord(),
                    {"Not copied", "The record could not be copied.", "The record clipboard is as it was."});
}

void EditCommands::PasteRecord() {
    if (!session.ReadRecordClipboard()) {
        MessageBox(&window, "???ERROR - Paste File NOT FOUND", "???ERROR", MB_OK | MB_ICONSTOP);
        return;
    }
    if (store.FileOpen && store.file.IsReadOnly()) {
        ReportReadOnlyFile(&window);
        return;
    }
    if (MessageBox(&window, "Sure you want to paste?", "Excuse me...", MB_YESNOCANCEL) != IDYES) {
        return;
    }
    if (!store.FileOpen) {
        window.RunCommand(commands::SaveFileAs);
        if (!store.FileOpen) {
            return;
        }
    }
    if (!window.FollowReplacedFile()) {
        return;
    }
    // The item shown stays unless the record is in the file: it is shown only then.
    if (window.Reported(session.PasteRecord(),
                        {"Not pasted", "The record could not be pasted.", "The file is as it was."})) {
        window.ShowCurrentRecord();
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

void EditCommands::DeleteRecord() {
    if (!store.FileOpen) {
        MessageBox(&window, "File Must be Open!", "Sorry...", MB_OK);
        return;
    }
    if (store.file.IsReadOnly()) {
        ReportReadOnlyFile(&window);
        return;
    }
    // The record the user agreed to delete may not be the one at its place in a file put in its stead.
    if (MessageBox(&window, "Are You Sure?", "Delete Record", MB_YESNOCANCEL) != IDYES ||
        !window.FollowReplacedFile()) {
        return;
    }
    WaitCursor wait;
    DeleteProgress progress(&window);
    if (session.DeleteShownRecord(progress).Done()) {
        window.ShowRecord();
    }
}
