#include "printing/PrintJob.h"

#include "platform/Desktop.h"
#include "platform/Printer.h"
#include "platform/Profile.h"
#include "printing/ProfileFields.h"

using namespace platform;

// The layout's requests on a printer device context.
class PrintJob::Device : public printing::PrintDevice {
public:
    explicit Device(std::unique_ptr<PrinterDC> dc) : dc(std::move(dc)) {}
    int StartDoc(std::string_view name) override { return dc->Escape(STARTDOC, name); }
    int NewFrame() override { return dc->Escape(NEWFRAME); }
    int EndDoc() override { return dc->Escape(ENDDOC); }
    int FontHeight() override { return dc->TextHeight(); }
    int PrintableHeight() override { return dc->DeviceCaps(VERTRES); }
    void TextOut(int x, int y, std::string_view text) override { dc->TextOut(x, y, text); }
    std::string FailureText() const { return dc->FailureText(); }

private:
    std::unique_ptr<PrinterDC> dc;
};

PrinterName DefaultPrinter() {
    EnsurePrinterProfile();
    // Read whole: the port may be "FILE:" and a path of any length, which a cut would turn into
    // the name of another file.
    const std::string value = GetProfileString("windows", "device", ",,", -1);
    return {printing::ProfileField(value, 0), printing::ProfileField(value, 1),
            printing::ProfileField(value, 2)};
}

PrintJob::PrintJob() = default;

PrintJob::~PrintJob() {
    EndJob();
}

bool PrintJob::StartJob(std::string_view documentName, const PrinterName& printer, Window* owner) {
    EndJob();
    this->owner = owner;
    CreatedDC created = CreateDC(printer.driver, printer.device, printer.port, owner);
    if (created.cancelled) {
        return false;
    }
    if (created.dc) {
        device = std::make_unique<Device>(std::move(created.dc));
        if (layout.Open(*device, documentName)) {
            GetDesktop().SetCursor(CursorShape::Wait);
            return true;
        }
        device.reset();
    }
    MessageBox(owner, "Printer initialization failed", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void PrintJob::EndJob() {
    if (!layout.IsOpen()) {
        return;
    }
    layout.Close();
    GetDesktop().SetCursor(CursorShape::Arrow);
    // A job that the printer, the spooler or the file system did not take would otherwise look
    // printed.
    if (layout.JobStatus() <= 0) {
        const std::string reason = device->FailureText();
        MessageBox(owner, "The job was not printed." + (reason.empty() ? std::string() : "\n" + reason),
                   "ERROR", MB_OK | MB_ICONEXCLAMATION);
    }
    device.reset();
}
