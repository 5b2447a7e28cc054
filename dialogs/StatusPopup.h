#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

// A small captioned window that shows a progress or status text and closes itself after its
// duration. A StatusPopup always stands at (200, 200), 300 x 150; a PlacedPopup where its
// creator puts it. The pop-up of long work the user may stop has a Cancel button below its text
// and stays above the window that started the work (its owner).
class PopupWindow : public platform::Window {
public:
    static constexpr size_t TextLimit = 100;
    // The template of a pop-up with a Cancel button.
    static constexpr const char* CancellableTemplate = "WORKPOPUP";

    PopupWindow(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                int height, platform::Window* owner = nullptr, bool cancellable = false);
    ~PopupWindow() override;

    void Open();
    const std::string& Text() const { return text; }
    void SetText(std::string_view newText);
    double Seconds() const { return seconds; }
    void Release();
    bool IsCancellable() const { return cancellable; }
    // Cancel was pressed, or Escape in the pop-up.
    bool Cancelled() const { return cancelled; }

protected:
    void SetupWindow() override;

private:
    void Cancel();

    std::string caption;
    std::string text;
    double seconds;
    int x, y, width, height;
    platform::Window* owner;
    bool cancellable;
    bool cancelled = false;
};

class StatusPopup : public PopupWindow {
public:
    StatusPopup(std::string caption, std::string_view text, double seconds, platform::Window* owner = nullptr,
                bool cancellable = false)
        : PopupWindow(std::move(caption), text, seconds, 200, 200, 300, 150, owner, cancellable) {}
};

class PlacedPopup : public PopupWindow {
public:
    using PopupWindow::PopupWindow;
};

void ShowStatusPopup(std::string caption, std::string_view text, double seconds);
// A StatusPopup with a Cancel button for long work that the user may stop, above `owner`, the
// window that started it. Until it closes it alone takes the user's input; the work asks
// StatusPopupCancelled as it goes, where it can stop with every file whole.
void ShowCancellablePopup(platform::Window* owner, std::string caption, std::string_view text,
                          double seconds);
// True when the latest StatusPopup is a cancellable one whose Cancel the user has pressed.
bool StatusPopupCancelled();
void ShowPlacedPopup(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                     int height);
// Changes the text of the latest StatusPopup, painted with the next round of painting of the
// long work that calls it (KeepPainting); nothing without one.
void UpdateStatusPopup(std::string_view text);
// Stops the latest StatusPopup's timer and releases it.
void CloseStatusPopup();

StatusPopup* LatestStatusPopup();

// A cancellable pop-up for the lifetime of a piece of long work, closed however the work ends.
class CancellableWork {
public:
    CancellableWork(platform::Window* owner, std::string caption, std::string_view text, double seconds) {
        ShowCancellablePopup(owner, std::move(caption), text, seconds);
    }
    ~CancellableWork() { CloseStatusPopup(); }
    CancellableWork(const CancellableWork&) = delete;
    CancellableWork& operator=(const CancellableWork&) = delete;
    bool Cancelled() const { return StatusPopupCancelled(); }
};
PlacedPopup* LatestPlacedPopup();
