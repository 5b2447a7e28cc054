#pragma once

#include "styles/InTextCitation.h"

class MainWindow;
class Session;
struct ReferenceStore;

// The Export menu: the citation of the shown reference on the clipboard (801), in-text citations
// (802-804), and the export file (805, 806).
class ExportCommands {
public:
    ExportCommands(MainWindow& window, Session& session);

    void FormatReference();
    // The in-text citation in the mode chosen last, which 803 and 804 send.
    void InTextCitation();
    void Parenthesised();
    void YearInParentheses();
    void ExportToFile();
    void CloseExportFile();

private:
    // "Item must be saved first" for a stored record whose texts the user has edited; true when refused.
    bool RefuseChangedItem();

    MainWindow& window;
    Session& session;
    const ReferenceStore& store;
    InTextMode inTextMode = InTextMode::Parenthesised;
};
