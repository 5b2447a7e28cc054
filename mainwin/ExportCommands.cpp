/*
 * Turns the shown reference into output: a formatted citation, an in-text citation on the
 * clipboard, or an entry in an export file. The work is done by the session and the window; this
 * code decides whether it may start and tells the user why not. Formatting, in-text citation and
 * export first pass RefuseChangedItem, so edits not yet saved stop them before anything is
 * produced. The in-text mode and the open export file both outlast a single command.
 */
#include "mainwin/ExportCommands.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/TextExportDialog.h"
#include "mainwin/CommandIds.h"
#include "mainwin/FormatMessages.h"
#include "mainwin/MainWindow.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "styles/StyleMessages.h"

using namespace platform;

ExportCommands::ExportCommands(MainWindow& window, Session& session)
    : window(window), session(session), store(session.Store()) {}

void ExportCommands::FormatReference() {
    if (!RefuseChangedItem()) {
        window.FormatReference({});
    }
}

// The mode is set before the command runs because InTextCitation reads it; it stays set
// afterwards, even if that run is refused.
void ExportCommands::Parenthesised() {
    inTextMode = InTextMode::Parenthesised;
    window.RunCommand(commands::InTextCitation);
}

void ExportCommands::YearInParentheses() {
    inTextMode = InTextMode::YearInParentheses;
    window.RunCommand(commands::InTextCitation);
}

void ExportCommands::InTextCitation() {
    if (RefuseChangedItem()) {
        return;
    }
    const InTextResult result = session.MakeInTextCitation(inTextMode);
    switch (result.status) {
    case InTextStatus::Made:
        // Only a made citation reaches the clipboard; every other status leaves its contents
        // alone.
        clipboard::Put({{std::string(clipboard::TextFormat), result.citation}});
        break;
    case InTextStatus::NoStyle:
        ShowStyleMessage(&window, ChooseStyleMessage);
        break;
    case InTextStatus::NotSupported:
        ShowStyleMessage(&window, InTextNotSupportedMessage);
        break;
    case InTextStatus::FileNotOpen:
        ShowStyleMessage(&window, FileMustBeOpenMessage);
        break;
    case InTextStatus::PatternError:
        ShowStyleMessage(&window, InTextStyleErrorMessage);
        break;
    }
}

// The formatter cites CurrentRecord, which holds Citation Source's changes but not the texts typed
// into the window until Save Item: with such edits on screen the citation would not be of the
// reference shown, so it is refused as a new item's is.
bool ExportCommands::RefuseChangedItem() {
    // A pending new item passes here even with typed texts; only a stored record is refused.
    if (store.NewItemPending || !window.ShownTextsChanged()) {
        return false;
    }
    ShowStyleMessage(&window, ItemMustBeSavedMessage, MB_OK | MB_ICONSTOP);
    return true;
}

void ExportCommands::ExportToFile() {
    if (RefuseChangedItem()) {
        return;
    }
    // The file is asked for only when none is open, so later exports go to the same one without a
    // dialog.
    if (!session.ExportFileOpen()) {
        TextExportDialog dialog(&window, "", &ExportFile::WithDefaultExtension);
        const std::optional<std::string> path = dialog.Run();
        // The test for a cancelled dialog must come first, since the path is dereferenced next.
        if (!path || window.RefuseFileInUse(*path)) {
            return;
        }
        session.OpenExportFile(*path, dialog.Encoding());
    }
    window.CarryOut(session.ExportToFile({}));
}

void ExportCommands::CloseExportFile() {
    if (!session.ExportFileOpen()) {
        ShowStyleMessage(&window, NoExportFileMessage);
        return;
    }
    // No and Cancel both leave the export file open.
    if (MessageBox(&window, std::string(CloseExportFileQuestion.text),
                   std::string(CloseExportFileQuestion.caption), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        session.CloseExportFile();
    }
}
