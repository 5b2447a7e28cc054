#pragma once

#include <string_view>

#include "listwin/ListCommandIds.h"

// The main window's commands (WM_COMMAND with lParam 0), one row each: its number as the menu
// FILEMENU of resources/folian.res has it, the name the code uses, the command set that enters
// its handler and where the script has it. A command is added here and in the script; CommandTableTest checks
// that the two and the window's handlers agree. FolianView, Find and Find Duplicates are numbered in
// listwin/ListCommandIds.h, beside the list windows that enter them, and have their rows below.
#define FOLIAN_MAIN_COMMANDS(X)                                                                              \
    X(NewFile, 104, FileCommands, Menu)                                                                      \
    X(OpenFile, 106, FileCommands, Menu)                                                                     \
    X(SaveFile, 111, FileCommands, Menu)                                                                     \
    X(SaveFileAs, 102, FileCommands, Menu)                                                                   \
    X(AppendFile, 110, FileCommands, Menu)                                                                   \
    X(PrintReferences, 108, PrintCommands, Menu)                                                             \
    X(NewInstance, 109, MainWindow, Menu)                                                                    \
    X(Exit, 103, MainWindow, Menu)                                                                           \
    X(NewItem, 210, RecordNavigation, Menu)                                                                  \
    X(SaveItem, 211, RecordNavigation, Menu)                                                                 \
    X(PreviousReference, 213, RecordNavigation, Menu)                                                        \
    X(NextReference, 214, RecordNavigation, Menu)                                                            \
    X(Cut, 201, RecordOperations, Menu)                                                                      \
    X(Copy, 202, RecordOperations, Menu)                                                                     \
    X(Paste, 203, RecordOperations, Menu)                                                                    \
    X(CopyRecord, 205, RecordOperations, Menu)                                                               \
    X(PasteRecord, 206, RecordOperations, Menu)                                                              \
    X(DeleteRecord, 207, RecordOperations, Menu)                                                             \
    X(GoTo, 204, MainWindow, Menu)                                                                           \
    X(FormatReference, 801, ExportCommands, Menu)                                                            \
    /* the in-text citation in the mode chosen last, which 803 and 804 send */                               \
    X(InTextCitation, 802, ExportCommands, Sent)                                                             \
    X(Parenthesised, 803, ExportCommands, Menu)                                                              \
    X(YearInParentheses, 804, ExportCommands, Menu)                                                          \
    X(ExportToFile, 805, ExportCommands, Menu)                                                               \
    X(CloseExportFile, 806, ExportCommands, Menu)                                                            \
    X(ImportNlm, 301, ImportCommands, Menu)                                                                  \
    X(ImportPsycLit, 302, ImportCommands, Menu)                                                              \
    X(ImportBrs, 303, ImportCommands, Menu)                                                                  \
    X(ImportGeneric, 304, ImportCommands, Menu)                                                              \
    X(ImportFormatted, 305, ImportCommands, Menu)                                                            \
    X(ImportRis, 307, ImportCommands, Menu)                                                                  \
    X(ImportBibtex, 308, ImportCommands, Menu)                                                               \
    X(ImportCslJson, 309, ImportCommands, Menu)                                                              \
    /* Import Custom is in the menu and does nothing. */                                                     \
    X(ImportCustom, 306, MainWindow, Menu)                                                                   \
    X(NewProject, 701, ProjectCommands, Menu)                                                                \
    X(OpenProject, 702, ProjectCommands, Menu)                                                               \
    X(SaveProject, 703, ProjectCommands, Menu)                                                               \
    X(CloseProject, 704, ProjectCommands, Menu)                                                              \
    X(ExportProject, 705, ProjectCommands, Menu)                                                             \
    /* also the menu item that shows its check mark */                                                       \
    X(HideMainMode, 403, MainWindow, Menu)                                                                   \
    X(EditStyle, 402, StyleCommands, Menu)                                                                   \
    X(Help, 115, MainWindow, Menu)                                                                           \
    X(ButtonHelpOff, 404, MainWindow, Menu)                                                                  \
    X(About, 107, MainWindow, Menu)                                                                          \
    /* F3 of the script's ACCEL table, which the program does not load */                                    \
    X(Beep, 9111, MainWindow, Key)

namespace commands {

#define FOLIAN_COMMAND_ID(name, id, set, source) inline constexpr int name = id;
FOLIAN_MAIN_COMMANDS(FOLIAN_COMMAND_ID)
#undef FOLIAN_COMMAND_ID

// Where the script has the command: an item of the menu, a key of a key table only, or nowhere
// (the window sends it to itself).
enum class CommandSource { Menu, Key, Sent };

struct CommandRow {
    int id;
    std::string_view name;
    // The file of mainwin/ (or listsearch/) whose Build...Commands enters the handler.
    std::string_view commandSet;
    CommandSource source;
};

inline constexpr CommandRow MainCommands[] = {
#define FOLIAN_COMMAND_ROW(name, id, set, source) {id, #name, #set, CommandSource::source},
    FOLIAN_MAIN_COMMANDS(FOLIAN_COMMAND_ROW)
#undef FOLIAN_COMMAND_ROW
    // The list windows' own.
    {Find, "Find", "ListWindows", CommandSource::Menu},
    {FolianView, "FolianView", "ListWindows", CommandSource::Menu},
    {FindDuplicates, "FindDuplicates", "ListWindows", CommandSource::Menu},
};

// Operations: the ids of the main window's buttons (WM_COMMAND with lParam 1) that other windows
// and the toolbar send.
inline constexpr int SaveItemOperation = 155;
inline constexpr int ShowNewItemOperation = 157;

} // namespace commands
