#pragma once

#include <cstdint>

// Messages, command routing and the numeric values windows exchange. The numbers are the
// program's documented ones; handlers are keyed by them.
namespace platform {

using WindowHandle = std::uint32_t; // 0 is no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Message {
    unsigned id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

enum : unsigned {
    WM_DESTROY = 0x0002,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_KEYDOWN = 0x0100,
    WM_CTLCOLOR = 0x0019,
    WM_SETCURSOR = 0x0020,
    WM_DRAWITEM = 0x002B,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_TIMER = 0x0113,
    WM_LBUTTONDOWN = 0x0201,
    WM_RBUTTONDOWN = 0x0204,
    WM_DROPFILES = 0x0233,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_DDE_INITIATE = 0x03E0,
    WM_DDE_TERMINATE = 0x03E1,
    WM_DDE_ACK = 0x03E4,
    WM_DDE_DATA = 0x03E5,
    WM_DDE_REQUEST = 0x03E6,
    WM_DDE_POKE = 0x03E7,
    WM_USER = 0x0400,
};

// Virtual key codes in WM_KEYDOWN's wParam.
enum : unsigned { VK_ESCAPE = 0x1B };

// Button results of modal dialogs and message boxes.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Notification codes carried by WM_COMMAND from controls.
enum : int {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    EN_CHANGE = 0x0300,
};

// WM_COMMAND from a control carries the control's handle and a notification code in lParam;
// a menu command has lParam 0. Other windows of the program invoke operations with lParam 1.
constexpr LParam MakeControlLParam(WindowHandle control, int notification) {
    return static_cast<LParam>((static_cast<std::uint64_t>(static_cast<std::uint16_t>(notification)) << 32) |
                               control);
}
constexpr WindowHandle ControlOf(LParam lParam) {
    return static_cast<WindowHandle>(static_cast<std::uint64_t>(lParam) & 0xFFFFFFFFu);
}
constexpr int NotificationOf(LParam lParam) {
    return static_cast<int>((static_cast<std::uint64_t>(lParam) >> 32) & 0xFFFFu);
}

// Mouse positions in lParam, as client coordinates.
constexpr LParam MakePointLParam(int x, int y) {
    return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                               static_cast<std::uint16_t>(x));
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);
// Queues the message; it is dispatched when the message loop runs again. A message for a
// window destroyed in the meantime is dropped.
void PostMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);
// Sends the message to every top-level window of this instance.
void BroadcastMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);

} // namespace platform
