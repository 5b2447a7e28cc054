#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ResourceScript.h"

namespace platform {

class Window;

// The menu bar of a window, built from a menu resource. Items are addressed by command number.
class Menu {
public:
    Menu(Window& owner, const MenuTemplate& menuTemplate);
    // Its widgets go once control is back in the event loop, so that a command of the menu may
    // end the window that owns it (Exit, Close).
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& Name() const { return name; }
    bool HasItem(int command) const;
    bool SetItemText(int command, std::string_view text);
    std::string ItemText(int command) const;
    void CheckItem(int command, bool checked);
    bool IsChecked(int command) const;
    void EnableItem(int command, bool enabled);
    bool IsItemEnabled(int command) const;
    // The keys that run the item, as the menu shows them beside it ("Ctrl+S"); empty for none.
    // They come from the ACCELERATORS table of the menu's name and work while the window is active.
    std::string KeyText(int command) const;

    // The menu as it stands now (texts and check marks included).
    std::vector<MenuEntry> Popups() const;

    // What the user does: picks the item (Return on it in its pop-up), which sends WM_COMMAND to
    // the owner. Nothing of the menu is used after the command: it may have ended the window.
    void Choose(int command);

    void* NativeMenuBar() const; // for the platform's window
    struct Impl;

private:
    std::string name;
    Impl* impl;
};

// Shows pop-up number popupIndex of the menu resource at a screen point; the chosen item's
// command goes to the owner as WM_COMMAND. Returns the command, or 0 when nothing was chosen.
int TrackPopupMenu(Window& owner, std::string_view menuName, int popupIndex, int screenX, int screenY);

} // namespace platform
