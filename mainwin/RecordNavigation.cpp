// The main window's record display: showing a record, starting and saving a new item, and stepping
// through the open file.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "dialogs/FileDialog.h"
#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "store/FileNames.h"
#include "store/SourceLine.h"
#include "store/Windows1252.h"

using namespace platform;

namespace {

// A control is read back with room for its whole field: a shorter read would cut a text that
// came from the file on every save, although only another field was edited.
template <std::size_t N> std::string FieldFromControl(const Window& window, int id, const char (&)[N]) {
    return window.ItemText(id, static_cast<int>(N));
}

// Any of the fields the source line is made of holds something.
bool HasSource(const ReferenceRecord& record) {
    for (std::string_view field :
         {FieldText(record.Source), FieldText(record.Year), FieldText(record.Volume), FieldText(record.Issue),
          FieldText(record.Pages), FieldText(record.Editor)}) {
        if (!field.empty()) {
            return true;
        }
    }
    return false;
}

// The characters of the control's text that the field, read as FieldFromControl reads it, does not
// keep as they were typed.
template <std::size_t N> std::size_t ReplacedInField(const Window& window, int id, const char (&)[N]) {
    return Windows1252Replacements(window.ItemTextUtf8(id), N - 1);
}

} // namespace

void MainWindow::BuildRecordDisplayCommands() {
    OnMessage(ShowRecordMessage, [this](const Message&) {
        ShowRecord();
        return LResult(0);
    });
    OnCommand(commands::NewItem, [this] { StartNewItemForUser(); });
    OnCommand(commands::SaveItem, [this] { SaveItem(); });
    OnControl(commands::SaveItemOperation, [this](int) { SaveItem(); });
    OnControl(commands::ShowNewItemOperation, [this](int) { ShowNewItem(); });
    OnControl(158, [this](int) { PreviousRecord(); });
    OnControl(159, [this](int) { NextRecord(); });
    OnCommand(commands::PreviousReference,
              [this] { PreviousRecord(); }); // the menu items that carry the keys
    OnCommand(commands::NextReference, [this] { NextRecord(); });
    OnControl(913, [this](int notification) {
        if (notification == BN_CLICKED) {
            BeginningOfFile();
        }
    });
    OnControl(914, [this](int notification) {
        if (notification == BN_CLICKED) {
            EndOfFile();
        }
    });
}

void MainWindow::ShowRecord() {
    if (!store.FileOpen || !FollowReplacedFile()) {
        return;
    }
    ShowRequestedRecord();
}

void MainWindow::ShowRequestedRecord() {
    if (session.ShowRequestedRecord()) {
        ShowCurrentRecord();
    } else {
        ShowNewItem();
    }
}

void MainWindow::ShowRecord(std::int32_t index) {
    session.RequestRecord(index);
    SendMessage(ShowRecordMessage);
}

bool MainWindow::FollowReplacedFile() {
    // A file that is gone is left open: it can still be read and saved elsewhere with Save As, and
    // its writes are refused with their own message.
    if (session.FollowReplacedFile() != FileFollowed::Reopened) {
        return true;
    }
    ShowReplacedFile();
    return false;
}

// The file is shown as it is now, but an item the user changed stays on screen to be saved again.
// A changed record whose place is past the new end is saved as a new item, so that it never
// overwrites another record.
void MainWindow::ShowReplacedFile() {
    const std::int32_t count = store.file.Count();
    const bool kept = ShownItemChanged();
    if (kept || store.NewItemPending) {
        session.FitShownItemToFile();
        if (store.NewItemPending) {
            SetItemText(660, "NEW");
            SetItemText(661, std::to_string(count));
        } else {
            RefreshCounters();
        }
    } else {
        session.RequestRecord(store.CurrentIndex);
        ShowRequestedRecord();
    }
    std::string text = "The file " + Utf8ToWindows1252(store.file.Path()) +
                       " was replaced by another program and is shown as it is now.";
    if (kept) {
        text += "\n\nThe item you were editing was not saved and is still shown, so that you can save it "
                "again.";
    }
    MessageBox(this, text, "File replaced", MB_OK | MB_ICONEXCLAMATION);
}

void MainWindow::ReportUnwritten(const FileError& error, const std::string& caption,
                                 const std::string& opening, const std::string& closing) {
    if (error.Reason() == ReplacedReason && !FollowReplacedFile()) {
        return; // replaced since the command looked
    }
    // The error names the file as the file system has it; message boxes take the program's texts.
    MessageBox(this, opening + "\n\n" + Utf8ToWindows1252(error.what()) + "\n\n" + closing, caption,
               MB_OK | MB_ICONEXCLAMATION);
}

bool MainWindow::Reported(const Outcome& outcome, const UnwrittenTexts& unwritten, const std::string& path) {
    switch (outcome.kind) {
    case Outcome::Kind::Done:
        return true;
    case Outcome::Kind::NotFound:
        MessageBox(this, "File Not Found", "...Sorry", MB_OK);
        break;
    case Outcome::Kind::ReadOnly:
        ReportReadOnlyFile(this);
        break;
    case Outcome::Kind::Full:
        ReportFileFull(this);
        break;
    case Outcome::Kind::InUse:
        ReportFileInUse(this, path);
        break;
    case Outcome::Kind::Unwritten:
        ReportUnwritten(*outcome.error, unwritten.caption, unwritten.opening, unwritten.closing);
        break;
    case Outcome::Kind::NotOpen:   // each command says so before it asks anything
    case Outcome::Kind::Cancelled: // the user knows
    case Outcome::Kind::Nothing:
        break;
    }
    return false;
}

void MainWindow::ShowSourceLine(std::string_view text) {
    SetItemText(113, text);
    // Only the Citation Source dialog calls this, after changing the fields of CurrentRecord. Other
    // replacements of CurrentRecord (a poked reference) are not the user's edits, so the record is
    // compared here and not when the user moves away.
    shownItem.sourceChanged = shownItem.sourceChanged || !SameTexts(store.CurrentRecord, shownItem.record);
}

void MainWindow::ShowRecordTexts() {
    const ReferenceRecord& record = store.CurrentRecord;
    SetItemText(111, FieldText(record.Authors));
    SetItemText(112, FieldText(record.Title));
    SetItemText(113, SourceLine(record));
    SetItemText(114, FieldText(record.Abstract));
    RememberShownItem();
}

// The texts are kept as the controls give them back, so that a text the control holds in its own
// form (its line breaks) does not count as a change.
void MainWindow::RememberShownItem() {
    const ReferenceRecord& record = store.CurrentRecord;
    shownItem = {record, FieldFromControl(*this, 111, record.Authors),
                 FieldFromControl(*this, 112, record.Title), FieldFromControl(*this, 114, record.Abstract),
                 false};
}

bool MainWindow::ShownTextsChanged() const {
    const ReferenceRecord& record = store.CurrentRecord;
    return FieldFromControl(*this, 111, record.Authors) != shownItem.authors ||
           FieldFromControl(*this, 112, record.Title) != shownItem.title ||
           FieldFromControl(*this, 114, record.Abstract) != shownItem.abstract;
}

bool MainWindow::ShownItemChanged() const {
    return ShownTextsChanged() || shownItem.sourceChanged;
}

void MainWindow::ShowCurrentRecord() {
    ShowRecordTexts();
    RefreshCounters();
}

void MainWindow::ShowItem() {
    if (store.NewItemPending) {
        ShowPendingItem();
    } else {
        ShowCurrentRecord();
    }
}

void MainWindow::ShowPendingItem() {
    ShowRecordTexts();
    SetItemText(660, "NEW");
    SetItemText(661, store.FileOpen ? std::to_string(store.file.Count()) : std::string("NONE"));
}

void MainWindow::RefreshCounters() {
    if (store.FileOpen) {
        SetItemText(660, std::to_string(store.CurrentIndex + 1));
        SetItemText(661, std::to_string(store.file.Count()));
    } else {
        SetItemText(660, "0");
        SetItemText(661, "0");
    }
}

void MainWindow::ShowNewItem() {
    for (int id : {112, 113, 114, 111}) {
        SetItemText(id, "");
    }
    // The new item keeps the source of the record shown before (a user enters several articles of
    // one issue), and a save writes it: so it is shown.
    if (HasSource(store.CurrentRecord)) {
        SetItemText(113, SourceLine(store.CurrentRecord));
    }
    SetItemText(660, "NEW");
    SetItemText(661, store.FileOpen ? std::to_string(store.file.Count()) : std::string("NONE"));
    session.StartNewItem();
    RememberShownItem();
    shownItem.blank = true;
}

// New Item of the menu and the toolbar: the user is about to type the new reference, so the
// keyboard goes to Authors (left where it was, it could be in the Journal Style box, where a typed
// letter picks a style). Operation 157, which other windows and the DDE server use, does neither.
void MainWindow::StartNewItemForUser() {
    if (!AskToSaveChangedItem()) {
        return;
    }
    RunOperation(commands::ShowNewItemOperation);
    Item(111).SetFocus();
}

ReferenceRecord MainWindow::ItemWithTexts() const {
    ReferenceRecord record = store.CurrentRecord;
    StoreField(record.Authors, FieldFromControl(*this, 111, record.Authors));
    StoreField(record.Title, FieldFromControl(*this, 112, record.Title));
    StoreField(record.Abstract, FieldFromControl(*this, 114, record.Abstract));
    return record;
}

std::size_t MainWindow::ReplacedInTexts() const {
    const ReferenceRecord& record = store.CurrentRecord;
    return ReplacedInField(*this, 111, record.Authors) + ReplacedInField(*this, 112, record.Title) +
           ReplacedInField(*this, 114, record.Abstract);
}

// A text that the field could not keep as typed (a character Windows-1252 cannot hold, a text longer
// than the field) would stay on screen as typed until the user moved away: the control takes the
// stored text instead, and the status line says how many characters were replaced. A control that
// shows its text as stored is left alone, with the cursor where the user left it.
void MainWindow::ShowStoredTexts(std::size_t replaced) {
    const ReferenceRecord& record = store.CurrentRecord;
    const std::pair<int, std::string_view> stored[] = {
        {111, FieldText(record.Authors)}, {112, FieldText(record.Title)}, {114, FieldText(record.Abstract)}};
    for (const auto& [id, text] : stored) {
        if (ItemTextUtf8(id) != Windows1252ToUtf8(text)) {
            SetItemText(id, text);
        }
    }
    if (replaced > 0) {
        ShowStatusText(std::to_string(replaced) +
                       (replaced == 1 ? " character replaced" : " characters replaced"));
    }
}

namespace {

const std::string NotSaved = "Not saved";
const std::string ItemNotSaved = "The item could not be saved.";

} // namespace

bool MainWindow::SaveItem() {
    std::string newFile;
    if (!store.FileOpen) {
        FileDialog dialog(this, OFN_OVERWRITEPROMPT, "");
        if (dialog.Execute() != IDOK) {
            return false;
        }
        newFile = WithBibExtension(dialog.Path());
    } else if (!FollowReplacedFile()) {
        return false;
    }
    const std::size_t replaced = ReplacedInTexts();
    const Outcome outcome = newFile.empty() ? session.SaveItem(ItemWithTexts())
                                            : session.SaveItemToNewFile(newFile, ItemWithTexts());
    // A full disk or a lock that another program keeps: the item stays on screen to be saved again,
    // or elsewhere.
    const std::string kept = newFile.empty() ? "The file is as it was, and the item is still shown: you can "
                                               "save it again, or save the file elsewhere with Save As first."
                                             : "The item is still shown: you can save it again, under this "
                                               "name or another.";
    if (!Reported(outcome, {NotSaved, ItemNotSaved, kept}, newFile)) {
        return false;
    }
    ShowStoredTexts(replaced);
    RememberShownItem();
    if (newFile.empty()) {
        ShowStatusPopup("Save Item", "Saving Item...", 0.5);
    } else {
        SetFileCaption(newFile); // the caption names the file the window now works on
    }
    return true;
}

// The navigation commands: the file is open, and it is the file its name names.
bool MainWindow::RequireOpenFile() {
    if (store.FileOpen) {
        return FollowReplacedFile();
    }
    MessageBox(this, "File must be open", "Sorry...", MB_OK);
    return false;
}

// False only when the user chose Yes and the item could not be saved; No goes on without it.
bool MainWindow::AskToSaveItemIf(bool unsaved) {
    if (unsaved && MessageBox(this, "Do you want to save?", "Item not saved...", MB_YESNO) == IDYES) {
        return SaveItem();
    }
    return true;
}

bool MainWindow::AskToSaveItem() {
    return AskToSaveItemIf(ShownItemUnsaved());
}

// Where the program never asked about a new item (Beginning and End of File, Previous on the first
// record, a line chosen in a list window, New Item, an import), it asks only when the user changed
// something: an untouched new item goes as before, a typed one or an edited record is not dropped
// unasked.
bool MainWindow::AskToSaveChangedItem() {
    return AskToSaveItemIf(ShownItemChanged());
}

void MainWindow::PreviousRecord() {
    if (!RequireOpenFile()) {
        return;
    }
    if (store.CurrentIndex == 0) {
        if (!AskToSaveChangedItem()) {
            return;
        }
        session.RequestRecord(0);
        ShowRecord();
        return;
    }
    if (!AskToSaveItem()) {
        return;
    }
    session.RequestRecord(store.CurrentIndex - 1);
    ShowRecord();
}

void MainWindow::NextRecord() {
    if (!RequireOpenFile()) {
        return;
    }
    if (store.CurrentIndex + 1 >= store.file.Count()) {
        MessageBox(this, "File at End", "Sorry...", MB_OK);
        return;
    }
    if (!AskToSaveItem()) {
        return;
    }
    const std::int32_t target = store.CurrentIndex + 1;
    if (target >= store.file.Count()) {
        MessageBox(this, "File at End", "Sorry...", MB_OK);
        return;
    }
    session.RequestRecord(target);
    ShowRecord();
}

void MainWindow::BeginningOfFile() {
    if (!RequireOpenFile() || !AskToSaveChangedItem()) {
        return;
    }
    session.RequestRecord(0);
    ShowRecord();
}

void MainWindow::EndOfFile() {
    if (!RequireOpenFile() || !AskToSaveChangedItem()) {
        return;
    }
    // An empty file has no last record; ShowRecord shows the new item for it.
    session.RequestRecord(std::max(store.file.Count() - 1, std::int32_t{0}));
    ShowRecord();
}
