#pragma once

#include "import/ImportFormat.h"

class MainWindow;
class Session;
struct ReferenceStore;

// The Import menu: each of commands 301 to 305 and 307 to 309 runs one import of its format, from
// the input file the user picks into the open reference file or a new one.
class ImportCommands {
public:
    ImportCommands(MainWindow& window, Session& session);

    void Import(ImportFormat format);
    // Import Custom (306) is in the menu and does nothing.
    void ImportCustom() {}

private:
    MainWindow& window;
    Session& session;
    const ReferenceStore& store;
};
