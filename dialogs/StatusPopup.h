#pragma once

#include <string>
#include <string_view>

#include "platform/Window.h"

// A small captioned window that shows a progress or status text and closes itself after its
// duration. A StatusPopup always stands at (200, 200), 300 x 150; a PlacedPopup where its
// creator puts it.
class PopupWindow : public platform::Window {
public:
    static constexpr size_t TextLimit = 100;

    PopupWindow(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                int height);
    ~PopupWindow() override;

    void Open();
    const std::string& Text() const { return text; }
    void SetText(std::string_view newText);
    double Seconds() const { return seconds; }
    void Release();

protected:
    void SetupWindow() override;

private:
    std::string caption;
    std::string text;
    double seconds;
    int x, y, width, height;
};

class StatusPopup : public PopupWindow {
public:
    StatusPopup(std::string caption, std::string_view text, double seconds)
        : PopupWindow(std::move(caption), text, seconds, 200, 200, 300, 150) {}
};

class PlacedPopup : public PopupWindow {
public:
    using PopupWindow::PopupWindow;
};

void ShowStatusPopup(std::string caption, std::string_view text, double seconds);
void ShowPlacedPopup(std::string caption, std::string_view text, double seconds, int x, int y, int width,
                     int height);
// Changes the text of the latest StatusPopup, painted with the next round of painting of the
// long work that calls it (KeepPainting); nothing without one.
void UpdateStatusPopup(std::string_view text);
// Stops the latest StatusPopup's timer and releases it.
void CloseStatusPopup();

StatusPopup* LatestStatusPopup();
PlacedPopup* LatestPlacedPopup();
