#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mainwin/BitmapButton.h"
#include "mainwin/CommandIds.h"
#include "mainwin/ItemOnScreen.h"
#include "platform/Dialog.h"
#include "session/Session.h"
#include "session/SessionHost.h"

// The one main window: built from the template "FOLIAN" with the menu "FILEMENU", it shows one
// reference of the session. Its commands are the command sets' (mainwin/MainCommands.h), which
// enter their handlers in its table and work through what it shows here; only the window's own
// commands (Exit, About, Help, the button help and hide-main modes) are its members.
class MainWindow : public platform::Dialog, public SessionHost, public SessionObserver {
public:
    static constexpr unsigned ShowRecordMessage = platform::WM_USER + 1;
    static constexpr unsigned ButtonHoverMessage = platform::WM_USER + 99;
    static constexpr int StatusLineTimer = 1;
    static constexpr const char* NoFileCaption = "FOLIANEX";

    // arguments: the command line after the program's name.
    MainWindow(Session& session, std::vector<std::string> arguments);
    ~MainWindow() override;

    Session& GetSession() { return session; }
    const Session& GetSession() const { return session; }
    const ReferenceStore& Store() const { return session.Store(); }
    // The file named on the command line or dropped on the window (a full path, never cut), and
    // whether the next Open takes it without asking.
    const std::string& PendingFileName() const { return pendingFileName; }
    bool FileNameGiven() const { return fileNameGiven; }
    // Open's name when one was given: the next Open asks again.
    std::optional<std::string> TakeGivenFileName();

    // Steps of the start-up, run in order after the About box and before the file named on the
    // command line is opened (the style list), and once that is done (the DDE server's listening).
    void OnStartUp(std::function<void()> step) { startUpSteps.push_back(std::move(step)); }
    void OnStartedUp(std::function<void()> step) { startedUpSteps.push_back(std::move(step)); }

    // The status line shows the text until the next tick of the (now 3000 ms) timer.
    void ShowStatusText(std::string_view text) override;
    bool CanClose() override;
    // A change to the project clears the last button's tip, as the project list's refresh, which
    // shares the hover message's number, always did: hovering over that button shows it again.
    void SessionChanged(const SessionChange& change) override;

    std::uint16_t LastHoveredButton() const { return lastHoveredButton; }
    bool ButtonHelpOff() const { return buttonHelpOff; }
    const BitmapButton* FindButton(int id) const;

    // Sends a command of the menu, or an operation (a button's), to this window.
    void RunCommand(int command);
    void RunOperation(int operation);

    // Shows record RequestedIndex of the open file; an empty file shows the new item instead.
    void ShowRecord();
    void ShowRecord(std::int32_t index) override;
    void ShowItem() override;
    // The session's item as record CurrentIndex of the open file, as a record just read or stored is
    // shown.
    void ShowCurrentRecord();
    void RefreshCounters() override;
    // The counters as the shown item stands: "NEW" and the file's count for a new item, else its
    // record number.
    void ShowCounters();
    void ShowNewItem();
    // New Item as the user chooses it: asks about a change, then the new item with the focus in Authors.
    void StartNewItemForUser();
    // Stores the shown item; false when the user cancelled the file dialog, the file is full or the
    // write was refused (said, with the item left on screen).
    bool SaveItem();
    // The Save Item button's operation, as other windows ask for it.
    void SaveShownItem() override { RunOperation(commands::SaveItemOperation); }
    // True when the user changed the shown item since it was shown or saved.
    bool ShownItemChanged() const override { return shownItem.Changed(); }
    // True when the user edited Authors, Title or Abstract: changes that are not yet in CurrentRecord.
    bool ShownTextsChanged() const { return shownItem.TextsChanged(); }
    // True when showing another record would drop something: a new item not yet saved, or a change
    // the user made to the shown item.
    bool ShownItemUnsaved() const { return Store().NewItemPending || ShownItemChanged(); }
    // What closing asks about (Exit, the close box, New, Open): a change the user made, or a new item
    // that came in filled (a reference another program sent that could not be stored). A new item
    // as New Item or the start-up left it, nothing typed, has nothing to save.
    bool ShownItemToSave() const {
        return ShownItemChanged() || (Store().NewItemPending && !shownItem.Blank());
    }
    // Asks to save a new item or a changed record before another record is shown.
    bool AskToSaveItem();
    bool AskToSaveChangedItem() override;
    void ShowSourceLine(std::string_view text) override { shownItem.ShowSourceLine(text); }

    // Before a command reads or writes the open file: false when another program had replaced it,
    // which is then open again, shown as it is now and said; the command goes no further.
    bool FollowReplacedFile();
    // The navigation commands: the file is open ("File must be open" otherwise), and it is the file
    // its name names.
    bool RequireOpenFile();
    // How the window says that an operation wrote nothing: the caption, opening and closing texts
    // of its message.
    struct UnwrittenTexts {
        std::string caption, opening, closing;
    };
    // An operation's outcome as the window says it: true when it was done; otherwise the message of
    // its refusal (`path` names the file refused: in use, or not of records) or of its failed write,
    // if it has one.
    bool Reported(const Outcome& outcome, const UnwrittenTexts& unwritten, const std::string& path = {});
    // For every command that writes a file: true, after saying so, when path is a file the session
    // reads or holds open, which writing would destroy. `replaced` is the one the command closes and
    // may write anew (Save As onto the open file, New Project onto the open project).
    bool RefuseFileInUse(const std::string& path, const std::string& replaced = {});

    // The caption names the file the window works on, or none.
    void SetFileCaption(const std::string& name);
    void SetNoFileCaption();

    // Command 801 as every caller asks for it.
    bool FormatReference(const FormatFlags& flags);
    void CarryOut(const FormatResult& result) override;
    void RunExportCommand(ExportCommand command) override;

    // The hide-main mode (403), which the list windows follow.
    bool HideMainMode() const override { return hideMainMode; }
    void SetHideMainMode(bool on) override;
    void ShowMainWindow(bool shown) override;
    void ActivateMainWindow() override { Activate(); }
    std::string MainCaption() const override { return CaptionUtf8(); }

    // The window's own commands.
    void About();
    void Help();
    void NewInstance();
    void Exit();
    void ToggleButtonHelp();
    void ToggleHideMainMode() { SetHideMainMode(!hideMainMode); }
    void Beep();

protected:
    void SetupWindow() override;

private:
    void EnterOwnHandlers();
    platform::LResult ControlColours(const platform::Message& message);
    platform::LResult DrawItem(const platform::Message& message);
    void OnDroppedFiles(const platform::Message& message);
    void OnButtonHover(platform::WParam id);
    // ShowRecord once the file is known to be the one its name names.
    void ShowRequestedRecord();
    void ShowReplacedFile();
    // A write that failed and left its file as it was: says why (the opening, the error, what is
    // left as it was) under `caption`; a file replaced meanwhile is followed instead.
    void ReportUnwritten(const FileError& error, const std::string& caption, const std::string& opening,
                         const std::string& closing);
    // "Do you want to save?" when `unsaved`; false only when Yes could not save.
    bool AskToSaveItemIf(bool unsaved);

    Session& session;
    // What the session holds about references, which every command reads.
    const ReferenceStore& store;
    std::vector<std::string> arguments;
    std::string pendingFileName;
    bool fileNameGiven = false;
    std::vector<std::function<void()>> startUpSteps, startedUpSteps;
    std::vector<std::unique_ptr<BitmapButton>> buttons;
    std::uint16_t lastHoveredButton = 0;
    bool buttonHelpOff = false;
    bool hideMainMode = false;
    ItemOnScreen shownItem;
};
