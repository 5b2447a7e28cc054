// The Export menu: the citation of the shown reference on the clipboard (801), in-text citations
// (802-804), and the export file (805, 806).

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/ExtensionSaveDialog.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "store/AuxiliaryFiles.h"
#include "store/OutputCheck.h"
#include "styles/StyleMessages.h"

using namespace platform;

namespace {

void ShowMessage(Window* owner, const StyleMessage& message, unsigned flags = MB_OK) {
    MessageBox(owner, std::string(message.text), std::string(message.caption), flags);
}

} // namespace

void MainWindow::BuildExportCommands() {
    OnCommand(commands::FormatReference, [this] { FormatReference(); });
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

bool MainWindow::FormatReference() {
    const FormatterFlags flags{.ProjectOpen = ProjectOpen,
                               .ProjectExporting = ProjectExporting,
                               .SuppressClipboard = SuppressClipboard,
                               .QuietFormat = QuietFormat};
    const FormatOutcome outcome = ::FormatReference(store.CurrentRecord, store.NewItemPending, CurrentStyle,
                                                    flags, styleFile, StyleBuffer, formatted);
    switch (outcome.status) {
    case FormatStatus::ItemMustBeSaved:
        ShowMessage(this, ItemMustBeSavedMessage, MB_OK | MB_ICONSTOP);
        return false;
    case FormatStatus::NoStyle:
        ShowMessage(this, ChooseStyleMessage);
        return false;
    case FormatStatus::Formatted:
        break;
    }
    if (outcome.appendToProject) {
        AppendToProject();
    }
    if (outcome.putOnClipboard) {
        clipboard::Put(CitationClipboardData(formatted.PlainText, RtfDocument(formatted.RtfText)));
    }
    if (outcome.showStatusText) {
        ShowStatusText(ExportingStatusText);
    }
    return true;
}

void MainWindow::MakeInTextCitation() {
    const InTextResult result = ::MakeInTextCitation(store.CurrentRecord, store.FileOpen, CurrentStyle,
                                                     inTextMode, styleFile, StyleBuffer);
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

bool MainWindow::RefuseFileInUse(const std::string& path, const std::string& replaced) {
    std::vector<std::string> inUse = {store.file.Path(),          project.Path(),    styleFile.Path(),
                                      std::string(StyleFileName), exportFile.Path(), RecordClipboardPath()};
    std::erase_if(inUse, [&replaced](const std::string& file) { return SameFile(file, replaced); });
    if (!FileInUseAs(path, inUse)) {
        return false;
    }
    MessageBox(this, OutputInUseMessage(path), "Sorry...", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void MainWindow::ExportToFile() {
    if (!exportFile.IsOpen()) {
        ExtensionSaveDialog dialog(this, "", &ExportFile::WithDefaultExtension);
        const std::optional<std::string> path = dialog.Run();
        if (!path || RefuseFileInUse(*path)) {
            return;
        }
        exportFile.Create(*path);
    }
    if (FormatReference()) {
        exportFile.Append(formatted.LastPlainText);
    }
}

void MainWindow::CloseExportFile() {
    if (!exportFile.IsOpen()) {
        ShowMessage(this, NoExportFileMessage);
        return;
    }
    if (MessageBox(this, std::string(CloseExportFileQuestion.text),
                   std::string(CloseExportFileQuestion.caption), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        exportFile.Close();
    }
}
