#include "dialogs/StatusPopup.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/ResourceScript.h"

using namespace platform;

namespace {

// Pop-ups outlive the code that shows them: they are kept here until they have closed. Those
// still open when the program ends go with the process, after the window system has gone.
std::vector<std::unique_ptr<PopupWindow>>& openPopups = *new std::vector<std::unique_ptr<PopupWindow>>;
StatusPopup* latestStatus = nullptr;
PlacedPopup* latestPlaced = nullptr;

void ForgetClosedPopups() {
    std::erase_if(openPopups, [](const std::unique_ptr<PopupWindow>& popup) {
        return !popup->IsCreated() && popup.get() != latestStatus && popup.get() != latestPlaced;
    });
}

std::string CutToLimit(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), PopupWindow::TextLimit)));
}

} // namespace

PopupWindow::PopupWindow(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                         int height, Window* owner, bool cancellable)
    : Window(owner), caption(std::move(caption)), text(CutToLimit(text)), seconds(seconds), x(x), y(y),
      width(width), height(height), owner(owner), cancellable(cancellable) {
    OnMessage(WM_PAINT, [this](const Message& message) {
        auto& dc = *reinterpret_cast<DeviceContext*>(message.wParam);
        Rect area = ClientRect();
        area.top += 20;
        dc.DrawText(this->text, area, DT_WORDBREAK | DT_CENTER);
        return 0;
    });
    OnMessage(WM_TIMER, [this](const Message&) {
        Release();
        return 0;
    });
    if (cancellable) {
        OnControl(IDCANCEL, [this](int notification) {
            if (notification == BN_CLICKED) {
                Cancel();
            }
        });
        OnMessage(WM_KEYDOWN, [this](const Message& message) {
            if (message.wParam == VK_ESCAPE) {
                Cancel();
            }
            return 0;
        });
        // Its close box, too, stops the work rather than take the pop-up from under it.
        OnMessage(WM_CLOSE, [this](const Message&) {
            Cancel();
            return 0;
        });
    }
}

PopupWindow::~PopupWindow() {
    KillTimer(1);
}

void PopupWindow::Open() {
    if (cancellable) {
        // The one window that hears the user while the work runs: its Cancel, and Escape.
        SetAnswersDuringWork(true);
        CreateFromTemplate(*Resources().FindDialog(CancellableTemplate), false);
        SetCaption(caption);
        // The template's client is the pop-up's 300 x 150 in the dialog font.
        MoveTo(x, y);
        Show();
        Activate();
    } else {
        // Keys typed while it shows go on to the window in use, not into the pop-up.
        Create({caption, x, y, width, height, false, false, false});
        Show();
    }
    // Long work follows at once: without this it would run before the pop-up is on the screen.
    KeepPainting(true);
}

void PopupWindow::Cancel() {
    if (!cancelled) {
        cancelled = true;
        SetText("Cancelling...");
    }
}

void PopupWindow::SetupWindow() {
    SetTimer(1, static_cast<int>(seconds * 1000));
    Update();
    Invalidate();
}

void PopupWindow::SetText(std::string_view newText) {
    text = CutToLimit(newText);
    // Painted with the next round of painting, a few times a second: a paint per reference would
    // cost a long print more than the printing.
    Invalidate();
    KeepPainting();
}

void PopupWindow::Release() {
    KillTimer(1);
    const bool wasShown = IsCreated();
    Destroy();
    // The keyboard goes back to the window the work was started from.
    if (wasShown && cancellable && owner && owner->IsCreated() && owner->IsVisible()) {
        owner->Activate();
    }
}

void ShowStatusPopup(std::string caption, std::string_view text, double seconds) {
    ForgetClosedPopups();
    auto popup = std::make_unique<StatusPopup>(std::move(caption), text, seconds);
    latestStatus = popup.get();
    openPopups.push_back(std::move(popup));
    ForgetClosedPopups();
    latestStatus->Open();
}

void ShowPlacedPopup(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                     int height) {
    ForgetClosedPopups();
    auto popup = std::make_unique<PlacedPopup>(std::move(caption), text, seconds, x, y, width, height);
    latestPlaced = popup.get();
    openPopups.push_back(std::move(popup));
    ForgetClosedPopups();
    latestPlaced->Open();
}

void ShowCancellablePopup(Window* owner, std::string caption, std::string_view text, double seconds) {
    ForgetClosedPopups();
    auto popup = std::make_unique<StatusPopup>(std::move(caption), text, seconds, owner, true);
    latestStatus = popup.get();
    openPopups.push_back(std::move(popup));
    ForgetClosedPopups();
    latestStatus->Open();
}

bool StatusPopupCancelled() {
    if (latestStatus && latestStatus->IsCancellable() && latestStatus->Cancelled()) {
        return true;
    }
    return false;
}

void UpdateStatusPopup(std::string_view text) {
    if (latestStatus) {
        latestStatus->SetText(text);
    }
}

void CloseStatusPopup() {
    if (latestStatus) {
        latestStatus->Release();
        latestStatus = nullptr;
        ForgetClosedPopups();
    }
}

StatusPopup* LatestStatusPopup() {
    return latestStatus;
}
PlacedPopup* LatestPlacedPopup() {
    return latestPlaced;
}
