/*
 * Lets the user pick what to print and on which printer, then runs the whole job from the OK
 * button. SetupWindow creates the printer, the two printer buttons change it, and Print hands its
 * name to a PrintJob. Range supplies the indices and is virtual, so a derived dialog can print
 * another selection through the same steps.
 */
#include "printing/PrintDialog.h"

#include <string>

#include "dialogs/StatusPopup.h"
#include "platform/Control.h"
#include "printing/PrintJob.h"
#include "printing/ReferenceBlock.h"

using namespace platform;

namespace {
enum : int {
    ThisReferenceButton = 3,
    AbstractsBox = 5,
    ChoosePrinterButton = 121,
    SetupPrinterButton = 122,
};
constexpr double PopupSeconds = 32;
} // namespace

PrintDialog::PrintDialog(Window& owner, const ReferenceStore& store)
    : PrintDialog(owner, store, "PRINTDLG") {}

PrintDialog::PrintDialog(Window& owner, const ReferenceStore& store, std::string resourceName)
    : PatternDialog(&owner, std::move(resourceName)), store(store) {
    OnControl(IDOK, [this](int notification) {
        if (notification == BN_CLICKED) {
            Print();
        }
    });
    OnControl(ChoosePrinterButton, [this](int notification) {
        // The printer exists only from SetupWindow until Print has finished, so both printer
        // buttons test for it.
        if (notification == BN_CLICKED && printer) {
            printer->ChoosePrinter(this);
        }
    });
    OnControl(SetupPrinterButton, [this](int notification) {
        if (notification == BN_CLICKED && printer) {
            printer->SetupPrinter(this);
        }
    });
}

PrintDialog::~PrintDialog() = default;

int PrintDialog::Run(Window& owner, const ReferenceStore& store) {
    return PrintDialog(owner, store).Execute();
}

void PrintDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    printer = std::make_unique<Printer>();
}

std::vector<std::int32_t> PrintDialog::Range() {
    const std::int32_t count = store.file.Count();
    std::vector<std::int32_t> range;
    if (ItemAs<Button>(ThisReferenceButton).IsChecked()) {
        // An empty file, or a shown item not yet in it, has no reference of its own to print.
        if (store.CurrentIndex >= 0 && store.CurrentIndex < count) {
            range.push_back(store.CurrentIndex);
        }
        return range;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        range.push_back(i);
    }
    return range;
}

void PrintDialog::Print() {
    const bool abstracts = ItemAs<Button>(AbstractsBox).IsChecked();
    const std::vector<std::int32_t> range = Range();
    PrintJob job;
    // When the job does not start, the dialog stays open with its printer, so the user can choose
    // another and try again.
    if (!job.StartJob(DocumentName, printer->Name(), this)) {
        return;
    }
    {
        // Cancel stops at the end of a reference: the pages then hold whole references.
        CancellableWork work(this, "Print", "Printing...", PopupSeconds);
        printing::PrintReferences(
            job.Layout(), store.file, range, abstracts,
            [](std::int32_t number) { UpdateStatusPopup("Print Reference " + std::to_string(number)); },
            [&work] { return work.Cancelled(); });
        // Also reached after Cancel, so the references already laid out are still printed and the
        // dialog then closes with IDOK.
        job.EndJob();
    }
    printer.reset();
    EndDialog(IDOK);
}
