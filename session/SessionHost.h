#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FormatResult;

// What only the main window can do, for the windows and servers that work on the session beside it:
// the list and results windows, Go To, Citation Source and the DDE server. Everything else they do
// through the session, whose changes the main window follows like any other window.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    // The shown item. ShowRecord shows record `index` of the open file (clamped to it), as the main
    // window's own message does; ShowItem shows the session's item as it is now, the new item or
    // record CurrentIndex. SaveShownItem stores the shown item with the texts typed into the window,
    // as its Save Item button does.
    virtual void ShowRecord(std::int32_t index) = 0;
    virtual void ShowItem() = 0;
    virtual void SaveShownItem() = 0;
    // True when the user changed the shown item: typed into a new item or edited a record (its texts,
    // or its source through Citation Source). An untouched new item, or a reference shown as it came,
    // is no change.
    virtual bool ShownItemChanged() const = 0;
    // Before another record is shown: "Do you want to save?" when the shown item was changed, and
    // Yes saves it. False when Yes could not save, so the caller keeps the item shown.
    virtual bool AskToSaveChangedItem() = 0;
    // The record number and count of the counters, as the session has them now.
    virtual void RefreshCounters() = 0;
    // The main window's source line (control 113) as the Citation Source dialog leaves it; the shown
    // item counts as changed when the dialog changed its record.
    virtual void ShowSourceLine(std::string_view text) = 0;

    // Commands 801, 805 and 806 of the main window, on the reference it shows.
    enum class ExportCommand { Cite, ToFile, CloseFile };
    virtual void RunExportCommand(ExportCommand command) = 0;
    // A format run's refusals, project append, clipboard and status text as command 801 shows them.
    virtual void CarryOut(const FormatResult& result) = 0;

    // The hide-main mode: the main window is hidden while the FolianView window is open; the
    // check mark of menu item 403 follows it. ShowMainWindow(false) hides the main window;
    // ShowMainWindow(true) shows it again at (10, 10), 600 x 400.
    virtual bool HideMainMode() const = 0;
    virtual void SetHideMainMode(bool on) = 0;
    virtual void ShowMainWindow(bool shown) = 0;
    virtual void ActivateMainWindow() = 0;
    // The main window's caption as UTF-8.
    virtual std::string MainCaption() const = 0;
    // The status line shows the text until the next tick of the status timer.
    virtual void ShowStatusText(std::string_view text) = 0;
};
