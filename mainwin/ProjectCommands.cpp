// The Project menu: New, Open, Save and Close Project (701-704) and Export Project (705), over the
// session's open project, and its window.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "dialogs/ExtensionSaveDialog.h"
#include "dialogs/FileDialog.h"
#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "dialogs/TextExportDialog.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/Desktop.h"
#include "projects/ProjectExport.h"
#include "projects/ProjectExportFile.h"

using namespace platform;

void MainWindow::BuildProjectCommands() {
    OnCommand(commands::NewProject, [this] { NewProject(); });
    OnCommand(commands::OpenProject, [this] { OpenProject(); });
    OnCommand(commands::SaveProject, [this] { SaveProject(); });
    OnCommand(commands::CloseProject, [this] { CloseProject(); });
    OnCommand(commands::ExportProject, [this] { ExportProject(); });
    // The project window is owned by this one; when the program ends the project ends first.
    OnMessage(WM_DESTROY, [this](const Message&) {
        CloseProject();
        return LResult(0);
    });
}

ProjectWindow* MainWindow::OpenProjectWindow() const {
    return projectWindow && projectWindow->IsCreated() ? projectWindow.get() : nullptr;
}

void MainWindow::StartProject(ProjectFile opened) {
    CloseProject();
    session.StartProject(std::move(opened));
    projectWindow = std::make_shared<ProjectWindow>(*this, session, [this] { session.CloseProject(); });
    projectWindow->Create();
    projectWindow->Show();
}

void MainWindow::NewProject() {
    ExtensionSaveDialog dialog(this, "*.pro", &ProjectFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || RefuseFileInUse(*path, session.Project().Path()) || RefuseReadOnlyFile(this, *path)) {
        return;
    }
    // The open project ends before the new file is created, which may have the same name.
    CloseProject();
    ProjectFile created;
    created.Create(*path);
    StartProject(std::move(created));
}

void MainWindow::OpenProject() {
    FileDialog dialog(this, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.pro");
    dialog.SetDefaultExtension("pro");
    if (dialog.Execute() != IDOK) {
        return;
    }
    ProjectFile opened;
    // A read-only project opens for reading; what would change it says so.
    if (!opened.Open(ProjectFile::WithDefaultExtension(dialog.Path()), FileAccess::AsAllowed)) {
        MessageBox(this, "Project File Not Found", "...Sorry", MB_OK);
        return;
    }
    StartProject(std::move(opened));
}

void MainWindow::SaveProject() {
    ProjectFile& project = session.Project();
    if (!session.ProjectOpen()) {
        MessageBox(this, "Project not Open!", "??? Sorry...", MB_OK);
        return;
    }
    ExtensionSaveDialog dialog(this, "*.pro", &ProjectFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || *path == project.Name()) {
        return;
    }
    Outcome outcome;
    {
        WaitCursor wait;
        outcome = session.SaveProjectAs(*path);
    }
    Reported(outcome,
             {"Not saved", "The project could not be saved.", "The project is as it was and stays open."},
             *path);
}

void MainWindow::CloseProject() {
    if (projectWindow) {
        // Destroying the window ends the project.
        projectWindow->Destroy();
        projectWindow.reset();
    }
    session.CloseProject();
}

void MainWindow::ExportProject() {
    if (!session.ProjectOpen()) {
        MessageBox(this, "Project Must be Open!", "??? Sorry", MB_OK);
        return;
    }
    TextExportDialog dialog(this, "*.txt", &ProjectExportFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || RefuseFileInUse(*path)) {
        return;
    }
    ProjectExportFile output;
    output.Create(*path);
    const bool numbered =
        MessageBox(this, "Number References for Export?", "Export Project", MB_YESNO) == IDYES;
    WaitCursor wait;
    // Cancelled, the list is not put in the file's place: the file stays as it was.
    CancellableWork work(this, "Export Project", "Exporting...", 32);
    int exported = 0;
    const bool whole = WriteProjectEntries(
        session.Project(), output, numbered ? ProjectNumbering::Numbered : ProjectNumbering::Unnumbered,
        [this, &exported,
         encoding = dialog.Encoding()](const ReferenceRecord& record) -> std::optional<std::string> {
            const FormatResult result = session.FormatRecord(record, {.ProjectExport = true});
            CarryOut(result);
            UpdateStatusPopup("Exporting...  Reference " + std::to_string(++exported));
            if (!result.Formatted()) {
                return std::nullopt;
            }
            return InTextEncoding(result.PlainText, encoding);
        },
        [&work] { return work.Cancelled(); });
    if (whole) {
        output.Close();
    }
}
