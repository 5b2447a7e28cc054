#pragma once

#include <string>
#include <vector>

#include "dialogs/PatternDialog.h"

// "Select Printer": the installed printers in a sorted list with an edit field, which starts with
// the chosen name; the user picks a name or types any.
class PrinterSelectDialog : public PatternDialog {
public:
    PrinterSelectDialog(platform::Window* owner, std::vector<std::string> names, std::string chosen);

    // The edit field's text when the dialog was closed with Ok.
    const std::string& Chosen() const { return chosen; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    std::vector<std::string> names;
    std::string chosen;
};
