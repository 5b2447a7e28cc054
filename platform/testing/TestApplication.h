#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Drawing.h"

namespace platform {
class Window;
}

// The window-system application that window tests share, and the program's fatal errors turned
// into test failures.
namespace platform::testing {

void StartTestApplication(int& argc, char** argv);
void ProcessMessages();
// Fatal errors reported since the last call; while none are expected, each one fails the test.
void ExpectFatalErrors(bool expect);
std::vector<std::string> TakeFatalErrors();

// What the window manager does and shows, outside the program's controls.
// The close box's request, queued as the window system delivers it.
void QueueCloseBox(Window& window);
// The window becomes the active one, as the window manager makes a dialog it shows (the scripted
// user's dialogs are never on the screen).
void GiveActivation(Window& window);

// The help window: whether its text holds the keyboard focus, and a key pressed there as a user
// presses it ("Escape", "PgDown").
bool HelpTextHasFocus();
void PressKeyInHelp(std::string_view keys);
// How far its text is scrolled down, in pixels.
int HelpScrollPosition();
// Where the help window stands on the screen, its frame as far as it is known.
Rect HelpWindowRect();

} // namespace platform::testing
