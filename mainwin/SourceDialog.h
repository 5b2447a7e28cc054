#pragma once

#include "dialogs/PatternDialog.h"

class MainWindow;

// "Citation Source": edits the fields of CurrentRecord that the main window does not show (journal
// or book, year, volume, issue, pages, editor, publisher, city, keywords). OK changes CurrentRecord
// in place; the record reaches the file only through Save Item, which OK offers for a new item.
class SourceDialog : public PatternDialog {
public:
    explicit SourceDialog(MainWindow& main);

protected:
    void SetupWindow() override;

private:
    void Accept();

    MainWindow& main;
};
