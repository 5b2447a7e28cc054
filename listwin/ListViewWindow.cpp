/*
 * Runs the list window: it fills the list box with reference lines, follows session changes and
 * carries out the menu and list commands. Each line's item data holds its record number, which is
 * how a click, a saved record or a tagged export gets from a line to its reference. Work on the
 * record shown and on the main window goes through the host, while tagged exports go through the
 * session. Tagged work runs in a fixed order: CountTagged, a question to the user, CollectTagged,
 * then TaggedReferences. Nothing may touch the list box before SetupWindow has made it.
 */
#include "listwin/ListViewWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dialogs/FileRefusals.h"
#include "dialogs/TextExportDialog.h"
#include "listsearch/ListLine.h"
#include "platform/Clipboard.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"
#include "printing/PrintSelectedDialog.h"
#include "session/Session.h"
#include "session/SessionHost.h"
#include "store/MemoryText.h"
#include "styles/ExportFile.h"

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

} // namespace

ListViewWindow::ListViewWindow(Window* owner, Session& session, SessionHost& host)
    : ListViewWindow(owner, session, host, true) {}

ListViewWindow::ListViewWindow(Window* owner, Session& session, SessionHost& host, bool folianView)
    : PatternDialog(owner, "FOLVIEW"), session(session), host(host), folianView(folianView) {
    BuildCommands();
    // Subscribing here means changes can arrive before the window exists, which is why
    // SessionChanged tests IsCreated first.
    session.Subscribe(*this);
}

ListViewWindow::~ListViewWindow() {
    session.Unsubscribe(*this);
}

void ListViewWindow::SessionChanged(const SessionChange& change) {
    if (!IsCreated()) {
        return;
    }
    switch (change.kind) {
    case SessionChange::Kind::RecordAdded:
    case SessionChange::Kind::RecordReplaced:
        // change.record has to be set for these two kinds, as it is dereferenced here.
        RecordSaved(change.index, *change.record, change.kind == SessionChange::Kind::RecordAdded);
        break;
    case SessionChange::Kind::RecordDeleted:
    case SessionChange::Kind::FileReplaced:
    case SessionChange::Kind::FileOpened:
        // A deletion moves later record numbers down by one, so the numbers kept as item data are
        // stale and the list is built anew.
        Refill();
        break;
    case SessionChange::Kind::RecordsAppended:
        RefillLines();
        break;
    case SessionChange::Kind::FileClosed:
        // Goes through the WM_CLOSE handler, and so through Close, which brings back a hidden main
        // window.
        SendMessage(WM_CLOSE);
        break;
    case SessionChange::Kind::ProjectChanged:
        break;
    }
}

void ListViewWindow::BuildCommands() {
    OnCommand(ExportReferencesCommand, [this] { ExportReferences(); });
    OnCommand(ExportToFileCommand, [this] { ExportToFile(); });
    OnCommand(CloseExportFileCommand,
              [this] { host.RunExportCommand(SessionHost::ExportCommand::CloseFile); });
    OnCommand(PrintSelectedCommand, [this] { PrintSelected(); });
    OnCommand(ShowMainCommand, [this] {
        if (host.HideMainMode()) {
            host.ShowMainWindow(true);
        }
    });
    OnCommand(HideMainCommand, [this] {
        host.ShowMainWindow(false);
        host.SetHideMainMode(true);
    });
    OnCommand(StayOnTopCommand, [this] { ToggleStayOnTop(); });
    OnCommand(CloseCommand, [this] { Close(); });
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

ListBox& ListViewWindow::List() const {
    return list->Control();
}

void ListViewWindow::Open() {
    Create();
    Show();
}

void ListViewWindow::SetupWindow() {
    PatternDialog::SetupWindow();
    // SetUpList works through List(), so the control wrapper has to be there first.
    list = std::make_unique<ForwardingListBox>(*this, ListId);
    SetUpList();
}

void ListViewWindow::SetUpList() {
    SetTopmost(true);
    List().SetHorizontalExtent(HorizontalExtent);
    FillLines();
    // While hide-main mode is on, opening or refilling this window hides the main window.
    if (host.HideMainMode()) {
        host.ShowMainWindow(false);
    }
}

void ListViewWindow::FillLines() {
    std::vector<ListItem> items = BuildReferenceList(session.Store().file);
    std::vector<std::pair<std::string, std::uint32_t>> lines;
    lines.reserve(items.size());
    for (ListItem& item : items) {
        lines.emplace_back(std::move(item.text), item.value);
    }
    List().SetItems(lines);
    SetCaptionUtf8(host.MainCaption());
}

void ListViewWindow::Refill() {
    if (IsCreated()) {
        SetUpList();
    }
}

void ListViewWindow::RefillLines() {
    if (IsCreated()) {
        const int top = List().TopIndex();
        FillLines();
        List().SetTopIndex(top);
    }
}

// A changed line is deleted and put in anew, because its new text may sort elsewhere. The new line
// starts without item data or selection, so both are set again, and the scroll position is
// restored at the end.
void ListViewWindow::RecordSaved(std::int32_t index, const ReferenceRecord& record, bool added) {
    if (!IsCreated()) {
        return;
    }
    ListBox& lines = List();
    const auto value = static_cast<std::uint32_t>(index);
    const int top = lines.TopIndex();
    const auto put = [&](int at) {
        const std::string text = LineText(at, value, record);
        // InsertString puts the line exactly at the given place; AddString lets the sorted list
        // choose, and returns where it went.
        const int line = LinesKeepTheirPlaces() ? lines.InsertString(at, text) : lines.AddString(text);
        lines.SetItemData(line, value);
        return line;
    };
    bool listed = false;
    for (int line = lines.Count() - 1; line >= 0; --line) {
        if (lines.ItemData(line) != value) {
            continue;
        }
        listed = true;
        const bool multiple = lines.IsMultipleSelection();
        const bool selected = multiple ? lines.IsSelected(line) : lines.CurrentSelection() == line;
        lines.DeleteString(line);
        const int placed = put(line);
        if (selected && multiple) {
            lines.SetSelected(placed, true);
        } else if (selected) {
            lines.SetCurrentSelection(placed);
        }
    }
    // Search results do not gain a line for an added record, since nothing has tested it against
    // their query.
    if (!listed && added && folianView) {
        put(-1);
    }
    lines.SetTopIndex(top);
}

std::string ListViewWindow::LineText(int, std::uint32_t, const ReferenceRecord& record) const {
    return ListLine(record);
}

void ListViewWindow::ShowCurrentLine() {
    const int line = List().CurrentSelection();
    if (line < 0) {
        return;
    }
    // The number is read before the question, since saving a changed record can re-sort the lines.
    const auto index = static_cast<std::int32_t>(List().ItemData(line));
    if (host.AskToSaveChangedItem()) {
        host.ShowRecord(index);
    }
}

// A double click ends hide-main mode altogether, whereas Close shows the main window and leaves
// the mode on for the next opening.
void ListViewWindow::DoubleClicked() {
    if (host.HideMainMode()) {
        host.ShowMainWindow(true);
        host.SetHideMainMode(false);
    }
    host.ActivateMainWindow();
}

void ListViewWindow::OpenPopupMenu(LParam point) {
    MessageBeep();
    // lParam packs x in the low word and y in the high one: 0x00320064 gives x 100 and y 50. The
    // casts to int16_t keep the sign, so 0xFFFF becomes -1, not 65535, when the point lies left of
    // or above the window.
    const Point client{static_cast<std::int16_t>(point & 0xFFFF),
                       static_cast<std::int16_t>((point >> 16) & 0xFFFF)};
    const Point screen = ClientToScreen(client);
    TrackPopupMenu(*this, "Folviewmenu", 0, screen.x, screen.y);
}

void ListViewWindow::ToggleStayOnTop() {
    Menu* menu = GetMenu();
    // The menu's check mark holds the state, so it has to change together with the window itself.
    const bool onTop = !menu->IsChecked(StayOnTopCommand);
    SetTopmost(onTop);
    menu->CheckItem(StayOnTopCommand, onTop);
    Show();
}

void ListViewWindow::Close() {
    if (!IsCreated()) {
        return;
    }
    if (host.HideMainMode()) {
        host.ShowMainWindow(true);
    }
    Destroy();
    host.ActivateMainWindow();
}

void ListViewWindow::PrintSelected() {
    // Asking to print nothing would only open a dialog that prints no page.
    if (CountTagged() == 0) {
        MessageBox(this, "No line is tagged, so there is nothing to print: select the lines to print first.",
                   "Print Items...", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The printing dialogs must be able to come to the front.
    if (GetMenu()->IsChecked(StayOnTopCommand)) {
        SetTopmost(false);
        GetMenu()->CheckItem(StayOnTopCommand, false);
        Show();
    }
    const char* question = MemoryText::Instance().Write(
        "This will Print ", TaggedCount, " selected item(s)\r\nPress YES to proceed and NO to cancel");
    if (MessageBox(this, question, "Print Items...", MB_YESNO | MB_ICONSTOP) != IDYES) {
        return;
    }
    CollectTagged();
    PrintSelectedDialog::Run(*this, session.Store(), TaggedReferences());
}

std::int16_t ListViewWindow::CountTagged() {
    // Capped before narrowing: 40000 selected lines give 32767, where a bare cast would turn
    // negative.
    TaggedCount = static_cast<std::int16_t>(std::min(List().SelectedCount(), 32767));
    return TaggedCount;
}

// TaggedItems holds MaxTagged places, so with 1200 lines selected the first 1000 are kept and the
// rest left out.
void ListViewWindow::CollectTagged() {
    const std::vector<int> tagged = List().SelectedItems();
    const std::size_t count = std::min(tagged.size(), MaxTagged);
    for (std::size_t n = 0; n < count; ++n) {
        TaggedItems[n] = static_cast<std::int16_t>(tagged[n]);
    }
}

// Relies on CountTagged and CollectTagged having run on the same selection. TaggedItems holds line
// positions, not record numbers, so the list must not change between collecting and this lookup.
// The lower of TaggedCount and MaxTagged bounds the read: 1200 tagged lines read 1000 entries.
std::vector<std::int32_t> ListViewWindow::TaggedReferences() {
    const std::size_t collected = std::min(static_cast<std::size_t>(TaggedCount), MaxTagged);
    std::vector<std::int32_t> references;
    references.reserve(collected);
    for (std::size_t n = 0; n < collected; ++n) {
        references.push_back(static_cast<std::int32_t>(List().ItemData(TaggedItems[n])));
    }
    return references;
}

// TaggedCount must be up to date on entry, since the question quotes it and TaggedReferences reads
// by it. A no or an incomplete export returns nothing and leaves the clipboard alone; a complete
// one puts both plain text and RTF there, even when the caller goes on to write a file.
std::optional<TaggedExport> ListViewWindow::ExportTagged(ProjectAppends appends) {
    const char* question = MemoryText::Instance().Write(
        "This will export all ", TaggedCount, " selected items.\r\nPress YES to proceed and NO to cancel");
    if (MessageBox(this, question, "Export...", MB_YESNO | MB_ICONSTOP) != IDYES) {
        return std::nullopt;
    }
    CollectTagged();
    TaggedExport exported = session.ExportTagged(
        TaggedReferences(), [this](const FormatResult& result) { host.CarryOut(result); }, appends);
    if (!exported.complete) {
        MessageBox(this, "Too Many Items Tagged for Export...\r\nSuggest breaking them up", "Export...",
                   MB_OK | MB_ICONSTOP);
        return std::nullopt;
    }
    clipboard::Put(CitationClipboardData(exported.PlainText, exported.RtfDocument));
    return exported;
}

void ListViewWindow::ExportReferences() {
    // None or one tagged line is left to the host's Cite command; the tagged export starts at two.
    if (CountTagged() <= 1) {
        host.RunExportCommand(SessionHost::ExportCommand::Cite);
        return;
    }
    ExportTagged(ProjectAppends::Now);
}

void ListViewWindow::ExportToFile() {
    if (List().SelectedCount() <= 1) {
        host.RunExportCommand(SessionHost::ExportCommand::ToFile);
        return;
    }
    CountTagged();
    // The project gets the references once the file is written, and none when the dialog is cancelled.
    const std::optional<TaggedExport> exported = ExportTagged(ProjectAppends::Held);
    if (!exported) {
        return;
    }
    TextExportDialog dialog(this, "*.ref", &ExportFile::WithDefaultExtension);
    const std::optional<std::string> path = dialog.Run();
    if (!path) {
        return;
    }
    // A file the session has in use is refused before anything is written to it.
    if (session.FileInUse(*path)) {
        ReportFileInUse(this, *path);
        return;
    }
    Session::WriteExportText(*path, exported->PlainText, dialog.Encoding());
    FormatResult appended;
    appended.project = session.AppendToProject(exported->projectDue, &appended.projectError);
    host.CarryOut(appended);
}
