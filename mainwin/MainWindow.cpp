#include "mainwin/MainWindow.h"

#include <filesystem>
#include <system_error>

#include <utility>

#include "dialogs/PatternDialog.h"
#include "dialogs/StatusPopup.h"
#include "listwin/ListCommandIds.h"
#include "mainwin/AboutDialog.h"
#include "mainwin/CommandIds.h"
#include "mainwin/DdeServer.h"
#include "mainwin/GoToDialog.h"
#include "mainwin/SourceDialog.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/Drop.h"
#include "platform/Menu.h"

using namespace platform;

namespace {

struct ButtonPicture {
    std::uint16_t id;
    const char* bitmap;
};

constexpr ButtonPicture ButtonPictures[] = {
    {901, "FolviewBtn"}, {902, "Findbtn"},    {903, "Openprojbtn"}, {904, "File1btn"}, {905, "File2btn"},
    {906, "newprojbtn"}, {908, "NewRefBtn"},  {909, "saverefbtn"},  {910, "Printbtn"}, {911, "Leftbtn"},
    {912, "rightbtn"},   {913, "DblLeftBtn"}, {914, "DblRightBtn"}, {915, "Outbox"},
};

// Commands of the menu that do nothing (Import Custom); in the table so that the menu is whole.
constexpr int PendingCommands[] = {commands::ImportCustom};

} // namespace

MainWindow::MainWindow(Session& session, std::vector<std::string> arguments,
                       std::function<bool()> firstInstance)
    : Dialog(nullptr, "FOLIAN"), session(session), store(session.Store()), arguments(std::move(arguments)) {
    for (const ButtonPicture& picture : ButtonPictures) {
        buttons.push_back(std::make_unique<BitmapButton>(*this, picture.id, picture.bitmap));
    }
    BuildCommandTable();
    ddeServer = std::make_unique<DdeServer>(*this, session, *this, std::move(firstInstance));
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

void MainWindow::BuildCommandTable() {
    for (int command : PendingCommands) {
        OnCommand(command, [] {});
    }
    OnCommand(commands::Exit, [this] { Exit(); });
    OnCommand(commands::About, [this] { About(); });
    OnCommand(commands::NewInstance, [this] { NewInstance(); });
    OnCommand(commands::Help, [this] { Help(); });
    OnCommand(commands::ButtonHelpOff, [this] { ToggleButtonHelp(); });
    OnCommand(commands::HideMainMode, [this] { SetHideMainMode(!hideMainMode); });
    OnCommand(commands::Beep, [this] { Beep(); });
    OnCommand(commands::GoTo, [this] { GoToDialog::Open(this, session, *this); });
    OnControl(163, [this](int notification) {
        if (notification == BN_CLICKED) {
            SourceDialog(this, session, *this).Execute();
        }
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
    BuildRecordDisplayCommands();
    BuildFileCommands();
    BuildRecordOperationCommands();
    BuildImportCommands();
    BuildStyleCommands();
    BuildExportCommands();
    BuildPrintCommands();
    BuildProjectCommands();
}

void MainWindow::RunCommand(int command) {
    SendMessage(WM_COMMAND, static_cast<WParam>(command), 0);
}

void MainWindow::RunOperation(int operation) {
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
    RememberShownItem(); // the template's texts are the start-up item as it is shown
    shownItem.blank = true;
    About();
    SetTimer(StatusLineTimer, 5000);
    LoadStyles();
    SetIcon(Bitmap::LoadIcon("FOLIAN"));
    SetItemText(660, "NEW");
    SetItemText(661, "NONE");
    if (!arguments.empty()) {
        fileNameGiven = true;
        pendingFileName = arguments.front();
        RunCommand(commands::OpenFile);
    }
    ShowPlacedPopup("", "", 0.1, 2000, 2000, 0, 0);
    DragAcceptFiles(true);
    ddeServer->Listen();
}

void MainWindow::ShowStatusText(std::string_view text) {
    SetItemText(999, text);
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
    RememberShownItem(); // answered: closing the window must not ask again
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

const BitmapButton* MainWindow::FindButton(int id) const {
    for (const auto& button : buttons) {
        if (button->Id() == id) {
            return button.get();
        }
    }
    return nullptr;
}

LResult MainWindow::DrawItem(const Message& message) {
    const auto& item = *reinterpret_cast<const DrawItemInfo*>(message.lParam);
    if (item.controlType == ODT_BUTTON) {
        if (const BitmapButton* button = FindButton(item.controlId)) {
            button->Draw(item);
        }
    }
    return 1;
}

LResult MainWindow::ControlColours(const Message& message) {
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
        colours.SetBackgroundColour(Rgb(128, 128, 128));
        colours.brush = GetStockBrush(StockBrush::Grey);
        return 1;
    default:
        return 0;
    }
}
