/*
 * Runs a list window over the main window's references. The sorted lines carry each reference's
 * index as item data, and it is this index, not the line's position, that goes to the store to
 * show, print or export a reference. The main window does the showing and the formatting, so an
 * export borrows the store's current record and puts it back. Printing and exporting first count
 * the selection, ask, and then collect the selected lines. An export to a file is the clipboard
 * export with its buffers kept until the file is written.
 */
#include "listsearch/ListViewWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/ExtensionSaveDialog.h"
#include "dialogs/MemoryText.h"
#include "listsearch/ListLine.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "platform/Clipboard.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"
#include "printing/PrintSelectedDialog.h"
#include "store/FileError.h"
#include "store/ReplacementFile.h"
#include "styles/ExportFile.h"
#include "styles/Formatter.h"

using namespace platform;

namespace {

enum : int {
    ExportReferencesCommand = 101,
    ExportToFileCommand = 102,
    ShowMainCommand = 103,
    HideMainCommand = 104,
    CloseExportFileCommand = 105,
    StayOnTopCommand = 106,
    PrintSelectedCommand = 107,
    CloseCommand = 109,
};

// If a write throws, Commit is not reached. The exported text already ends each reference with a
// line end, so the one added here leaves an empty line at the end of the file.
void WriteExportFile(const std::string& path, const std::string& text) {
    ReplacementFile file(path);
    file.Write(text);
    file.Write("\r\n");
    file.Commit();
}

} // namespace

ListViewWindow::ListViewWindow(MainWindow& main) : ListViewWindow(main, true) {}

// A window built with folianView false leaves the store's ListWindowOpen as it is when it closes.
ListViewWindow::ListViewWindow(MainWindow& main, bool folianView)
    : PatternDialog(&main, "FOLVIEW"), main(main), folianView(folianView) {
    BuildCommands();
}

// Called from the constructor, so the handlers are in place before Open creates the window.
void ListViewWindow::BuildCommands() {
    OnCommand(ExportReferencesCommand, [this] { ExportReferences(); });
    OnCommand(ExportToFileCommand, [this] { ExportToFile(); });
    OnCommand(CloseExportFileCommand, [this] { main.SendMessage(WM_COMMAND, commands::CloseExportFile, 0); });
    OnCommand(PrintSelectedCommand, [this] { PrintSelected(); });
    OnCommand(ShowMainCommand, [this] {
        if (main.HideMainMode) {
            main.ShowMainWindowAgain();
        }
    });
    // Three things change together: the window, the mode flag and the check mark in the main menu.
    // DoubleClicked undoes all three.
    OnCommand(HideMainCommand, [this] {
        main.Hide();
        main.HideMainMode = true;
        main.GetMenu()->CheckItem(commands::HideMainMode, true);
    });
    OnCommand(StayOnTopCommand, [this] { ToggleStayOnTop(); });
    OnCommand(CloseCommand, [this] { Close(); });
    // Goes through Close, as Escape and the menu command do, so that the main window comes back
    // and the store's flag is cleared before the window is destroyed.
    OnMessage(WM_CLOSE, [this](const Message&) {
        Close();
        return LResult(0);
    });
    OnMessage(WM_KEYDOWN, [this](const Message& message) {
        if (message.wParam == VK_ESCAPE) {
            Close();
        }
        return LResult(0);
    });
    OnMessage(WM_RBUTTONDOWN, [this](const Message& message) {
        OpenPopupMenu(message.lParam);
        return LResult(0);
    });
    OnControl(ListId, [this](int notification) {
        if (notification == LBN_SELCHANGE) {
            ShowCurrentLine();
        } else if (notification == LBN_DBLCLK) {
            DoubleClicked();
        }
    });
}

// Valid only once SetupWindow has made the list; before that the pointer is null.
ListBox& ListViewWindow::List() const {
    return list->Control();
}

void ListViewWindow::Open() {
    Create();
    Show();
}

// The list must be made before SetUpList, which reaches it through List().
void ListViewWindow::SetupWindow() {
    PatternDialog::SetupWindow();
    list = std::make_unique<ForwardingListBox>(*this, ListId);
    SetUpList();
}

// Reads the whole file again each time, for a new window and for Refill alike. The texts are moved
// out of the built items, which are not used afterwards.
void ListViewWindow::SetUpList() {
    SetTopmost(true);
    List().SetHorizontalExtent(HorizontalExtent);
    std::vector<ListItem> items = BuildReferenceList(main.Store().file);
    std::vector<std::pair<std::string, std::uint32_t>> lines;
    lines.reserve(items.size());
    for (ListItem& item : items) {
        lines.emplace_back(std::move(item.text), item.value);
    }
    List().SetItems(lines);
    SetCaptionUtf8(main.CaptionUtf8());
    if (main.HideMainMode) {
        main.Hide();
    }
}

// Without the test, a call before Open would reach a list that does not exist yet.
void ListViewWindow::Refill() {
    if (IsCreated()) {
        SetUpList();
    }
}

void ListViewWindow::ShowCurrentLine() {
    const int line = List().CurrentSelection();
    if (line < 0) {
        return;
    }
    main.Store().RequestedIndex = static_cast<std::int32_t>(List().ItemData(line));
    main.SendMessage(MainWindow::ShowRecordMessage);
}

void ListViewWindow::DoubleClicked() {
    if (main.HideMainMode) {
        main.ShowMainWindowAgain();
        main.GetMenu()->CheckItem(commands::HideMainMode, false);
        main.HideMainMode = false;
    }
    main.Activate();
}

void ListViewWindow::OpenPopupMenu(LParam point) {
    // The point packs x in the low and y in the high 16 bits, both signed: 0x0014000A is x 10, y
    // 20. The casts to int16 keep negative coordinates, so 0xFFFF is -1 and not 65535.
    MessageBeep();
    const Point client{static_cast<std::int16_t>(point & 0xFFFF),
                       static_cast<std::int16_t>((point >> 16) & 0xFFFF)};
    const Point screen = ClientToScreen(client);
    TrackPopupMenu(*this, "Folviewmenu", 0, screen.x, screen.y);
}

void ListViewWindow::ToggleStayOnTop() {
    Menu* menu = GetMenu();
    // The menu's check mark is where the state is read from, so it has to be written back after
    // each change.
    const bool onTop = !menu->IsChecked(StayOnTopCommand);
    SetTopmost(onTop);
    menu->CheckItem(StayOnTopCommand, onTop);
    Show();
}

void ListViewWindow::Close() {
    // Makes a second call do nothing, so the main window is not shown or activated again.
    if (!IsCreated()) {
        return;
    }
    if (folianView) {
        main.Store().ListWindowOpen = false;
    }
    // The main window returns before this one is destroyed, so that the user is not left with
    // neither.
    if (main.HideMainMode) {
        main.ShowMainWindowAgain();
    }
    Destroy();
    main.Activate();
}

void ListViewWindow::PrintSelected() {
    // The printing dialogs must be able to come to the front.
    if (GetMenu()->IsChecked(StayOnTopCommand)) {
        SetTopmost(false);
        GetMenu()->CheckItem(StayOnTopCommand, false);
        Show();
    }
    CountTagged();
    const char* question = MemoryText::Instance().Write(
        "This will Print ", TaggedCount, " selected item(s)\r\nPress YES to proceed and NO to cancel");
    if (MessageBox(this, question, "Print Items...", MB_YESNO | MB_ICONSTOP) != IDYES) {
        return;
    }
    CollectTagged();
    // TaggedCount can exceed MaxTagged, but CollectTagged stores no more than that many lines, so
    // the smaller number bounds the loop.
    const std::size_t collected = std::min(static_cast<std::size_t>(TaggedCount), MaxTagged);
    std::vector<std::int32_t> references;
    for (std::size_t n = 0; n < collected; ++n) {
        // Turns list lines into reference indices before the dialog runs, so the dialog does not
        // depend on the list's order.
        references.push_back(static_cast<std::int32_t>(List().ItemData(TaggedItems[n])));
    }
    PrintSelectedDialog::Run(*this, main.Store(), std::move(references));
}

std::int16_t ListViewWindow::CountTagged() {
    // The limit comes before the cast: 40000 selected lines count as 32767, where the cast alone
    // would give -25536.
    TaggedCount = static_cast<std::int16_t>(std::min(List().SelectedCount(), 32767));
    return TaggedCount;
}

// Does not set TaggedCount. Callers run CountTagged first and bound their loops by it, so the
// selection must not change between the two calls.
void ListViewWindow::CollectTagged() {
    const std::vector<int> tagged = List().SelectedItems();
    const std::size_t count = std::min(tagged.size(), MaxTagged);
    for (std::size_t n = 0; n < count; ++n) {
        TaggedItems[n] = static_cast<std::int16_t>(tagged[n]);
    }
}

// Returns true only when several references were exported and put on the clipboard. With one or
// none selected the main window's own command does the work and the result is false, as it is
// after a refusal or an overflow.
bool ListViewWindow::ExportReferences() {
    if (CountTagged() <= 1) {
        main.SendMessage(WM_COMMAND, commands::FormatReference, 0);
        return false;
    }
    const char* question = MemoryText::Instance().Write(
        "This will export all ", TaggedCount, " selected items.\r\nPress YES to proceed and NO to cancel");
    if (MessageBox(this, question, "Export...", MB_YESNO | MB_ICONSTOP) != IDYES) {
        return false;
    }
    CollectTagged();
    const std::size_t collected = std::min(static_cast<std::size_t>(TaggedCount), MaxTagged);

    ReferenceStore& store = main.Store();
    // A full copy, because the loop overwrites CurrentRecord with every reference it formats.
    const ReferenceRecord saved = store.CurrentRecord;
    // A destructor does the restoring, so it also happens on the early return for a full buffer
    // and when a read throws.
    struct Restore {
        ReferenceStore& store;
        const ReferenceRecord& saved;
        MainWindow& main;
        ~Restore() {
            store.CurrentRecord = saved;
            main.SuppressClipboard = false;
        }
    } restore{store, saved, main};

    // Stays set while FormatForList runs once for each reference, and is cleared before the
    // combined text goes to the clipboard.
    main.SuppressClipboard = true;
    PlainExport = std::make_unique<std::string>();
    RtfExport = std::make_unique<std::string>(RtfDocumentStart);
    // Room is kept for the closing brace and the terminating zero of the buffers.
    const std::size_t limit = ExportBufferSize - 1;
    for (std::size_t n = 0; n < collected; ++n) {
        const auto index = static_cast<std::int32_t>(List().ItemData(TaggedItems[n]));
        store.RequestedIndex = index;
        store.CurrentRecord = store.file.ReadRecord(index);
        const bool formatted = main.FormatForList();
        const FormatterResults& results = main.Formatted();
        const std::string paragraph = formatted ? RtfParagraph(results.RtfText) : std::string();
        // Tested before anything is added: RTF of exactly 16000 characters may still grow by one
        // more paragraph, while 16001 stops the export. The 2 is for the line end after the plain
        // text, the 1 for the closing brace.
        const bool full = RtfExport->size() > 16000 ||
                          (formatted && (PlainExport->size() + results.PlainText.size() + 2 > limit ||
                                         RtfExport->size() + paragraph.size() + 1 > limit));
        // One reference too many gives up the whole export. The buffers go even when
        // KeepExportBuffers is set, and the clipboard is not touched.
        if (full) {
            MessageBox(this, "Too Many Items Tagged for Export...\r\nSuggest breaking them up", "Export...",
                       MB_OK | MB_ICONSTOP);
            PlainExport.reset();
            RtfExport.reset();
            return false;
        }
        // A reference that could not be formatted is left out and the others go on.
        if (!formatted) {
            continue;
        }
        *PlainExport += results.PlainText;
        *PlainExport += "\r\n";
        *RtfExport += paragraph;
    }
    *RtfExport += RtfDocumentEnd;
    main.SuppressClipboard = false;

    clipboard::Put(CitationClipboardData(*PlainExport, *RtfExport));
    if (!KeepExportBuffers) {
        PlainExport.reset();
        RtfExport.reset();
    }
    return true;
}

void ListViewWindow::ExportToFile() {
    if (List().SelectedCount() <= 1) {
        main.SendMessage(WM_COMMAND, commands::ExportToFile, 0);
        return;
    }
    // Must be set before ExportReferences, which otherwise drops the text that is written below.
    // Release clears the flag and both buffers on every way out.
    KeepExportBuffers = true;
    struct Release {
        ListViewWindow& window;
        ~Release() {
            window.PlainExport.reset();
            window.RtfExport.reset();
            window.KeepExportBuffers = false;
        }
    } release{*this};
    // By the time this succeeds the export is on the clipboard too, and it stays there if the save
    // dialog is cancelled.
    if (!ExportReferences()) {
        return;
    }
    ExtensionSaveDialog dialog(this, "*.ref", &ExportFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path || main.RefuseFileInUse(*path)) {
        return;
    }
    WriteExportFile(*path, *PlainExport);
}
