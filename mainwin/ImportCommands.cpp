// The Import menu: commands 301 to 305 and 307 to 309 run one import each, from the input file the user picks
// into the open reference file or a new one.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/FileDialog.h"
#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "import/ImportFormat.h"
#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "store/FileNames.h"

using namespace platform;

namespace {

// What an import run asks of the user and shows in the main window.
class MenuImportUser final : public ImportUser {
public:
    MenuImportUser(MainWindow& window, std::function<void(const std::string&)> setCaption)
        : window(window), setCaption(std::move(setCaption)) {}

    void ShowWaitCursor() override { waitCursor.emplace(); }
    // A long import keeps the windows painting as it goes, and its pop-up, shown once the target is
    // open, counts the references and can stop the run between two of them.
    void ReferenceWritten() override {
        if (!work) {
            work.emplace(&window, "Import", "Importing...", PopupSeconds);
        }
        if (++written % ProgressReferences == 0 && !work->Cancelled()) {
            UpdateStatusPopup("Importing...  Reference " + std::to_string(written));
        }
        KeepPainting();
    }
    bool Cancelled() const override { return work && work->Cancelled(); }
    void ShowMessage(std::string_view text, std::string_view caption) override {
        MessageBox(&window, std::string(text), std::string(caption), MB_OK);
    }
    std::optional<std::string> AskTargetFile() override {
        FileDialog dialog(&window, OFN_OVERWRITEPROMPT, "*.*");
        if (dialog.Execute() != IDOK || window.RefuseFileInUse(WithBibExtension(dialog.Path())) ||
            RefuseReadOnlyFile(&window, WithBibExtension(dialog.Path()))) {
            return std::nullopt;
        }
        return dialog.Path();
    }
    void TargetCreated(const std::string& path) override { setCaption(path); }
    void ShowFirstRecord() override { window.SendMessage(MainWindow::ShowRecordMessage); }

private:
    static constexpr double PopupSeconds = 32;
    static constexpr int ProgressReferences = 64;

    MainWindow& window;
    std::function<void(const std::string&)> setCaption;
    std::optional<CancellableWork> work;
    int written = 0;
    // The arrow comes back when the run's user goes, however the run ended.
    std::optional<WaitCursor> waitCursor;
};

// Commands 301 to 305 and 307 to 309 (RIS, BibTeX, CSL-JSON); 306 has no handler.
constexpr std::pair<int, ImportFormat> ImportMenu[] = {
    {commands::ImportNlm, ImportFormat::Nlm},
    {commands::ImportPsycLit, ImportFormat::PsycLit},
    {commands::ImportBrs, ImportFormat::Brs},
    {commands::ImportGeneric, ImportFormat::Generic},
    {commands::ImportFormatted, ImportFormat::Formatted},
    {commands::ImportRis, ImportFormat::Ris},
    {commands::ImportBibtex, ImportFormat::Bibtex},
    {commands::ImportCslJson, ImportFormat::CslJson},
};

} // namespace

void MainWindow::BuildImportCommands() {
    for (const auto& [command, format] : ImportMenu) {
        OnCommand(command, [this, format] { ImportCommand(format); });
    }
}

void MainWindow::ImportCommand(ImportFormat format) {
    if (store.FileOpen && store.file.IsReadOnly()) {
        ReportReadOnlyFile(this);
        return;
    }
    // An import ends by showing what it read, in place of the item on screen.
    if (!AskToSaveChangedItem()) {
        return;
    }
    FileDialog input(this, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, ImportFormatRowOf(format).fileFilter);
    if (input.Execute() != IDOK) {
        return;
    }
    // Another program may have put a new file in the open one's place while the dialog was up: the
    // references would go into the file that is gone.
    if (store.FileOpen && !FollowReplacedFile()) {
        return;
    }
    ImportResult result;
    {
        MenuImportUser user(*this, [this](const std::string& path) { SetFileCaption(path); });
        result = session.ImportFile(input.Path(), format, user);
    }
    // An input that is not of its format has had its message.
    if (result.outcome == ImportOutcome::InputNotFound || result.outcome == ImportOutcome::TargetCancelled ||
        result.outcome == ImportOutcome::Unreadable) {
        return;
    }
    ShowStatusText(ImportStatusText(result));
}
