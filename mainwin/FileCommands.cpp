#include "mainwin/FileCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "dialogs/FileDialog.h"
#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "store/ConflictCopies.h"
#include "store/FileNames.h"
#include "store/Windows1252.h"

using namespace platform;

FileCommands::FileCommands(MainWindow& window, Session& session)
    : window(window), session(session), store(session.Store()) {}

// Once, as the file is opened: the other version a sync program kept may hold what this one lacks.
void FileCommands::ReportConflictCopies(const std::string& name) {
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
    MessageBox(&window, text, "Conflict copy", MB_OK | MB_ICONINFORMATION);
}

bool FileCommands::AskToSaveBeforeClosing() {
    // An untouched item, a new one or a record as it is stored, has nothing to save.
    if (!window.ShownItemToSave()) {
        return true;
    }
    const int answer =
        MessageBox(&window, "Do you want to save ?", "File not saved", MB_YESNOCANCEL | MB_ICONSTOP);
    // A cancelled file dialog or a full file keeps everything as it was rather than dropping the item.
    return answer == IDNO || (answer == IDYES && window.SaveItem());
}

void FileCommands::CloseFile() {
    session.CloseFile();
    window.ShowNewItem();
    window.SetNoFileCaption();
}

void FileCommands::NewFile() {
    if (AskToSaveBeforeClosing()) {
        CloseFile();
    }
}

void FileCommands::OpenFile() {
    // The dialog starts where the file open until now lies, not in the working directory.
    const std::string previous = store.FileOpen ? store.file.Path() : std::string();
    // With no file open, a typed item is asked about too: the opened file would take its place.
    if (!AskToSaveBeforeClosing()) {
        return;
    }
    std::string name;
    if (std::optional<std::string> given = window.TakeGivenFileName()) {
        name = *given;
    } else {
        FileDialog dialog(&window, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.bib");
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
    if (!window.Reported(session.Open(name), {}, name)) {
        return;
    }
    window.ShowRecord();
    window.SetFileCaption(name);
    ReportConflictCopies(name);
}

void FileCommands::SaveFile() {
    if (!store.FileOpen) {
        if (!window.SaveItem()) {
            return; // nothing was saved, so nothing is reported as saved
        }
    } else if (!window.AskToSaveItem()) {
        return;
    }
    ShowStatusPopup("Save...", "File Saved", 1.0);
}

void FileCommands::SaveFileAs() {
    if (!store.FileOpen) {
        window.SaveItem();
        return;
    }
    if (!window.FollowReplacedFile()) {
        return;
    }
    FileDialog dialog(&window, OFN_OVERWRITEPROMPT, "*.bib");
    if (dialog.Execute() != IDOK) {
        return;
    }
    const std::string chosen = WithBibExtension(dialog.Path());
    Outcome outcome;
    {
        WaitCursor wait;
        outcome = session.SaveFileAs(chosen);
    }
    if (window.Reported(outcome,
                        {"Not saved", "The file could not be saved under the name chosen.",
                         "The open file is as it was and stays open."},
                        chosen)) {
        window.SetFileCaption(chosen);
    }
}

void FileCommands::AppendFile() {
    if (!store.FileOpen) {
        MessageBox(&window, "First file must be open!", "Sorry...", MB_OK);
        return;
    }
    if (!window.FollowReplacedFile()) {
        return;
    }
    if (store.file.IsReadOnly()) {
        ReportReadOnlyFile(&window);
        return;
    }
    FileDialog dialog(&window, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.bib");
    if (dialog.Execute() != IDOK) {
        return;
    }
    Outcome outcome;
    {
        WaitCursor wait;
        outcome = session.AppendFile(dialog.Path());
    }
    if (!window.Reported(outcome, {}, dialog.Path())) {
        return;
    }
    // The shown record stays; the count takes in what came, and the list of the file follows it.
    const std::int32_t count = outcome.index;
    window.ShowCounters();
    window.ShowStatusText(std::to_string(count) +
                          (count == 1 ? " reference appended" : " references appended"));
}
