#pragma once

// The Find button's operation (WM_COMMAND with lParam 1), which the main window's toolbar sends
// and listwin/ListWindows handles. The menu commands that open the list windows are rows of
// mainwin/CommandIds.h.
namespace commands {

inline constexpr int FindOperation = 156;

} // namespace commands
