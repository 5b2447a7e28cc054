#pragma once

class MainWindow;
class Session;
struct ReferenceStore;

// The Edit menu's commands on the focused control's text and on whole records: Cut, Copy, Paste,
// Copy Record, Paste Record and Delete Record.
class EditCommands {
public:
    EditCommands(MainWindow& window, Session& session);

    void Cut();
    void Copy();
    void Paste();
    void CopyRecord();
    void PasteRecord();
    void DeleteRecord();

private:
    void SendToFocusedControl(unsigned message);

    MainWindow& window;
    Session& session;
    const ReferenceStore& store;
};
