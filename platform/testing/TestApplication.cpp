#include "platform/testing/TestApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Printer.h"

namespace platform::testing {

namespace {
bool expectingFatalErrors = false;
std::vector<std::string> fatalErrors;
} // namespace

void StartTestApplication(int& argc, char** argv) {
    static QApplication* application = new QApplication(argc, argv);
    // No window test may reach a real printer.
    UseSystemPrinters(false);
    (void)application;
    Application::SetFatalErrorHandler([](const std::string& text) {
        fatalErrors.push_back(text);
        if (!expectingFatalErrors) {
            ADD_FAILURE() << "the program reported a fatal error: " << text;
        }
    });
}

void ProcessMessages() {
    Application::ProcessMessages();
}

void ExpectFatalErrors(bool expect) {
    expectingFatalErrors = expect;
}

std::vector<std::string> TakeFatalErrors() {
    return std::exchange(fatalErrors, {});
}

} // namespace platform::testing
