#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/PatternDialog.h"
#include "printing/Printer.h"
#include "store/ReferenceStore.h"

// "Print" (PRINTDLG): prints the reference shown in the main window, or all references of the open
// file, with or without abstracts, on the printer that "Choose Printer" and "Setup Printer" act on.
// The printer is the default one each time the dialog opens.
class PrintDialog : public PatternDialog {
public:
    static constexpr const char* DocumentName = "FOLIAN";

    PrintDialog(platform::Window& owner, const ReferenceStore& store);
    ~PrintDialog() override;

    // Runs the dialog; it closes itself once it has printed. Returns IDOK after printing.
    static int Run(platform::Window& owner, const ReferenceStore& store);

    // While the dialog is open.
    Printer* DialogPrinter() { return printer.get(); }

protected:
    PrintDialog(platform::Window& owner, const ReferenceStore& store, std::string resourceName);
    void SetupWindow() override;
    // The indices to print, in order.
    virtual std::vector<std::int32_t> Range();
    // The session's store, for reading.
    const ReferenceStore& store;

private:
    void Print();

    std::unique_ptr<Printer> printer;
};
