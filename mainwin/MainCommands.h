#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "session/SessionChange.h"

class EditCommands;
class ExportCommands;
class FileCommands;
class ImportCommands;
class ListWindows;
class MainWindow;
class PrintCommands;
class ProjectCommands;
class RecordCommands;
class Session;
class StyleCommands;

// The main window's command sets, and the command table (mainwin/CommandIds.h) entered in the
// window's handlers: each row runs its call on its set. A command that the table says cannot be
// chosen does nothing, and its menu item is grayed as the session changes.
class MainCommands : public SessionObserver {
public:
    MainCommands(MainWindow& window, Session& session, ListWindows& lists);
    ~MainCommands();
    MainCommands(const MainCommands&) = delete;
    MainCommands& operator=(const MainCommands&) = delete;

    void SessionChanged(const SessionChange& change) override;

    const ProjectCommands& Projects() const { return *std::get<std::unique_ptr<ProjectCommands>>(sets); }

private:
    template <class Set> Set& SetOf();
    void EnterCommands();
    void ShowEnabledItems();

    MainWindow& window;
    Session& session;
    ListWindows& lists;
    std::tuple<std::unique_ptr<FileCommands>, std::unique_ptr<RecordCommands>, std::unique_ptr<EditCommands>,
               std::unique_ptr<StyleCommands>, std::unique_ptr<ExportCommands>,
               std::unique_ptr<ImportCommands>, std::unique_ptr<ProjectCommands>,
               std::unique_ptr<PrintCommands>>
        sets;
    // Whether each row of the table could be chosen when the menu was last brought up to date.
    std::vector<bool> enabled;
};
