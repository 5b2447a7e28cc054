#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mainwin/BitmapButton.h"
#include "platform/Dialog.h"
#include "store/ReferenceStore.h"

class DdeServer;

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
    void TakeItemTexts();
    bool RequireOpenFile();
    void PreviousRecord();
    void NextRecord();
    void BeginningOfFile();
    void EndOfFile();
    bool AskToSaveItem();
    void ReportFileFull();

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
};
