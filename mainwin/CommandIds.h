#pragma once

#include <string_view>

#include "listwin/ListCommandIds.h"

// The main window's commands (WM_COMMAND with lParam 0), one row each: the name the code uses,
// its number as the menu FILEMENU of resources/folian.res has it, the command set that carries it
// (mainwin/MainCommands.h builds the sets), the call that handles it on that set, where the script
// has it and when it can be chosen. A command is added here, as a member of its set and in the
// script; CommandTableTest checks that the script and the table agree and that the window handles
// every row.
#define FOLIAN_MAIN_COMMANDS(X)                                                                              \
    X(NewFile, 104, FileCommands, NewFile(), Menu, Always)                                                   \
    X(OpenFile, 106, FileCommands, OpenFile(), Menu, Always)                                                 \
    X(SaveFile, 111, FileCommands, SaveFile(), Menu, Always)                                                 \
    X(SaveFileAs, 102, FileCommands, SaveFileAs(), Menu, Always)                                             \
    X(AppendFile, 110, FileCommands, AppendFile(), Menu, Always)                                             \
    X(PrintReferences, 108, PrintCommands, PrintReferences(), Menu, Always)                                  \
    X(NewInstance, 109, MainWindow, NewInstance(), Menu, Always)                                             \
    X(Exit, 103, MainWindow, Exit(), Menu, Always)                                                           \
    X(NewItem, 210, RecordCommands, NewItem(), Menu, Always)                                                 \
    X(SaveItem, 211, RecordCommands, SaveItem(), Menu, Always)                                               \
    X(PreviousReference, 213, RecordCommands, PreviousReference(), Menu, Always)                             \
    X(NextReference, 214, RecordCommands, NextReference(), Menu, Always)                                     \
    X(Cut, 201, EditCommands, Cut(), Menu, Always)                                                           \
    X(Copy, 202, EditCommands, Copy(), Menu, Always)                                                         \
    X(Paste, 203, EditCommands, Paste(), Menu, Always)                                                       \
    X(CopyRecord, 205, EditCommands, CopyRecord(), Menu, Always)                                             \
    X(PasteRecord, 206, EditCommands, PasteRecord(), Menu, Always)                                           \
    X(DeleteRecord, 207, EditCommands, DeleteRecord(), Menu, Always)                                         \
    X(GoTo, 204, RecordCommands, GoTo(), Menu, Always)                                                       \
    X(FormatReference, 801, ExportCommands, FormatReference(), Menu, Always)                                 \
    /* the in-text citation in the mode chosen last, which 803 and 804 send */                               \
    X(InTextCitation, 802, ExportCommands, InTextCitation(), Sent, Always)                                   \
    X(Parenthesised, 803, ExportCommands, Parenthesised(), Menu, Always)                                     \
    X(YearInParentheses, 804, ExportCommands, YearInParentheses(), Menu, Always)                             \
    X(ExportToFile, 805, ExportCommands, ExportToFile(), Menu, Always)                                       \
    X(CloseExportFile, 806, ExportCommands, CloseExportFile(), Menu, Always)                                 \
    X(ImportNlm, 301, ImportCommands, Import(ImportFormat::Nlm), Menu, Always)                               \
    X(ImportPsycLit, 302, ImportCommands, Import(ImportFormat::PsycLit), Menu, Always)                       \
    X(ImportBrs, 303, ImportCommands, Import(ImportFormat::Brs), Menu, Always)                               \
    X(ImportGeneric, 304, ImportCommands, Import(ImportFormat::Generic), Menu, Always)                       \
    X(ImportFormatted, 305, ImportCommands, Import(ImportFormat::Formatted), Menu, Always)                   \
    X(ImportRis, 307, ImportCommands, Import(ImportFormat::Ris), Menu, Always)                               \
    X(ImportBibtex, 308, ImportCommands, Import(ImportFormat::Bibtex), Menu, Always)                         \
    X(ImportCslJson, 309, ImportCommands, Import(ImportFormat::CslJson), Menu, Always)                       \
    /* Import Custom is in the menu and does nothing. */                                                     \
    X(ImportCustom, 306, ImportCommands, ImportCustom(), Menu, Always)                                       \
    X(NewProject, 701, ProjectCommands, NewProject(), Menu, Always)                                          \
    X(OpenProject, 702, ProjectCommands, OpenProject(), Menu, Always)                                        \
    X(SaveProject, 703, ProjectCommands, SaveProject(), Menu, Always)                                        \
    X(CloseProject, 704, ProjectCommands, CloseProject(), Menu, Always)                                      \
    X(ExportProject, 705, ProjectCommands, ExportProject(), Menu, Always)                                    \
    /* also the menu item that shows its check mark */                                                       \
    X(HideMainMode, 403, MainWindow, ToggleHideMainMode(), Menu, Always)                                     \
    X(EditStyle, 402, StyleCommands, EditStyle(), Menu, Always)                                              \
    X(Help, 115, MainWindow, Help(), Menu, Always)                                                           \
    X(ButtonHelpOff, 404, MainWindow, ToggleButtonHelp(), Menu, Always)                                      \
    X(About, 107, MainWindow, About(), Menu, Always)                                                         \
    /* F3 of the script's ACCEL table, which the program does not load */                                    \
    X(Beep, 9111, MainWindow, Beep(), Key, Always)                                                           \
    X(FolianView, 401, ListWindows, OpenFolianView(), Menu, Always)                                          \
    X(Find, 212, ListWindows, Find(), Menu, Always)                                                          \
    X(FindDuplicates, 405, ListWindows, FindDuplicates(), Menu, Always)

class Session;

namespace commands {

#define FOLIAN_COMMAND_ID(name, id, set, handler, source, enable) inline constexpr int name = id;
FOLIAN_MAIN_COMMANDS(FOLIAN_COMMAND_ID)
#undef FOLIAN_COMMAND_ID

// Where the script has the command: an item of the menu, a key of a key table only, or nowhere
// (the window sends it to itself).
enum class CommandSource { Menu, Key, Sent };

// When a command can be chosen, from the session's state: its menu item is grayed and the command
// does nothing otherwise. Every command of the program can be chosen at any time and says itself
// when there is nothing to do ("File must be open").
using EnableRule = bool (*)(const Session&);
inline bool Always(const Session&) {
    return true;
}

struct CommandRow {
    int id;
    std::string_view name;
    // The command set whose member handles it.
    std::string_view commandSet;
    CommandSource source;
    EnableRule enabled;
};

inline constexpr CommandRow MainCommands[] = {
#define FOLIAN_COMMAND_ROW(name, id, set, handler, source, enable)                                           \
    {id, #name, #set, CommandSource::source, enable},
    FOLIAN_MAIN_COMMANDS(FOLIAN_COMMAND_ROW)
#undef FOLIAN_COMMAND_ROW
};

// Operations: the ids of the main window's buttons (WM_COMMAND with lParam 1) that other windows
// and the toolbar send.
inline constexpr int SaveItemOperation = 155;
inline constexpr int ShowNewItemOperation = 157;

} // namespace commands
