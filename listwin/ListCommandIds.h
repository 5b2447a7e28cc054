#pragma once

// The main window's commands that open the list windows, as its menu and toolbar send them
// (listwin/ListWindows enters their handlers).
namespace commands {

inline constexpr int FolianView = 401;
inline constexpr int Find = 212;
inline constexpr int FindDuplicates = 405;
// The Find button's operation (WM_COMMAND with lParam 1).
inline constexpr int FindOperation = 156;

} // namespace commands
