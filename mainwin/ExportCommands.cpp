// The Export menu: the citation of the shown reference on the clipboard (801), in-text citations
// (802-804), and the export file (805, 806).

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/FileRefusals.h"
#include "dialogs/TextExportDialog.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "store/Windows1252.h"
#include "styles/StyleMessages.h"

using namespace platform;

namespace {

void ShowMessage(Window* owner, const StyleMessage& message, unsigned flags = MB_OK) {
    MessageBox(owner, std::string(message.text), std::string(message.caption), flags);
}

} // namespace

void MainWindow::BuildExportCommands() {
    OnCommand(commands::FormatReference, [this] {
        if (!RefuseChangedItem()) {
            FormatReference({});
        }
    });
    OnCommand(commands::InTextCitation, [this] { MakeInTextCitation(); });
    OnCommand(commands::Parenthesised, [this] {
        inTextMode = InTextMode::Parenthesised;
        RunCommand(commands::InTextCitation);
    });
    OnCommand(commands::YearInParentheses, [this] {
        inTextMode = InTextMode::YearInParentheses;
        RunCommand(commands::InTextCitation);
    });
    OnCommand(commands::ExportToFile, [this] { ExportToFile(); });
    OnCommand(commands::CloseExportFile, [this] { CloseExportFile(); });
}

bool MainWindow::FormatReference(const FormatFlags& flags) {
    const FormatResult result = session.Format(flags);
    CarryOut(result);
    return result.Formatted();
}

void MainWindow::CarryOut(const FormatResult& result) {
    switch (result.status) {
    case FormatStatus::ItemMustBeSaved:
        ShowMessage(this, ItemMustBeSavedMessage, MB_OK | MB_ICONSTOP);
        return;
    case FormatStatus::NoStyle:
        ShowMessage(this, ChooseStyleMessage);
        return;
    case FormatStatus::Formatted:
        break;
    }
    switch (result.project) {
    case ProjectAppend::None:
    case ProjectAppend::Held:
    case ProjectAppend::Appended: // the project window follows the project itself
        break;
    case ProjectAppend::ReadOnly:
        ReportReadOnlyFile(this);
        break;
    case ProjectAppend::Full:
        ProjectWindow::ReportProjectFull(this);
        break;
    case ProjectAppend::Failed:
        MessageBox(this,
                   "The reference could not be added to the project.\n\n" +
                       Utf8ToWindows1252(result.projectError) + "\n\nThe project is as it was.",
                   "Not added", MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    if (!result.clipboard.empty()) {
        clipboard::Put(result.clipboard);
    }
    if (!result.statusText.empty()) {
        ShowStatusText(result.statusText);
    }
}

void MainWindow::MakeInTextCitation() {
    if (RefuseChangedItem()) {
        return;
    }
    const InTextResult result = session.MakeInTextCitation(inTextMode);
    switch (result.status) {
    case InTextStatus::Made:
        clipboard::Put({{std::string(clipboard::TextFormat), result.citation}});
        break;
    case InTextStatus::NoStyle:
        ShowMessage(this, ChooseStyleMessage);
        break;
    case InTextStatus::NotSupported:
        ShowMessage(this, InTextNotSupportedMessage);
        break;
    case InTextStatus::FileNotOpen:
        ShowMessage(this, FileMustBeOpenMessage);
        break;
    case InTextStatus::PatternError:
        ShowMessage(this, InTextStyleErrorMessage);
        break;
    }
}

void MainWindow::RunExportCommand(ExportCommand command) {
    switch (command) {
    case ExportCommand::Cite:
        RunCommand(commands::FormatReference);
        break;
    case ExportCommand::ToFile:
        RunCommand(commands::ExportToFile);
        break;
    case ExportCommand::CloseFile:
        RunCommand(commands::CloseExportFile);
        break;
    }
}

bool MainWindow::RefuseFileInUse(const std::string& path, const std::string& replaced) {
    if (!session.FileInUse(path, replaced)) {
        return false;
    }
    ReportFileInUse(this, path);
    return true;
}

// The formatter cites CurrentRecord, which holds Citation Source's changes but not the texts typed
// into the window until Save Item: with such edits on screen the citation would not be of the
// reference shown, so it is refused as a new item's is.
bool MainWindow::RefuseChangedItem() {
    if (store.NewItemPending || !ShownTextsChanged()) {
        return false;
    }
    ShowMessage(this, ItemMustBeSavedMessage, MB_OK | MB_ICONSTOP);
    return true;
}

void MainWindow::ExportToFile() {
    if (RefuseChangedItem()) {
        return;
    }
    if (!session.ExportFileOpen()) {
        TextExportDialog dialog(this, "", &ExportFile::WithDefaultExtension);
        const std::optional<std::string> path = dialog.Run();
        if (!path || RefuseFileInUse(*path)) {
            return;
        }
        session.OpenExportFile(*path, dialog.Encoding());
    }
    CarryOut(session.ExportToFile({}));
}

void MainWindow::CloseExportFile() {
    if (!session.ExportFileOpen()) {
        ShowMessage(this, NoExportFileMessage);
        return;
    }
    if (MessageBox(this, std::string(CloseExportFileQuestion.text),
                   std::string(CloseExportFileQuestion.caption), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        session.CloseExportFile();
    }
}
