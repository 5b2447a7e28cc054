#pragma once

#include <memory>

#include "listwin/ListWindows.h"
#include "mainwin/DdeServer.h"
#include "mainwin/MainCommands.h"
#include "mainwin/MainWindow.h"
#include "platform/Application.h"
#include "session/Session.h"

// The application object "FOLIAN": notes whether it is the first running instance, holds the
// session, builds the main window, its command sets, the list windows beside it and the DDE server
// over the session, and runs the message loop until the main window is gone.
class FolianApplication : public platform::Application {
public:
    FolianApplication(int& argc, char** argv);

    // Set when no other instance of the program was running at start-up.
    bool FirstInstance = false;

    // Builds, creates and shows the main window (which shows the About box first), its commands,
    // the list windows and the DDE server, which listens once the start-up is done.
    MainWindow& StartMainWindow();
    MainWindow* Main() const { return mainWindow.get(); }
    const MainCommands& Commands() const { return *commands; }
    ListWindows& Lists() { return *listWindows; }
    const DdeServer& Dde() const { return *ddeServer; }
    Session& GetSession() { return session; }
    int Run();

private:
    // Before the main window, which works on it until it goes.
    Session session;
    std::unique_ptr<MainWindow> mainWindow;
    // After the main window, whose handler table they fill and which owns their windows: they go
    // first.
    std::unique_ptr<MainCommands> commands;
    std::unique_ptr<ListWindows> listWindows;
    std::unique_ptr<DdeServer> ddeServer;
};
