#include "mainwin/FolianApplication.h"

FolianApplication::FolianApplication(int& argc, char** argv) : platform::Application("FOLIAN", argc, argv) {
    FirstInstance = TakeFirstInstanceLock();
}

MainWindow& FolianApplication::StartMainWindow() {
    mainWindow = std::make_unique<MainWindow>(Arguments());
    mainWindow->Create();
    mainWindow->Show(InitialShowState());
    return *mainWindow;
}

int FolianApplication::Run() { return Application::Run(*mainWindow); }
