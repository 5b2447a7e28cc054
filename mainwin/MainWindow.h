#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mainwin/BitmapButton.h"
#include "platform/Dialog.h"
#include "projects/ProjectFile.h"
#include "store/ReferenceStore.h"
#include "styles/ExportFile.h"
#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StyleFile.h"

class DdeServer;
class ProjectWindow;
class ListViewWindow;
struct ListWindows;
namespace platform {
class ComboBox;
}

// The one main window: built from the template "FOLIAN" with the menu "FILEMENU", it shows one
// reference and carries every command of the program in its handler table.
class MainWindow : public platform::Dialog {
public:
    static constexpr unsigned ShowRecordMessage = platform::WM_USER + 1;
    static constexpr unsigned ButtonHoverMessage = platform::WM_USER + 99;
    static constexpr int StatusLineTimer = 1;

    // arguments: the command line after the program's name.
    explicit MainWindow(std::vector<std::string> arguments);
    ~MainWindow() override;

    ReferenceStore& Store() { return store; }
    const ReferenceStore& Store() const { return store; }

    // Set only while the DDE server runs FormatReference (command 801), which then shows no status text.
    bool QuietFormat = false;
    const DdeServer& Dde() const { return *ddeServer; }

    // Citation styles: the chosen style (NoStyleChosen, NewStyleItem or a record number) and the
    // one style record in memory, read afresh from the open style file by every command that uses it.
    std::int32_t CurrentStyle = NoStyleChosen;
    StyleRecord StyleBuffer;
    StyleFile& Styles() { return styleFile; }
    // The texts of the last FormatReference (command 801) that formatted.
    const FormatterResults& Formatted() const { return formatted; }
    bool ExportFileOpen() const { return exportFile.IsOpen(); }
    // Set by the project window while a project is open, by Export Project (no saved-item check, no
    // append) and by the list window's tagged export (no clipboard), around command 801.
    bool ProjectOpen = false;
    bool ProjectExporting = false;
    bool SuppressClipboard = false;
    // ProjectCommands.cpp: the open project (ProjectName is its Name()) and its window, which is
    // null while no project is open.
    const ProjectFile& Project() const { return project; }
    ProjectWindow* OpenProjectWindow() const;

    // Shows CurrentRecord as the unsaved new item, as a reference that could not be stored stays.
    void ShowPendingItem();
    // "The file is full..." for every command that would add a record past MaxRecords.
    void ReportFileFull();
    // For every command that writes a file: true, after saying so, when path is a file the program
    // reads or holds open (the reference file, the project, the style file, the export file, the
    // record clipboard), which writing would destroy. `replaced` is the one the command closes and
    // may write anew (Save As onto the open file, New Project onto the open project).
    bool RefuseFileInUse(const std::string& path, const std::string& replaced = {});

    // The status line shows the text until the next tick of the (now 3000 ms) timer.
    void ShowStatusText(std::string_view text);
    bool CanClose() override;

    std::uint16_t LastHoveredButton() const { return lastHoveredButton; }
    bool ButtonHelpOff() const { return buttonHelpOff; }
    const BitmapButton* FindButton(int id) const;

    // Shows record RequestedIndex of the open file; an empty file shows the new item instead.
    void ShowRecord();
    void RefreshCounters();
    void ShowNewItem();
    // Stores the shown item; false when the user cancelled the file dialog or the file is full.
    bool SaveItem();

    // ListCommands.cpp: the list windows and Find.
    // The main window is hidden while the FolianView window is open; the check mark of item 403.
    bool HideMainMode = false;
    ListViewWindow& FolianView();
    // The search-results windows still open, oldest first.
    std::vector<ListViewWindow*> SearchResultsWindows() const;
    // Command 801 as the list windows send it; true when it formatted.
    bool FormatForList();
    // At (10, 10), 600 x 400, visible.
    void ShowMainWindowAgain();

protected:
    void SetupWindow() override;

private:
    void BuildCommandTable();
    void OnToolbarButton(int id, void (MainWindow::*action)());
    platform::LResult ControlColours(const platform::Message& message);
    platform::LResult DrawItem(const platform::Message& message);
    void OnDroppedFiles(const platform::Message& message);
    void OnButtonHover(platform::WParam id);

    void About();
    void Help();
    void NewInstance();
    void Exit();
    void ToggleButtonHelp();
    void Beep();
    void LoadStyles();
    void RunCommand(int command);
    void RunOperation(int operation);

    // RecordNavigation.cpp
    void BuildRecordDisplayCommands();
    void ShowCurrentRecord();
    // The four texts of CurrentRecord in their controls.
    void ShowRecordTexts();
    void TakeItemTexts();
    bool RequireOpenFile();
    void PreviousRecord();
    void NextRecord();
    void BeginningOfFile();
    void EndOfFile();
    bool AskToSaveItem();

    // FileCommands.cpp
    void BuildFileCommands();
    // Asks to save, then closes the file and shows a new item; false when the user cancelled.
    bool CloseFileAfterAsking();
    void SetFileCaption(const std::string& name);
    void NewFile();
    void OpenFile();
    void SaveFile();
    void SaveFileAs();
    void AppendFile();

    // StyleCommands.cpp
    void BuildStyleCommands();
    platform::ComboBox& StyleBox();
    void ChooseStyle();
    void EditStyle();
    void ShowSavedStyle(std::int32_t record, bool isNew);

    // ExportCommands.cpp
    void BuildExportCommands();
    // Command 801; true when it formatted.
    bool FormatReference();
    // Where the projects work appends CurrentRecord to the open project.
    void AppendToProject();
    void ExportToFile();
    void CloseExportFile();
    void MakeInTextCitation();

    // ListCommands.cpp
    void BuildListCommands();
    void OpenFolianView();
    void ToggleHideMainMode();
    void Find();
    // New and Open: the FolianView window shows the file being closed.
    void CloseFolianView();
    // Delete Record: the FolianView window is filled afresh.
    void RefillFolianView();

    // ImportCommands.cpp
    void BuildImportCommands();
    // Commands 301 to 305.
    void ImportCommand(int command);

    // ProjectCommands.cpp
    void BuildProjectCommands();
    void NewProject();
    void OpenProject();
    void SaveProject();
    void CloseProject();
    void ExportProject();
    // Ends the open project, if any, and starts this one in a new project window.
    void StartProject(ProjectFile opened);

    // PrintCommands.cpp
    void BuildPrintCommands();
    void PrintReferences();

    // RecordOperations.cpp
    void BuildRecordOperationCommands();
    void SendToFocusedControl(unsigned message);
    void CopyRecord();
    void PasteRecord();
    void DeleteRecord();

    std::vector<std::string> arguments;
    ReferenceStore store;
    std::vector<std::unique_ptr<BitmapButton>> buttons;
    std::uint16_t lastHoveredButton = 0;
    bool buttonHelpOff = false;
    std::unique_ptr<DdeServer> ddeServer;
    // shared_ptr: its type is complete only in ListCommands.cpp.
    std::shared_ptr<ListWindows> listWindows;
    StyleFile styleFile;
    FormatterResults formatted;
    ExportFile exportFile;
    InTextMode inTextMode = InTextMode::Parenthesised;
    ProjectFile project;
    // shared_ptr: its type is complete only in ProjectCommands.cpp. Last, so that the window, which
    // ends the project when it goes, goes before the project.
    std::shared_ptr<ProjectWindow> projectWindow;
};
