#pragma once

#include <memory>

class MainWindow;
class ProjectFile;
class ProjectWindow;
class Session;

// The Project menu: New, Open, Save and Close Project (701-704) and Export Project (705), over the
// session's open project, and the project's window.
class ProjectCommands {
public:
    ProjectCommands(MainWindow& window, Session& session);
    ~ProjectCommands();

    // The open project's window, which is null while no project is open.
    ProjectWindow* OpenProjectWindow() const;

    void NewProject();
    void OpenProject();
    void SaveProject();
    void CloseProject();
    void ExportProject();

private:
    // Ends the open project, if any, and starts this one in a new project window.
    void StartProject(ProjectFile opened);

    MainWindow& window;
    Session& session;
    std::unique_ptr<ProjectWindow> projectWindow;
};
