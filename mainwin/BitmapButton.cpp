/*
 * Paints an owner-drawn picture button and tells the parent window when the mouse is over it. The
 * constructor only loads the bitmap; Bind then hooks the control, and Draw paints from the state
 * it is handed. Layers go on in order: picture, hatching if disabled, black outline, bevel.
 */
#include "mainwin/BitmapButton.h"

#include "platform/Control.h"

using namespace platform;

// The main window takes this number as the mouse-over report of its buttons.
constexpr unsigned ButtonHoverMessage = WM_USER + 99;

BitmapButton::BitmapButton(Window& parent, std::uint16_t id, std::string bitmapName)
    : parent(parent), id(id), bitmap(Bitmap::Load(bitmapName)) {}

void BitmapButton::Bind() {
    Control& control = parent.Item(id);
    // The handler captures this, so the button must stay at its address for as long as the control
    // can send messages.
    control.OnMessage(WM_SETCURSOR, [this](const Message&) {
        parent.SendMessage(ButtonHoverMessage, id, 0);
        return LResult(0);
    });
}

void BitmapButton::Draw(const DrawItemInfo& item) const {
    if (item.action == ODA_FOCUS) {
        return;
    }
    DeviceContext& dc = *item.dc;
    const int left = item.rect.left, top = item.rect.top, right = item.rect.right, bottom = item.rect.bottom;
    const int w = right - left, h = bottom - top;
    // Releasing the button is also a select action, but without the selected state, so both are
    // tested.
    const bool pressed = (item.action & ODA_SELECT) && (item.state & ODS_SELECTED);

    if (pressed) {
        // The picture moves two pixels right and down and is two smaller each way, so it ends at
        // the same edge as when raised.
        dc.BitBlt(left + 3, top + 3, w - 4, h - 4, bitmap);
    } else {
        dc.BitBlt(left + 1, top + 1, w - 2, h - 2, bitmap);
    }

    const Pen oldPen = dc.SelectPen({PenStyle::Solid, 1, Rgb(0, 0, 0)});
    const Brush oldBrush = dc.SelectBrush(Brush::Hollow());
    const bool disabled = item.state & (ODS_DISABLED | ODS_GRAYED);
    // Transparent mode lets the picture show between the hatch lines.
    const BackgroundMode oldMode =
        disabled ? dc.SetBackgroundMode(BackgroundMode::Transparent) : BackgroundMode();

    if (disabled) {
        dc.SelectBrush(Brush::Hatched(HatchStyle::BackDiagonal, Rgb(0, 0, 0)));
        dc.Rectangle(left, top, right, bottom);
    }
    // A hollow brush makes the next rectangle an outline only; a filled one would cover the
    // picture.
    dc.SelectBrush(GetStockBrush(StockBrush::Hollow));
    dc.Rectangle(left, top, right, bottom);

    const Colour grey = Rgb(128, 128, 128);
    if (pressed) {
        dc.SelectPen({PenStyle::Solid, 1, grey});
        dc.Polyline({{right - 2, top + 1}, {left + 1, top + 1}, {left + 1, bottom - 1}});
        dc.Polyline({{right - 3, top + 2}, {left + 2, top + 2}, {left + 2, bottom - 2}});
        dc.SetPixel(right - 2, top + 2, Rgb(192, 192, 192));
        dc.SetPixel(left + 2, bottom - 2, Rgb(192, 192, 192));
    } else {
        dc.SelectPen({PenStyle::Solid, 1, Rgb(255, 255, 255)});
        dc.Polyline({{right - 2, top + 1}, {left + 1, top + 1}, {left + 1, bottom - 1}});
        // Buttons up to 24 pixels wide get a single white line, which leaves more of the picture
        // visible.
        if (w > 24) {
            dc.Polyline({{right - 3, top + 2}, {left + 2, top + 2}, {left + 2, bottom - 2}});
        }
        dc.SelectPen({PenStyle::Solid, 1, grey});
        dc.Polyline({{right - 2, top + 2}, {right - 2, bottom - 2}, {left + 1, bottom - 2}});
        dc.Polyline({{right - 3, top + 3}, {right - 3, bottom - 3}, {left + 2, bottom - 3}});
    }

    // The device context is the caller's, so its pen, brush and, if changed, background mode are
    // put back.
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    if (disabled) {
        dc.SetBackgroundMode(oldMode);
    }
}
