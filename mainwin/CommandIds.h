#pragma once

// The main window's command numbers (menu items: WM_COMMAND with lParam 0) and operations (its
// buttons' control ids: WM_COMMAND with lParam 1) that more than one file sends, handles or checks:
// the list windows, the dialogs and the DDE server drive the main window through these.
namespace commands {

// FolianView, Find and Find Duplicates, which open the list windows: listsearch/ListCommandIds.h.
inline constexpr int HideMainMode = 403; // also the menu item that shows its check mark

inline constexpr int NewProject = 701;
inline constexpr int OpenProject = 702;
inline constexpr int SaveProject = 703;
inline constexpr int CloseProject = 704;
inline constexpr int ExportProject = 705;

inline constexpr int FormatReference = 801;
inline constexpr int InTextCitation = 802;
inline constexpr int Parenthesised = 803;
inline constexpr int YearInParentheses = 804;
inline constexpr int ExportToFile = 805;
inline constexpr int CloseExportFile = 806;

inline constexpr int SaveItemOperation = 155;
inline constexpr int ShowNewItemOperation = 157;

} // namespace commands
