#pragma once

class MainWindow;
class Session;
struct ReferenceStore;

// Stepping through the open file and the shown item's commands: New Item, Save Item, Previous and
// Next Reference (and their buttons, with Beginning and End of File), Go To and Citation Source.
class RecordCommands {
public:
    RecordCommands(MainWindow& window, Session& session);

    void NewItem();
    void SaveItem();
    void PreviousReference();
    void NextReference();
    void BeginningOfFile();
    void EndOfFile();
    void GoTo();
    void CitationSource();

private:
    MainWindow& window;
    Session& session;
    const ReferenceStore& store;
};
