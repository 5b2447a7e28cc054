#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FormatFlags;
struct FormatResult;
struct ReferenceRecord;

// What only the main window can do, for the windows and servers that work on the session beside it:
// the list and results windows, Go To, Citation Source and the DDE server.
class SessionHost {
public:
    virtual ~SessionHost() = default;

    // Shows record `index` of the open file (clamped to it), as the main window's own message does.
    virtual void ShowRecord(std::int32_t index) = 0;
    // The new item, empty, as the main window's New Item button starts it.
    virtual void StartNewItem() = 0;
    // CurrentRecord as the unsaved new item, as a reference that could not be stored stays.
    virtual void ShowPendingItem() = 0;
    // CurrentRecord as record CurrentIndex of the open file, as a record just read or stored is shown.
    virtual void ShowCurrentRecord() = 0;
    // Stores the shown item as the main window's Save Item button does.
    virtual void SaveShownItem() = 0;
    // True when showing another record would drop something: a new item not yet saved, or a change
    // the user made to the shown item (its texts, or its source through Citation Source).
    virtual bool ShownItemUnsaved() const = 0;
    // True when the user changed the shown item: typed into a new item or edited a record. An
    // untouched new item, or a reference shown as it came, is no change.
    virtual bool ShownItemChanged() const = 0;
    // Before another record is shown: "Do you want to save?" when the shown item was changed, and
    // Yes saves it. False when Yes could not save, so the caller keeps the item shown.
    virtual bool AskToSaveChangedItem() = 0;
    virtual void RefreshCounters() = 0;
    // The main window's source line (control 113) as the Citation Source dialog leaves it; the shown
    // item counts as changed when the dialog changed its record.
    virtual void ShowSourceLine(std::string_view text) = 0;
    virtual void ReportFileFull() = 0;

    // Command 801 with the main window's messages and the clipboard; true when it formatted.
    virtual bool FormatReference(const FormatFlags& flags) = 0;
    // A run's refusals, project append, clipboard and status text as command 801 shows them.
    virtual void CarryOut(const FormatResult& result) = 0;
    // Commands 801, 805 and 806 of the main window, on the reference it shows.
    virtual void CiteShown() = 0;
    virtual void ExportShownToFile() = 0;
    virtual void AskToCloseExportFile() = 0;
    // True, once the user has been told, when writing `path` would destroy a file in use.
    virtual bool RefuseFileInUse(const std::string& path) = 0;

    // The hide-main mode: the main window is hidden while the FolianView window is open; the
    // check mark of menu item 403 follows it.
    virtual bool HideMainMode() const = 0;
    virtual void SetHideMainMode(bool on) = 0;
    virtual void HideMainWindow() = 0;
    // At (10, 10), 600 x 400, visible.
    virtual void ShowMainWindowAgain() = 0;
    virtual void ActivateMainWindow() = 0;
    // The main window's caption as UTF-8.
    virtual std::string MainCaption() const = 0;
    // The status line shows the text until the next tick of the status timer.
    virtual void ShowStatusText(std::string_view text) = 0;
};
