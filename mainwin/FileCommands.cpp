// The File menu's commands on whole reference files: New, Open, Save, Save As and Append.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/FileDialog.h"
#include "dialogs/StatusPopup.h"
#include "listsearch/ListViewWindow.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ReadOnlyFiles.h"
#include "platform/Desktop.h"
#include "store/ConflictCopies.h"
#include "store/FileCaption.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/ReferenceFileCopy.h"
#include "store/Windows1252.h"

using namespace platform;

void MainWindow::BuildFileCommands() {
    OnCommand(104, [this] { NewFile(); });
    OnCommand(106, [this] { OpenFile(); });
    OnCommand(111, [this] { SaveFile(); });
    OnCommand(102, [this] { SaveFileAs(); });
    OnCommand(110, [this] { AppendFile(); });
}

void MainWindow::SetFileCaption(const std::string& name) {
    SetCaptionUtf8(FileCaption("Folianex   ", name));
}

// Once, as the file is opened: the other version a sync program kept may hold what this one lacks.
void MainWindow::ReportConflictCopies(const std::string& name) {
    const std::vector<std::string> copies = ConflictCopiesBeside(name);
    if (copies.empty()) {
        return;
    }
    const bool one = copies.size() == 1;
    std::string text = one ? "A sync program left another version of this file beside it:\n"
                           : "A sync program left other versions of this file beside it:\n";
    for (const std::string& copy : copies) {
        text += "\n" + Utf8ToWindows1252(copy);
    }
    text += one ? "\n\nIt was made when the file was changed in two places at once, and may hold references "
                  "that this file does not: open it to compare."
                : "\n\nThey were made when the file was changed in two places at once, and may hold "
                  "references that this file does not: open them to compare.";
    MessageBox(this, text, "Conflict copy", MB_OK | MB_ICONINFORMATION);
}

void MainWindow::SetNoFileCaption() {
    SetCaption(NoFileCaption);
}

bool MainWindow::AskToSaveBeforeClosing() {
    // An untouched item, a new one or a record as it is stored, has nothing to save.
    if (!ShownItemToSave()) {
        return true;
    }
    const int answer =
        MessageBox(this, "Do you want to save ?", "File not saved", MB_YESNOCANCEL | MB_ICONSTOP);
    // A cancelled file dialog or a full file keeps everything as it was rather than dropping the item.
    return answer == IDNO || (answer == IDYES && SaveItem());
}

void MainWindow::CloseFile() {
    if (store.FileOpen) {
        store.file.Close();
    }
    store.FileOpen = false;
    ShowNewItem();
    SetNoFileCaption();
    // The list window shows the file just closed.
    CloseListWindows();
}

void MainWindow::NewFile() {
    if (AskToSaveBeforeClosing()) {
        CloseFile();
    }
}

void MainWindow::OpenFile() {
    // The dialog starts where the file open until now lies, not in the working directory.
    const std::string previous = store.FileOpen ? store.file.Path() : std::string();
    // With no file open, a typed item is asked about too: the opened file would take its place.
    if (!AskToSaveBeforeClosing()) {
        return;
    }
    std::string name;
    if (store.FileNameGiven) {
        store.FileNameGiven = false;
        name = store.PendingFileName;
    } else {
        FileDialog dialog(this, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.bib");
        if (!previous.empty()) {
            dialog.StartBeside(previous);
        }
        // Cancelled, the open file stays open and the item shown stays as it is.
        if (dialog.Execute() != IDOK) {
            return;
        }
        name = dialog.Path();
    }
    CloseFile();
    // A file that may only be read opens all the same; the commands that would write to it say so.
    if (!store.file.OpenExisting(name, FileAccess::AsAllowed)) {
        MessageBox(this, "File Not Found", "...Sorry", MB_OK);
        return;
    }
    store.FileOpen = true;
    store.CurrentIndex = 0;
    store.RequestedIndex = 0;
    ShowRecord();
    SetFileCaption(name);
    ReportConflictCopies(name);
}

void MainWindow::SaveFile() {
    if (!store.FileOpen) {
        if (!SaveItem()) {
            return; // nothing was saved, so nothing is reported as saved
        }
    } else if (!AskToSaveItem()) {
        return;
    }
    ShowStatusPopup("Save...", "File Saved", 1.0);
}

void MainWindow::SaveFileAs() {
    if (!store.FileOpen) {
        SaveItem();
        return;
    }
    if (!FollowReplacedFile()) {
        return;
    }
    FileDialog dialog(this, OFN_OVERWRITEPROMPT, "*.bib");
    if (dialog.Execute() != IDOK) {
        return;
    }
    const std::string chosen = WithBibExtension(dialog.Path());
    if (RefuseFileInUse(chosen, store.file.Path()) || RefuseReadOnlyFile(this, chosen)) {
        return;
    }
    // The copy is written beside the chosen file and renamed over it, so the chosen name may be the
    // open file's own; until then the open file stays open and shown. From then on the window works
    // on the chosen file, even if closing the old one fails.
    std::optional<ReferenceFile> copy;
    try {
        WaitCursor wait;
        copy = ReplaceWithCopy(store.file, chosen);
    } catch (const FileError& error) {
        // Nothing has changed hands: a copy that failed part way was removed, and the window goes on
        // with the open file (a copy renamed into place that cannot be opened again is whole).
        ReportUnwritten(error, "Not saved", "The file could not be saved under the name chosen.",
                        "The open file is as it was and stays open.");
        return;
    }
    ReferenceFile previous = std::exchange(store.file, std::move(*copy));
    SetFileCaption(chosen);
    previous.Close();
}

void MainWindow::AppendFile() {
    if (!store.FileOpen) {
        MessageBox(this, "First file must be open!", "Sorry...", MB_OK);
        return;
    }
    if (!FollowReplacedFile()) {
        return;
    }
    if (store.file.IsReadOnly()) {
        ReportReadOnlyFile(this);
        return;
    }
    FileDialog dialog(this, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.bib");
    if (dialog.Execute() != IDOK) {
        return;
    }
    ReferenceFile other;
    if (!other.OpenExisting(dialog.Path(), FileAccess::ReadOnly)) {
        MessageBox(this, "File Not Found", "...Sorry", MB_OK);
        return;
    }
    const std::int32_t count = other.Count();
    bool full = false;
    {
        WaitCursor wait;
        // Held until the last record is in, so that no other program's writer fills the room counted;
        // let go before any message, which would keep it for as long as the user takes.
        const FileLock lock = store.file.LockForWriting();
        // All or nothing: a file cut off halfway through another would be hard to tell from a whole one.
        full = store.file.Count() + count > MaxRecords;
        for (std::int32_t i = 0; !full && i < count; ++i) {
            store.file.Append(other.ReadRecord(i));
        }
    }
    other.Close();
    if (full) {
        ReportFileFull();
        return;
    }
    // The shown record stays; the count, and the list of the file, take in what came.
    if (store.NewItemPending) {
        SetItemText(661, std::to_string(store.file.Count()));
    } else {
        RefreshCounters();
    }
    if (count > 0 && store.ListWindowOpen) {
        FolianView().RefillLines();
    }
    ShowStatusText(std::to_string(count) + (count == 1 ? " reference appended" : " references appended"));
}
