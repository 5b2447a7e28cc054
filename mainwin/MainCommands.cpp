/*
 * Connects the rows of the command table to the objects that carry them out. The constructor makes
 * the command sets, enters a handler in the window for the rows and then listens to the session. A
 * chosen command is tested against its row's rule when it runs, and the same rules, evaluated
 * again at start-up and on session changes, decide which menu items are grayed.
 */
#include "mainwin/MainCommands.h"

#include <cstddef>

#include "listwin/ListWindows.h"
#include "mainwin/CommandIds.h"
#include "mainwin/EditCommands.h"
#include "mainwin/ExportCommands.h"
#include "mainwin/FileCommands.h"
#include "mainwin/ImportCommands.h"
#include "mainwin/MainWindow.h"
#include "mainwin/PrintCommands.h"
#include "mainwin/ProjectCommands.h"
#include "mainwin/RecordCommands.h"
#include "mainwin/StyleCommands.h"
#include "platform/Menu.h"
#include "session/Session.h"

MainCommands::MainCommands(MainWindow& window, Session& session, ListWindows& lists)
    : window(window), session(session), lists(lists),
      sets(std::make_unique<FileCommands>(window, session), std::make_unique<RecordCommands>(window, session),
           std::make_unique<EditCommands>(window, session), std::make_unique<StyleCommands>(window, session),
           std::make_unique<ExportCommands>(window, session),
           std::make_unique<ImportCommands>(window, session),
           std::make_unique<ProjectCommands>(window, session),
           std::make_unique<PrintCommands>(window, session)),
      enabled(std::size(commands::MainCommands), true) {
    // Needs the sets already made, since the handlers bind references to them.
    EnterCommands();
    // The menu exists once the window is made: its items take their rules before the first command.
    window.OnStartUp([this] { ShowEnabledItems(); });
    session.Subscribe(*this);
}

// Without this the session would go on notifying a destroyed observer.
MainCommands::~MainCommands() {
    session.Unsubscribe(*this);
}

// The window and the lists are not in the tuple, so the branches must be chosen at compile time.
// Any other type must occur there exactly once, or std::get does not compile.
template <class Set> Set& MainCommands::SetOf() {
    if constexpr (std::is_same_v<Set, MainWindow>) {
        return window;
    } else if constexpr (std::is_same_v<Set, ListWindows>) {
        return lists;
    } else {
        return *std::get<std::unique_ptr<Set>>(sets);
    }
}

void MainCommands::EnterCommands() {
// The handlers hold references to the set and the session, so they may run only while both live.
#define FOLIAN_ENTER_COMMAND(name, id, set, handler, source, enable)                                         \
    window.OnCommand(id, [&commandSet = SetOf<set>(), &session = session] {                                  \
        if (enable(session)) {                                                                               \
            commandSet.handler;                                                                              \
        }                                                                                                    \
    });
    using namespace commands;
    FOLIAN_MAIN_COMMANDS(FOLIAN_ENTER_COMMAND)
#undef FOLIAN_ENTER_COMMAND
}

// The kind of change is ignored and the whole table is evaluated again.
void MainCommands::SessionChanged(const SessionChange&) {
    ShowEnabledItems();
}

void MainCommands::ShowEnabledItems() {
    platform::Menu* menu = window.GetMenu();
    for (std::size_t i = 0; i < std::size(commands::MainCommands); ++i) {
        const commands::CommandRow& row = commands::MainCommands[i];
        const bool now = row.enabled(session);
        // Only a rule whose answer differs from the remembered one touches the menu.
        if (now != enabled[i] && menu && row.source == commands::CommandSource::Menu) {
            menu->EnableItem(row.id, now);
        }
        enabled[i] = now;
    }
}
