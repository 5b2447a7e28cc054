#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Printers: the profile entries that name them, the drivers that print on them, and their device
// contexts. Units are the printer's dots, from the top left corner of the printable area.
//
// win.ini names the default printer in [windows] device=Device,DRIVER,Port and every installed
// one in [devices] Device=DRIVER,Port. A driver is found by its library name, "DRIVER.DRV":
//   PDF.DRV      PDF files. Port "FILE:" asks for the file, "FILE:path" writes there.
//   TEXT.DRV     plain text: each drawn text a line, each page ended by a form feed line; same ports.
//   SPOOLER.DRV  the system's print queue named by the device.
// Each driver's DeviceMode is its setup dialog; it keeps the settings in win.ini, in the section
// "Device,Port".
namespace platform {

class Window;

// Printer escapes and device capabilities.
enum : int { NEWFRAME = 1, STARTDOC = 10, ENDDOC = 11 };
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

class PrinterDC {
public:
    virtual ~PrinterDC() = default;
    // STARTDOC (data: the document name), NEWFRAME, ENDDOC; greater than 0 on success.
    virtual int Escape(int code, std::string_view data = {}) = 0;
    // The height of the default font (ascent and descent).
    virtual int TextHeight() const = 0;
    virtual int DeviceCaps(int index) const = 0;
    // Windows-1252 text with its top left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Why the last escape failed, as the system said it ("Destination "Office" is not accepting
    // jobs."); empty when it did not say.
    virtual std::string FailureText() const { return {}; }
};

struct CreatedDC {
    std::unique_ptr<PrinterDC> dc; // none when the printer cannot be opened
    bool cancelled = false;        // the user cancelled the question for the output file
};
// The driver is named without extension ("PDF"), as in the profile.
CreatedDC CreateDC(std::string_view driver, std::string_view device, std::string_view port,
                   Window* owner = nullptr);

// Driver libraries: 0 is none.
using DriverLibrary = int;
using DeviceModeEntry = void (*)(Window* owner, DriverLibrary library, const std::string& device,
                                 const std::string& port);
// fileName "PDF.DRV", without regard to case; 0 when no driver has that name.
DriverLibrary LoadDriverLibrary(std::string_view fileName);
// The entry "DeviceMode"; nullptr for any other name or library.
DeviceModeEntry FindDriverEntry(DriverLibrary library, std::string_view entry);
void FreeDriverLibrary(DriverLibrary library);

// Fills the printer entries of win.ini when it has neither a default printer nor any installed
// one: the system's print queues (the system's default as the default) and always "Print to PDF".
void EnsurePrinterProfile();
// The key names of a profile section, in file order.
std::vector<std::string> GetProfileKeys(std::string_view section);

// Off, the system's print queues are neither listed nor opened (tests turn them off).
void UseSystemPrinters(bool use);

inline constexpr const char* PdfPrinterName = "Print to PDF";

} // namespace platform
