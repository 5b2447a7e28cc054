#pragma once

class MainWindow;
class Session;

// File > Print References... (command 108, toolbar button 910).
class PrintCommands {
public:
    PrintCommands(MainWindow& window, Session& session) : window(window), session(session) {}

    void PrintReferences();

private:
    MainWindow& window;
    Session& session;
};
