/*
 * Refuses with a message box while the store has no file open, and otherwise runs the print dialog
 * over that store.
 */
#include "mainwin/PrintCommands.h"

#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "printing/PrintDialog.h"
#include "session/Session.h"

using namespace platform;

void PrintCommands::PrintReferences() {
    if (!session.Store().FileOpen) {
        MessageBox(&window, "File Must Be Open!", "Sorry...", MB_OK | MB_ICONSTOP);
        return;
    }
    PrintDialog::Run(window, session.Store());
}
