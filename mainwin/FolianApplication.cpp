#include "mainwin/FolianApplication.h"

#include <exception>

FolianApplication::FolianApplication(int& argc, char** argv) : platform::Application("FOLIAN", argc, argv) {
    FirstInstance = TakeFirstInstanceLock();
}

MainWindow& FolianApplication::StartMainWindow() {
    mainWindow = std::make_unique<MainWindow>(session, Arguments());
    listWindows = std::make_unique<ListWindows>(*mainWindow, session, *mainWindow);
    commands = std::make_unique<MainCommands>(*mainWindow, session, *listWindows);
    ddeServer =
        std::make_unique<DdeServer>(*mainWindow, session, *mainWindow, [this] { return FirstInstance; });
    // A reference poked in before the file named on the command line is open would go to
    // "tempfile.bib", which that file then replaces without a word.
    mainWindow->OnStartedUp([this] { ddeServer->Listen(); });
    // The start-up runs before the message loop, whose every entry reports an error that ends a
    // command: a file that cannot be opened or made here (the style file in a folder the user
    // cannot write) is reported the same way, with a message box and exit status 1.
    try {
        mainWindow->Create();
        mainWindow->Show(InitialShowState());
    } catch (const std::exception& error) {
        ReportFatalError(error.what());
    } catch (...) {
        ReportFatalError("An unexpected error ended the program.");
    }
    return *mainWindow;
}

int FolianApplication::Run() {
    return Application::Run(*mainWindow);
}
