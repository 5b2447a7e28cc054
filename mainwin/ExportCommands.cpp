// The Export menu: the citation of the shown reference on the clipboard (801), in-text citations
// (802-804), and the export file (805, 806).

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/FileDialog.h"
#include "mainwin/MainWindow.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "styles/StyleMessages.h"

using namespace platform;

namespace {

enum : int {
    FormatReferenceCommand = 801,
    InTextCitationCommand = 802,
    ParenthesisedCommand = 803,
    YearInParenthesesCommand = 804,
    ExportToFileCommand = 805,
    CloseExportFileCommand = 806,
};

void ShowMessage(Window* owner, const StyleMessage& message, unsigned flags = MB_OK) {
    MessageBox(owner, std::string(message.text), std::string(message.caption), flags);
}

// The save dialog asks before it replaces the name chosen; a name that ".ref" is added to is
// asked about here, so that an export never empties a file the user was not asked about.
class ExportFileDialog : public FileDialog {
public:
    explicit ExportFileDialog(Window* owner) : FileDialog(owner, OFN_OVERWRITEPROMPT, ""), owner(owner) {}

protected:
    bool CanClose(const std::string& chosen) override {
        const std::string path = ExportFile::WithDefaultExtension(chosen);
        std::error_code error;
        if (path == chosen || !std::filesystem::exists(path, error)) {
            return true;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        return MessageBox(owner, name + " already exists.\nDo you want to replace it?", "Save File",
                          MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }

private:
    Window* owner;
};

} // namespace

void MainWindow::BuildExportCommands() {
    OnCommand(FormatReferenceCommand, [this] { FormatReference(); });
    OnCommand(InTextCitationCommand, [this] { MakeInTextCitation(); });
    OnCommand(ParenthesisedCommand, [this] {
        inTextMode = InTextMode::Parenthesised;
        RunCommand(InTextCitationCommand);
    });
    OnCommand(YearInParenthesesCommand, [this] {
        inTextMode = InTextMode::YearInParentheses;
        RunCommand(InTextCitationCommand);
    });
    OnCommand(ExportToFileCommand, [this] { ExportToFile(); });
    OnCommand(CloseExportFileCommand, [this] { CloseExportFile(); });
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
        std::vector<std::pair<std::string, std::string>> formats;
        if (!formatted.PlainText.empty()) {
            formats.emplace_back(clipboard::TextFormat, formatted.PlainText);
        }
        formats.emplace_back(clipboard::RtfFormat, RtfDocument(formatted.RtfText));
        clipboard::Put(formats);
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

void MainWindow::ExportToFile() {
    if (!exportFile.IsOpen()) {
        ExportFileDialog dialog(this);
        if (dialog.Execute() != IDOK) {
            return;
        }
        exportFile.Create(ExportFile::WithDefaultExtension(dialog.Path()));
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
