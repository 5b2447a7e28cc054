#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mainwin/BitmapButton.h"
#include "mainwin/CommandIds.h"
#include "platform/Dialog.h"
#include "session/Session.h"
#include "session/SessionHost.h"

class DdeServer;
class ProjectWindow;
namespace platform {
class ComboBox;
}

// The one main window: built from the template "FOLIAN" with the menu "FILEMENU", it shows one
// reference of the session and carries every command of the program in its handler table.
class MainWindow : public platform::Dialog, public SessionHost, public SessionObserver {
public:
    static constexpr unsigned ShowRecordMessage = platform::WM_USER + 1;
    static constexpr unsigned ButtonHoverMessage = platform::WM_USER + 99;
    static constexpr int StatusLineTimer = 1;
    static constexpr const char* NoFileCaption = "FOLIANEX";

    // arguments: the command line after the program's name. firstInstance: whether this instance
    // serves other programs, asked afresh by every DDE message.
    MainWindow(Session& session, std::vector<std::string> arguments, std::function<bool()> firstInstance);
    ~MainWindow() override;

    Session& GetSession() { return session; }
    const Session& GetSession() const { return session; }
    const ReferenceStore& Store() const { return session.Store(); }
    // The file named on the command line or dropped on the window (a full path, never cut), and
    // whether the next Open takes it without asking.
    const std::string& PendingFileName() const { return pendingFileName; }
    bool FileNameGiven() const { return fileNameGiven; }

    const DdeServer& Dde() const { return *ddeServer; }

    // ProjectCommands.cpp: the open project's window, which is null while no project is open.
    ProjectWindow* OpenProjectWindow() const;

    // For every command that writes a file: true, after saying so, when path is a file the session
    // reads or holds open, which writing would destroy. `replaced` is the one the command closes and
    // may write anew (Save As onto the open file, New Project onto the open project).
    bool RefuseFileInUse(const std::string& path, const std::string& replaced = {});

    // The status line shows the text until the next tick of the (now 3000 ms) timer.
    void ShowStatusText(std::string_view text) override;
    bool CanClose() override;
    // A change to the project clears the last button's tip, as the project list's refresh, which
    // shares the hover message's number, always did: hovering over that button shows it again.
    void SessionChanged(const SessionChange& change) override;

    std::uint16_t LastHoveredButton() const { return lastHoveredButton; }
    bool ButtonHelpOff() const { return buttonHelpOff; }
    const BitmapButton* FindButton(int id) const;

    // Shows record RequestedIndex of the open file; an empty file shows the new item instead.
    void ShowRecord();
    void ShowRecord(std::int32_t index) override;
    void ShowItem() override;
    void RefreshCounters() override;
    void ShowNewItem();
    // Stores the shown item; false when the user cancelled the file dialog, the file is full or the
    // write was refused (said, with the item left on screen).
    bool SaveItem();
    // The Save Item button's operation, as other windows ask for it.
    void SaveShownItem() override { RunOperation(commands::SaveItemOperation); }
    // True when the user changed the shown item since it was shown or saved.
    bool ShownItemChanged() const override;
    // True when the user edited Authors, Title or Abstract: changes that are not yet in CurrentRecord.
    bool ShownTextsChanged() const;
    // True when showing another record would drop something: a new item not yet saved, or a change
    // the user made to the shown item.
    bool ShownItemUnsaved() const { return Store().NewItemPending || ShownItemChanged(); }
    // What closing asks about (Exit, the close box, New, Open): a change the user made, or a new item
    // that came in filled (a reference another program sent that could not be stored). A new item
    // as New Item or the start-up left it, nothing typed, has nothing to save.
    bool ShownItemToSave() const {
        return ShownItemChanged() || (Store().NewItemPending && !shownItem.blank);
    }
    bool AskToSaveChangedItem() override;
    void ShowSourceLine(std::string_view text) override;

    // ExportCommands.cpp: command 801 as every caller asks for it.
    bool FormatReference(const FormatFlags& flags);
    void CarryOut(const FormatResult& result) override;
    void RunExportCommand(ExportCommand command) override;

    // The hide-main mode (403), which the list windows follow.
    bool HideMainMode() const override { return hideMainMode; }
    void SetHideMainMode(bool on) override;
    void ShowMainWindow(bool shown) override;
    void ActivateMainWindow() override { Activate(); }
    std::string MainCaption() const override { return CaptionUtf8(); }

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
    // ShowRecord once the file is known to be the one its name names.
    void ShowRequestedRecord();
    // Before a command reads or writes the open file: false when another program had replaced it,
    // which is then open again, shown as it is now and said; the command goes no further.
    bool FollowReplacedFile();
    void ShowReplacedFile();
    // A write that failed and left its file as it was: says why (the opening, the error, what is
    // left as it was) under `caption`; a file replaced meanwhile is followed instead.
    void ReportUnwritten(const FileError& error, const std::string& caption, const std::string& opening,
                         const std::string& closing);
    // How the window says that an operation wrote nothing: the caption, opening and closing texts
    // of ReportUnwritten.
    struct UnwrittenTexts {
        std::string caption, opening, closing;
    };
    // An operation's outcome as the window says it: true when it was done; otherwise the message of
    // its refusal (`path` names the file refused as in use) or of its failed write, if it has one.
    bool Reported(const Outcome& outcome, const UnwrittenTexts& unwritten, const std::string& path = {});
    // The four texts of CurrentRecord in their controls.
    void ShowRecordTexts();
    // The session's item as record CurrentIndex of the open file, as a record just read or stored is
    // shown; or as the unsaved new item, as a reference that could not be stored stays.
    void ShowCurrentRecord();
    void ShowPendingItem();
    // CurrentRecord with the texts the user typed into Authors, Title and Abstract, and how many of
    // the typed characters their fields cannot keep as they were.
    ReferenceRecord ItemWithTexts() const;
    std::size_t ReplacedInTexts() const;
    // After a save: the controls show the texts as stored, the status line the replaced characters.
    void ShowStoredTexts(std::size_t replaced);
    // The shown item as the user last saw it unchanged: after it was shown, started or saved.
    void RememberShownItem();
    bool RequireOpenFile();
    void PreviousRecord();
    void NextRecord();
    void BeginningOfFile();
    void EndOfFile();
    // Asks to save a new item or a changed record before another record is shown.
    bool AskToSaveItem();
    // "Do you want to save?" when `unsaved`; false only when Yes could not save.
    bool AskToSaveItemIf(bool unsaved);
    // New Item as the user chooses it: asks about a change, then the new item with the focus in Authors.
    void StartNewItemForUser();

    // FileCommands.cpp
    void BuildFileCommands();
    // "Do you want to save ?" when the shown item has something to save; false when the user
    // cancelled, or chose Yes and the item could not be saved.
    bool AskToSaveBeforeClosing();
    // Closes the open file, if any, and shows a new item under a caption that names no file.
    void CloseFile();
    void SetFileCaption(const std::string& name);
    // The conflict copies of sync programs beside the file just opened, said once.
    void ReportConflictCopies(const std::string& name);
    // The template's caption, as the start-up shows it: no file is open.
    void SetNoFileCaption();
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
    void MakeInTextCitation();
    // "Item must be saved first" for a stored record whose texts the user has edited; true when refused.
    bool RefuseChangedItem();
    void ExportToFile();
    void CloseExportFile();

    // ImportCommands.cpp
    void BuildImportCommands();
    // Commands 301 to 305 and 307 to 309.
    void ImportCommand(ImportFormat format);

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

    Session& session;
    // What the session holds about references, which every command reads.
    const ReferenceStore& store;
    std::vector<std::string> arguments;
    std::string pendingFileName;
    bool fileNameGiven = false;
    std::vector<std::unique_ptr<BitmapButton>> buttons;
    std::uint16_t lastHoveredButton = 0;
    bool buttonHelpOff = false;
    std::unique_ptr<DdeServer> ddeServer;
    InTextMode inTextMode = InTextMode::Parenthesised;
    bool hideMainMode = false;
    // RememberShownItem's copy: the record and the three texts read back from their controls,
    // whether Citation Source has changed the record since, and whether the item started empty.
    struct ShownItem {
        ReferenceRecord record;
        std::string authors, title, abstract;
        bool sourceChanged = false;
        // The empty item of New Item or the start-up.
        bool blank = false;
    };
    ShownItem shownItem;
    // shared_ptr: its type is complete only in ProjectCommands.cpp. Last, so that the window, which
    // ends the project when it goes, goes before the rest of the window.
    std::shared_ptr<ProjectWindow> projectWindow;
};
