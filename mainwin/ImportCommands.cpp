#include "mainwin/ImportCommands.h"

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
#include "session/Session.h"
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

} // namespace

ImportCommands::ImportCommands(MainWindow& window, Session& session)
    : window(window), session(session), store(session.Store()) {}

void ImportCommands::Import(ImportFormat format) {
    if (store.FileOpen && store.file.IsReadOnly()) {
        ReportReadOnlyFile(&window);
        return;
    }
    // An import ends by showing what it read, in place of the item on screen.
    if (!window.AskToSaveChangedItem()) {
        return;
    }
    FileDialog input(&window, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, ImportFormatRowOf(format).fileFilter);
    if (input.Execute() != IDOK) {
        return;
    }
    // Another program may have put a new file in the open one's place while the dialog was up: the
    // references would go into the file that is gone.
    if (store.FileOpen && !window.FollowReplacedFile()) {
        return;
    }
    ImportResult result;
    {
        MenuImportUser user(window, [this](const std::string& path) { window.SetFileCaption(path); });
        result = session.ImportFile(input.Path(), format, user);
    }
    // An input that is not of its format has had its message.
    if (result.outcome == ImportOutcome::InputNotFound || result.outcome == ImportOutcome::TargetCancelled ||
        result.outcome == ImportOutcome::Unreadable) {
        return;
    }
    window.ShowStatusText(ImportStatusText(result));
}
