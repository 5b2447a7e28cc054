#pragma once

#include <cstdint>

#include "dialogs/PatternDialog.h"

class MainWindow;

// "Go To...": jumps to the first record, the last one or one given by its number (from 1),
// offering to save a pending new item first.
class GoToDialog : public PatternDialog {
public:
    explicit GoToDialog(MainWindow& main);

    // Command 204: refuses without an open file; otherwise runs the dialog and, when a record was
    // chosen, has the main window show it once the dialog has closed.
    static void Open(MainWindow& main);

protected:
    void SetupWindow() override;

private:
    void FirstItem();
    void LastItem();
    void ItemNumber();
    void AskToSave();
    void Choose(std::int32_t index);
    void RefuseOutOfBounds();

    MainWindow& main;
    // The record count when the dialog opened.
    std::int32_t count = 0;
};
