/*
 * Carries out the project commands: New, Open, Save and Export settle their questions and refusals
 * first, and only then change or read the project. New and Open both end in StartProject, which
 * closes the former project, hands the opened file to the session and builds a window over it. The
 * session holds the project while this class owns its window, and CloseProject ends the two
 * together.
 */
#include "mainwin/ProjectCommands.h"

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
#include "mainwin/MainWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/Desktop.h"
#include "projects/ProjectExport.h"
#include "projects/ProjectExportFile.h"
#include "session/Session.h"

using namespace platform;

ProjectCommands::ProjectCommands(MainWindow& window, Session& session) : window(window), session(session) {
    // The project window is owned by the main window; when the program ends the project ends first.
    window.OnMessage(WM_DESTROY, [this](const Message&) {
        CloseProject();
        return LResult(0);
    });
}

// Defined here, where ProjectWindow is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
ProjectCommands::~ProjectCommands() = default;

ProjectWindow* ProjectCommands::OpenProjectWindow() const {
    // Closing the window from its own menu does not reset projectWindow, so the object stays until
    // the next CloseProject; IsCreated tells such a leftover from a live window.
    return projectWindow && projectWindow->IsCreated() ? projectWindow.get() : nullptr;
}

void ProjectCommands::StartProject(ProjectFile opened) {
    CloseProject();
    // The session must hold the project before the window is constructed, because ProjectWindow
    // binds a reference to session.Project() in its constructor.
    session.StartProject(std::move(opened));
    projectWindow = std::make_unique<ProjectWindow>(window, session, [this] { session.CloseProject(); });
    projectWindow->Create();
    projectWindow->Show();
}

void ProjectCommands::NewProject() {
    ExtensionSaveDialog dialog(&window, "*.pro", &ProjectFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    // Both refusals come before CloseProject, so a cancelled or refused choice leaves the open
    // project running. The open project's path is passed along because that file is about to be
    // given up and may be chosen again.
    if (!path || window.RefuseFileInUse(*path, session.Project().Path()) ||
        RefuseReadOnlyFile(&window, *path)) {
        return;
    }
    // The open project ends before the new file is created, which may have the same name.
    CloseProject();
    ProjectFile created;
    created.Create(*path);
    StartProject(std::move(created));
}

void ProjectCommands::OpenProject() {
    FileDialog dialog(&window, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "*.pro");
    dialog.SetDefaultExtension("pro");
    if (dialog.Execute() != IDOK) {
        return;
    }
    ProjectFile opened;
    // A read-only project opens for reading; what would change it says so.
    if (!opened.Open(ProjectFile::WithDefaultExtension(dialog.Path()), FileAccess::AsAllowed)) {
        MessageBox(&window, "Project File Not Found", "...Sorry", MB_OK);
        return;
    }
    // Reached only once the file has opened: a failed open leaves the current project and its
    // window alone.
    StartProject(std::move(opened));
}

void ProjectCommands::SaveProject() {
    const ProjectFile& project = session.Project();
    if (!session.ProjectOpen()) {
        MessageBox(&window, "Project not Open!", "??? Sorry...", MB_OK);
        return;
    }
    ExtensionSaveDialog dialog(&window, "*.pro", &ProjectFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || *path == project.Name()) {
        return;
    }
    Outcome outcome;
    {
        // The inner block ends the wait cursor before Reported can show a message box.
        WaitCursor wait;
        outcome = session.SaveProjectAs(*path);
    }
    window.Reported(
        outcome, {"Not saved", "The project could not be saved.", "The project is as it was and stays open."},
        *path);
}

void ProjectCommands::CloseProject() {
    if (projectWindow) {
        // Destroying the window ends the project.
        projectWindow->Destroy();
        projectWindow.reset();
    }
    // The window's callback has normally made this call already, so it must stay harmless when
    // repeated; it also covers a project that has no window.
    session.CloseProject();
}

void ProjectCommands::ExportProject() {
    if (!session.ProjectOpen()) {
        MessageBox(&window, "Project Must be Open!", "??? Sorry", MB_OK);
        return;
    }
    TextExportDialog dialog(&window, "*.txt", &ProjectExportFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || window.RefuseFileInUse(*path)) {
        return;
    }
    ProjectExportFile output;
    output.Create(*path);
    const bool numbered =
        MessageBox(&window, "Number References for Export?", "Export Project", MB_YESNO) == IDYES;
    WaitCursor wait;
    // Cancelled, the list is not put in the file's place: the file stays as it was.
    CancellableWork work(&window, "Export Project", "Exporting...", 32);
    int exported = 0;
    const bool whole = WriteProjectEntries(
        session.Project(), output, numbered ? ProjectNumbering::Numbered : ProjectNumbering::Unnumbered,
        [this, &exported,
         encoding = dialog.Encoding()](const ReferenceRecord& record) -> std::optional<std::string> {
            // The result is carried out before it is checked, so one that failed to format reaches
            // the window too.
            const FormatResult result = session.FormatRecord(record, {.ProjectExport = true});
            window.CarryOut(result);
            // The count goes up before the check as well: if the third record cannot be formatted,
            // the popup still reads "Reference 3", and no text is returned for it.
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
