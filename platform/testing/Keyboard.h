#pragma once

#include <string_view>

namespace platform {
class Window;
}

namespace platform::testing {

// What the user does: presses a key with its modifiers ("Ctrl+S", "Alt+Left", "F3") in the
// window, at the control that holds the focus. The key takes the window system's whole road:
// the window's shortcuts when the control does not claim the key, the control otherwise.
void PressKeys(Window& window, std::string_view keys);
// Types the characters (UTF-8) into the control of the window, one key each, at its cursor: any
// character at all, as a keyboard or an input method gives it.
void TypeCharacters(Window& window, int id, std::string_view utf8);

} // namespace platform::testing
