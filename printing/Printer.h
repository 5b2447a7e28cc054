#pragma once

#include <string>
#include <vector>

#include "platform/Printer.h"
#include "printing/PrintJob.h"

namespace platform {
class Window;
}

// The printer of one print dialog: it starts as the default printer; Choose Printer picks another
// from the installed ones (or any typed name), Setup Printer runs its driver's setup dialog.
class Printer {
public:
    static constexpr int ChosenNameLimit = 79;

    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Runs "Select Printer"; with Ok the typed or picked name becomes this printer.
    void ChoosePrinter(platform::Window* owner);
    // Does nothing when the driver cannot be loaded or has no setup entry.
    void SetupPrinter(platform::Window* owner);

    const std::string& DeviceName() const { return deviceName; }
    const std::string& DriverName() const { return driverName; }
    const std::string& PortName() const { return portName; }
    PrinterName Name() const { return {deviceName, driverName, portName}; }
    const std::vector<std::string>& PrinterNames() const { return printerNames; }
    const std::string& ChosenName() const { return chosenName; }
    bool HasDeviceMode() const { return deviceModeEntry != nullptr; }

private:
    void LoadDriver();
    void FreeDriver();

    std::string deviceName, driverName, portName;
    std::vector<std::string> printerNames;
    std::string chosenName;
    platform::DriverLibrary driverLibrary = 0;
    platform::DeviceModeEntry deviceModeEntry = nullptr;
};
