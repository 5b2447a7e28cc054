#include "dialogs/StatusPopup.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Desktop.h"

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
                         int height)
    : caption(std::move(caption)), text(CutToLimit(text)), seconds(seconds), x(x), y(y), width(width),
      height(height) {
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
}

PopupWindow::~PopupWindow() {
    KillTimer(1);
}

void PopupWindow::Open() {
    // Keys typed while it shows go on to the window in use, not into the pop-up.
    Create({caption, x, y, width, height, false, false, false});
    Show();
    // Long work follows at once: without this it would run before the pop-up is on the screen.
    KeepPainting(true);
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
    Destroy();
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
