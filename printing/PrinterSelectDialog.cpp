/*
 * Fills a combo box with printer names and keeps the field's text in chosen when the dialog
 * closes, so that the caller can read it after Execute.
 */
#include "printing/PrinterSelectDialog.h"

#include <utility>

#include "platform/Control.h"
#include "printing/Printer.h"

using namespace platform;

namespace {
constexpr int PrinterList = 101;
}

PrinterSelectDialog::PrinterSelectDialog(Window* owner, std::vector<std::string> names, std::string chosen)
    : PatternDialog(owner, "PISELECT"), names(std::move(names)), chosen(std::move(chosen)) {}

void PrinterSelectDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    auto& list = ItemAs<ComboBox>(PrinterList);
    for (const std::string& name : names) {
        list.AddString(name);
    }
    // Set as text, not as a selection, so a name that is not in the list can be shown too.
    list.SetText(chosen);
}

bool PrinterSelectDialog::CanClose() {
    chosen = ItemText(PrinterList, Printer::ChosenNameLimit + 1);
    return true;
}
