/*
 * Holds the device, driver and port of one printer together with its loaded driver library.
 * Construction takes them from the default printer; ChoosePrinter swaps all three and reloads the
 * driver, whose setup entry SetupPrinter then calls.
 */
#include "printing/Printer.h"

#include "platform/Profile.h"
#include "printing/PrinterSelectDialog.h"
#include "printing/ProfileFields.h"

using namespace platform;

namespace {
constexpr int DriverFileNameLimit = 12;
} // namespace

Printer::Printer() {
    const PrinterName name = DefaultPrinter();
    deviceName = name.device;
    driverName = name.driver;
    portName = name.port;
    chosenName = deviceName.substr(0, ChosenNameLimit);
    // An empty section lists no printer at all, rather than its default text as a name.
    printerNames = printing::ListedKeyNames(GetProfileKeys("devices"));
    LoadDriver();
}

Printer::~Printer() {
    FreeDriver();
}

void Printer::LoadDriver() {
    // Cut to 12 characters, extension included: LASER5 gives LASER5.DRV, but a ten-letter name
    // keeps only ".D" of its extension.
    const std::string fileName = (driverName + ".DRV").substr(0, DriverFileNameLimit);
    driverLibrary = LoadDriverLibrary(fileName);
    deviceModeEntry = FindDriverEntry(driverLibrary, "DeviceMode");
}

// The entry belongs to the library, so both are cleared together; a second call then does nothing.
void Printer::FreeDriver() {
    if (driverLibrary) {
        FreeDriverLibrary(driverLibrary);
    }
    driverLibrary = 0;
    deviceModeEntry = nullptr;
}

void Printer::ChoosePrinter(Window* owner) {
    PrinterSelectDialog dialog(owner, printerNames, chosenName);
    if (dialog.Execute() != IDOK) {
        return;
    }
    chosenName = dialog.Chosen();
    // Must come before LoadDriver, which overwrites the handle.
    FreeDriver();
    deviceName = chosenName;
    // Whole, as in DefaultPrinter: the port may be a path of any length.
    const std::string value = GetProfileString("devices", deviceName, ",", -1);
    // The device is the key here, so the driver is field 0, not 1 as in the default printer's
    // entry. A name without an entry gets the default ",", which leaves both fields empty.
    driverName = printing::ProfileField(value, 0);
    portName = printing::ProfileField(value, 1);
    LoadDriver();
}

void Printer::SetupPrinter(Window* owner) {
    if (deviceModeEntry) {
        deviceModeEntry(owner, driverLibrary, deviceName, portName);
    }
}
