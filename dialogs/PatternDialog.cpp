/*
 * Answers WM_CTLCOLOR for a dialog: the constructor makes the brush and registers ControlColours,
 * which changes the colour record that the message points to.
 */
#include "dialogs/PatternDialog.h"

using namespace platform;

// The bitmap is declared before the brush, so it is loaded when the brush is made from it; keep
// that order.
PatternDialog::PatternDialog(Window* parent, std::string resourceName)
    : Dialog(parent, std::move(resourceName)), pattern(Bitmap::Load("bitback")),
      patternBrush(Brush::Pattern(pattern)) {
    OnMessage(WM_CTLCOLOR, [this](const Message& message) { return ControlColours(message); });
}

void UseEditColours(platform::ControlColours& colours) {
    colours.SetBackgroundColour(GetSystemColour(SystemColour::Window));
    colours.SetTextColour(Rgb(0, 0, 75));
    colours.brush = GetStockBrush(StockBrush::White);
}

// Returns 1 for the kinds it gives a brush; others get 0, though their background mode has been
// set to opaque.
LResult PatternDialog::ControlColours(const Message& message) {
    auto& colours = *reinterpret_cast<platform::ControlColours*>(message.wParam);
    colours.backgroundMode = BackgroundMode::Opaque;
    switch (NotificationOf(message.lParam)) {
    case CTLCOLOR_EDIT:
        UseEditColours(colours);
        return 1;
    case CTLCOLOR_BTN:
    case CTLCOLOR_DLG:
    case CTLCOLOR_STATIC:
        colours.backgroundMode = BackgroundMode::Transparent;
        colours.brush = patternBrush;
        return 1;
    default:
        return 0;
    }
}
