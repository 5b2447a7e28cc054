#include "mainwin/MainWindow.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "dialogs/FileDialog.h"
#include "dialogs/FileRefusals.h"
#include "dialogs/StatusPopup.h"
#include "mainwin/AboutDialog.h"
#include "mainwin/FormatMessages.h"
#include "platform/Clipboard.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Drop.h"
#include "platform/Menu.h"
#include "store/FileCaption.h"
#include "store/FileNames.h"
#include "store/Windows1252.h"

using namespace platform;

namespace {

// The id does double duty: it is the control that DrawItem looks up and the number of the help
// string that OnButtonHover loads, so a new button needs both.
struct ButtonPicture {
    std::uint16_t id;
    const char* bitmap;
};

constexpr ButtonPicture ButtonPictures[] = {
    {901, "FolviewBtn"}, {902, "Findbtn"},    {903, "Openprojbtn"}, {904, "File1btn"}, {905, "File2btn"},
    {906, "newprojbtn"}, {908, "NewRefBtn"},  {909, "saverefbtn"},  {910, "Printbtn"}, {911, "Leftbtn"},
    {912, "rightbtn"},   {913, "DblLeftBtn"}, {914, "DblRightBtn"}, {915, "Outbox"},
};

} // namespace

MainWindow::MainWindow(Session& session, std::vector<std::string> arguments)
    : Dialog(nullptr, "FOLIAN"), session(session), store(session.Store()), arguments(std::move(arguments)),
      shownItem(*this, session.Store()) {
    for (const ButtonPicture& picture : ButtonPictures) {
        buttons.push_back(std::make_unique<BitmapButton>(*this, picture.id, picture.bitmap));
    }
    EnterOwnHandlers();
    session.Subscribe(*this);
}

MainWindow::~MainWindow() {
    session.Unsubscribe(*this);
    KillTimer(StatusLineTimer);
}

void MainWindow::SessionChanged(const SessionChange& change) {
    if (change.kind == SessionChange::Kind::ProjectChanged && IsCreated()) {
        OnButtonHover(0);
    }
    // The caption names the open file, also one the program opened of itself (the "tempfile.bib" of
    // a reference poked in with no file open); a command that opened one by a name the user gave sets
    // that name afterwards.
    if (change.kind == SessionChange::Kind::FileOpened && IsCreated()) {
        std::error_code ignored;
        const std::filesystem::path opened = std::filesystem::absolute(session.Store().file.Path(), ignored);
        SetFileCaption(opened.empty() ? session.Store().file.Path() : opened.string());
    }
}

void MainWindow::EnterOwnHandlers() {
    OnMessage(ShowRecordMessage, [this](const Message&) {
        ShowRecord();
        return LResult(0);
    });
    // Toolbar and navigation buttons send the commands and operations of the menu.
    static constexpr std::pair<int, int> ToolbarCommands[] = {
        {901, commands::FolianView},     {903, commands::OpenProject}, {904, commands::OpenFile},
        {905, commands::SaveFileAs},     {906, commands::NewProject},  {910, commands::PrintReferences},
        {915, commands::FormatReference}};
    for (auto [button, command] : ToolbarCommands) {
        OnControl(button, [this, command](int notification) {
            if (notification == BN_CLICKED) {
                RunCommand(command);
            }
        });
    }
    static constexpr std::pair<int, int> ToolbarOperations[] = {
        {902, commands::FindOperation}, {909, commands::SaveItemOperation}, {911, 158}, {912, 159}};
    for (auto [button, operation] : ToolbarOperations) {
        OnControl(button, [this, operation](int notification) {
            if (notification == BN_CLICKED) {
                RunOperation(operation);
            }
        });
    }

    OnControl(908, [this](int notification) {
        if (notification == BN_CLICKED) {
            StartNewItemForUser();
        }
    });
    OnControl(commands::SaveItemOperation, [this](int) { SaveItem(); });
    OnControl(commands::ShowNewItemOperation, [this](int) { ShowNewItem(); });

    OnMessage(WM_CTLCOLOR, [this](const Message& message) { return ControlColours(message); });
    OnMessage(WM_DRAWITEM, [this](const Message& message) { return DrawItem(message); });
    OnMessage(WM_TIMER, [this](const Message&) {
        SetItemText(999, "");
        return LResult(0);
    });
    OnMessage(WM_DROPFILES, [this](const Message& message) {
        OnDroppedFiles(message);
        return LResult(0);
    });
    OnMessage(ButtonHoverMessage, [this](const Message& message) {
        OnButtonHover(message.wParam);
        return LResult(0);
    });
}

std::optional<std::string> MainWindow::TakeGivenFileName() {
    if (!fileNameGiven) {
        return std::nullopt;
    }
    fileNameGiven = false;
    return pendingFileName;
}

// SendMessage returns once the handler has run, so a caller may count on the command being done.
// The lParam of 0 marks it as coming from the menu.
void MainWindow::RunCommand(int command) {
    SendMessage(WM_COMMAND, static_cast<WParam>(command), 0);
}

void MainWindow::RunOperation(int operation) {
    // The nonzero lParam is what sets an operation apart from a menu command with the same number.
    SendMessage(WM_COMMAND, static_cast<WParam>(operation), 1);
}

void MainWindow::SetHideMainMode(bool on) {
    hideMainMode = on;
    GetMenu()->CheckItem(commands::HideMainMode, on);
}

void MainWindow::ShowMainWindow(bool shown) {
    if (shown) {
        Move(10, 10, 600, 400);
        Show();
    } else {
        Hide();
    }
}

void MainWindow::SetupWindow() {
    Dialog::SetupWindow();
    for (auto& button : buttons) {
        button->Bind();
    }
    shownItem.Remember(true); // the template's texts are the start-up item as it is shown
    About();
    SetTimer(StatusLineTimer, 5000);
    SetIcon(Bitmap::LoadIcon("FOLIAN"));
    SetItemText(660, "NEW");
    SetItemText(661, "NONE");
    for (const auto& step : startUpSteps) {
        step();
    }
    if (!arguments.empty()) {
        fileNameGiven = true;
        pendingFileName = arguments.front();
        RunCommand(commands::OpenFile);
    }
    ShowPlacedPopup("", "", 0.1, 2000, 2000, 0, 0);
    DragAcceptFiles(true);
    for (const auto& step : startedUpSteps) {
        step();
    }
}

void MainWindow::ShowStatusText(std::string_view text) {
    SetItemText(999, text);
    // Restarting gives each text its full 3 seconds: one shown 2.9 seconds into a running period
    // would otherwise vanish after 0.1.
    KillTimer(StatusLineTimer);
    SetTimer(StatusLineTimer, 3000);
}

bool MainWindow::CanClose() {
    if (!ShownItemToSave()) {
        return true;
    }
    return MessageBox(this, "Do you want to save?", "File has Changed", MB_YESNO | MB_ICONQUESTION) != IDYES;
}

void MainWindow::Exit() {
    if (ShownItemToSave()) {
        const int answer =
            MessageBox(this, "Do you want to save?", "File has Changed", MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel, or a save the user cancelled (or a full file), keeps the program open with the item
        // shown.
        if (answer == IDCANCEL || (answer == IDYES && !SaveItem())) {
            return;
        }
    }
    session.DropItem();
    shownItem.Remember(); // answered: closing the window must not ask again
    if (store.FileOpen) {
        session.CloseFile();
    }
    CloseWindow();
}

void MainWindow::About() {
    AboutDialog(this).Execute();
}

void MainWindow::Help() {
    GetDesktop().ShowHelp(this, "folian.hlp", 3, 0);
}

void MainWindow::NewInstance() {
    GetDesktop().StartInstance(true);
}

void MainWindow::Beep() {
    MessageBeep();
}

void MainWindow::ToggleButtonHelp() {
    buttonHelpOff = !buttonHelpOff;
    GetMenu()->SetItemText(commands::ButtonHelpOff, buttonHelpOff ? "Button Help On" : "Button Help Off");
}

void MainWindow::OnButtonHover(WParam id) {
    // Repeats for the button reported last are dropped, so a resting pointer does not keep
    // restarting the status timer.
    if (id == lastHoveredButton || buttonHelpOff) {
        return;
    }
    lastHoveredButton = static_cast<std::uint16_t>(id);
    ShowStatusText(LoadString(static_cast<int>(id), 59));
}

void MainWindow::OnDroppedFiles(const Message& message) {
    if (DragQueryFileCount(message.wParam) < 1) {
        return;
    }
    pendingFileName = DragQueryFile(message.wParam, 0);
    DragFinish(message.wParam);
    fileNameGiven = true;
    RunCommand(commands::OpenFile);
}

// Null when the id belongs to no picture button; DrawItem then paints nothing. The pointer stays
// owned by the buttons list.
const BitmapButton* MainWindow::FindButton(int id) const {
    for (const auto& button : buttons) {
        if (button->Id() == id) {
            return button.get();
        }
    }
    return nullptr;
}

LResult MainWindow::DrawItem(const Message& message) {
    // The lParam carries the address of the drawing data, good only while this message is handled.
    const auto& item = *reinterpret_cast<const DrawItemInfo*>(message.lParam);
    if (item.controlType == ODT_BUTTON) {
        if (const BitmapButton* button = FindButton(item.controlId)) {
            button->Draw(item);
        }
    }
    return 1;
}

LResult MainWindow::ControlColours(const Message& message) {
    // The qualified name is needed because this method hides the type of the same name. The
    // colours are changed in place through the pointer in wParam; returning 1 says they were set,
    // 0 leaves the control its defaults.
    auto& colours = *reinterpret_cast<platform::ControlColours*>(message.wParam);
    switch (NotificationOf(message.lParam)) {
    case CTLCOLOR_EDIT:
        UseEditColours(colours);
        return 1;
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
        colours.SetBackgroundColour(GetSystemColour(SystemColour::GrayText));
        colours.brush = GetStockBrush(StockBrush::Grey);
        return 1;
    case CTLCOLOR_STATIC:
        // The same grey as the stock brush below, so that the background behind a text does not
        // stand out from the area around it.
        colours.SetBackgroundColour(Rgb(128, 128, 128));
        colours.brush = GetStockBrush(StockBrush::Grey);
        return 1;
    default:
        return 0;
    }
}

void MainWindow::SetFileCaption(const std::string& name) {
    SetCaptionUtf8(FileCaption("Folianex   ", name));
}

void MainWindow::SetNoFileCaption() {
    SetCaption(NoFileCaption);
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
    const bool kept = ShownItemChanged();
    if (kept || store.NewItemPending) {
        session.FitShownItemToFile();
        ShowCounters();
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
    case Outcome::Kind::NotRecords:
        MessageBox(this,
                   Utf8ToWindows1252(path) +
                       " is not a Folianex reference file: it holds text, such as a BibTeX or PubMed file "
                       "does, not reference records.\n\nTo take its references into a reference file, use "
                       "the Import menu.",
                   "Not a reference file", MB_OK | MB_ICONEXCLAMATION);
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

bool MainWindow::RefuseFileInUse(const std::string& path, const std::string& replaced) {
    if (!session.FileInUse(path, replaced)) {
        return false;
    }
    ReportFileInUse(this, path);
    return true;
}

void MainWindow::ShowCurrentRecord() {
    shownItem.ShowTexts();
    RefreshCounters();
}

void MainWindow::ShowItem() {
    shownItem.ShowTexts();
    ShowCounters();
}

void MainWindow::ShowCounters() {
    if (store.NewItemPending) {
        shownItem.ShowPendingCounters();
    } else {
        RefreshCounters();
    }
}

void MainWindow::RefreshCounters() {
    shownItem.ShowCounters();
}

void MainWindow::ShowNewItem() {
    shownItem.ShowEmpty();
    session.StartNewItem();
    shownItem.Remember(true);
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
    const std::size_t replaced = shownItem.ReplacedInTexts();
    const Outcome outcome = newFile.empty() ? session.SaveItem(shownItem.WithTexts())
                                            : session.SaveItemToNewFile(newFile, shownItem.WithTexts());
    // A full disk or a lock that another program keeps: the item stays on screen to be saved again,
    // or elsewhere.
    const std::string kept = newFile.empty() ? "The file is as it was, and the item is still shown: you can "
                                               "save it again, or save the file elsewhere with Save As first."
                                             : "The item is still shown: you can save it again, under this "
                                               "name or another.";
    if (!Reported(outcome, {NotSaved, ItemNotSaved, kept}, newFile)) {
        return false;
    }
    // The controls take the texts as stored; the status line says how many typed characters the
    // fields could not keep.
    shownItem.ShowStoredTexts();
    if (replaced > 0) {
        ShowStatusText(ReplacedCharactersText(replaced));
    }
    shownItem.Remember();
    if (newFile.empty()) {
        ShowStatusPopup("Save Item", "Saving Item...", 0.5);
    } else {
        SetFileCaption(newFile); // the caption names the file the window now works on
    }
    return true;
}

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

bool MainWindow::FormatReference(const FormatFlags& flags) {
    const FormatResult result = session.Format(flags);
    CarryOut(result);
    return result.Formatted();
}

void MainWindow::CarryOut(const FormatResult& result) {
    if (!ReportFormatProblems(this, result)) {
        return;
    }
    if (!result.clipboard.empty()) {
        clipboard::Put(result.clipboard);
    }
    if (!result.statusText.empty()) {
        ShowStatusText(result.statusText);
    }
}

void MainWindow::RunExportCommand(ExportCommand command) {
    switch (command) {
    case ExportCommand::Cite:
        RunCommand(commands::FormatReference);
        break;
    case ExportCommand::ToFile:
        RunCommand(commands::ExportToFile);
        break;
    case ExportCommand::CloseFile:
        RunCommand(commands::CloseExportFile);
        break;
    }
}
