#pragma once

#include <string>

class MainWindow;
class Session;
struct ReferenceStore;

// The File menu's commands on whole reference files: New, Open, Save, Save As and Append.
class FileCommands {
public:
    FileCommands(MainWindow& window, Session& session);

    void NewFile();
    void OpenFile();
    void SaveFile();
    void SaveFileAs();
    void AppendFile();

private:
    // "Do you want to save ?" when the shown item has something to save; false when the user
    // cancelled, or chose Yes and the item could not be saved.
    bool AskToSaveBeforeClosing();
    // Closes the open file, if any, and shows a new item under a caption that names no file.
    void CloseFile();
    // The conflict copies of sync programs beside the file just opened, said once.
    void ReportConflictCopies(const std::string& name);

    MainWindow& window;
    Session& session;
    const ReferenceStore& store;
};
