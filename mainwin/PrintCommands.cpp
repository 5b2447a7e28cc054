// File > Print References... (command 108, toolbar button 910).

#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "printing/PrintDialog.h"

using namespace platform;

void MainWindow::BuildPrintCommands() {
    OnCommand(commands::PrintReferences, [this] { PrintReferences(); });
}

void MainWindow::PrintReferences() {
    if (!store.FileOpen) {
        MessageBox(this, "File Must Be Open!", "Sorry...", MB_OK | MB_ICONSTOP);
        return;
    }
    PrintDialog::Run(*this, store);
}
