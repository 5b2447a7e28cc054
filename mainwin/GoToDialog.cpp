#include "mainwin/GoToDialog.h"

#include <string>
#include <utility>

#include "platform/Control.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "session/SessionHost.h"

using namespace platform;

namespace {

enum : int {
    FirstItemButton = 101,
    LastItemButton = 102,
    ItemNumberButton = 103,
    NumberEdit = 104,
    CountText = 106,
};

// EndDialog's result when a record was chosen; IDCANCEL otherwise.
constexpr int RecordChosen = IDOK;

// A decimal whole number, optionally signed; anything else counts as 0.
long ParseItemNumber(const std::string& text) {
    std::size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (start == text.size()) {
        return 0;
    }
    long value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return 0;
        }
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

} // namespace

GoToDialog::GoToDialog(Window* owner, Session& session, SessionHost& host)
    : PatternDialog(owner, "GotoDLG"), session(session), host(host) {
    const std::pair<int, void (GoToDialog::*)()> buttons[] = {
        {FirstItemButton, &GoToDialog::FirstItem},
        {LastItemButton, &GoToDialog::LastItem},
        {ItemNumberButton, &GoToDialog::ItemNumber},
    };
    for (auto [id, action] : buttons) {
        OnControl(id, [this, action](int notification) {
            if (notification == BN_CLICKED) {
                (this->*action)();
            }
        });
    }
}

void GoToDialog::Open(Window* owner, Session& session, SessionHost& host) {
    if (!session.Store().FileOpen) {
        MessageBox(owner, "File must be open", "sorry...", MB_OK);
        return;
    }
    GoToDialog dialog(owner, session, host);
    if (dialog.Execute() == RecordChosen) {
        host.ShowRecord(dialog.chosen);
    }
}

void GoToDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    count = session.Store().file.Count();
    SetItemText(CountText, std::to_string(static_cast<unsigned>(count)));
    // Typed digits go to the number, and Enter presses the default "Item Number...".
    Item(NumberEdit).SetFocus();
}

bool GoToDialog::AskToSave() {
    const auto unsaved = [this] { return session.Store().NewItemPending || host.ShownItemChanged(); };
    if (unsaved() &&
        MessageBox(this, "Do you want to save?", "Item not saved...", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        host.SaveShownItem(); // a refusal (a read-only or full file) has had its message
        return !unsaved();
    }
    return true;
}

void GoToDialog::RefuseOutOfBounds() {
    MessageBox(this, "Out of Bounds!", "Sorry...", MB_OK | MB_ICONSTOP);
}

void GoToDialog::Choose(std::int32_t index) {
    // First and Last Item in a file without records (nothing saved) have nothing to show: the
    // dialog stays open as for a wrong number rather than asking ShowRecord for record 0 or -1.
    if (index < 0 || index >= session.Store().file.Count()) {
        RefuseOutOfBounds();
        return;
    }
    chosen = index;
    EndDialog(RecordChosen);
}

void GoToDialog::FirstItem() {
    if (AskToSave()) {
        Choose(0);
    }
}

void GoToDialog::LastItem() {
    if (AskToSave()) {
        Choose(session.Store().file.Count() - 1); // counted after the save
    }
}

void GoToDialog::ItemNumber() {
    const long number = ParseItemNumber(ItemText(NumberEdit, 5 + 1));
    if (number < 1 || number > count) {
        RefuseOutOfBounds();
        return;
    }
    if (AskToSave()) {
        Choose(static_cast<std::int32_t>(number - 1));
    }
}
