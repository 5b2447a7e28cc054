#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "printing/PageLayout.h"

namespace platform {
class Window;
}

// A printer as the profile names it.
struct PrinterName {
    std::string device, driver, port;
};

// The default printer: [windows] device=Device,DRIVER,Port, read with at most 80 characters.
PrinterName DefaultPrinter();

// One print job: plain lines, pages and their margins (PageLayout) on a printer's device context.
// Calling order: StartJob; when it returned true, PrintLine and PrintWrapped; then EndJob.
class PrintJob {
public:
    PrintJob();
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Opens the printer and starts the document. A printer that cannot be opened or started shows
    // "Printer initialization failed"; a cancelled question for the output file shows nothing.
    bool StartJob(std::string_view documentName, const PrinterName& printer,
                  platform::Window* owner = nullptr);
    void PrintLine(std::string_view text) { layout.PrintLine(text); }
    void PrintWrapped(std::string_view text) { layout.PrintWrapped(text); }
    void NewPage() { layout.NewPage(); }
    // Ends the document; a job that failed on the way or was not taken at its end is reported.
    void EndJob();

    bool JobOpen() const { return layout.IsOpen(); }
    printing::PageLayout& Layout() { return layout; }

private:
    class Device;
    std::unique_ptr<Device> device;
    printing::PageLayout layout;
    platform::Window* owner = nullptr;
};
