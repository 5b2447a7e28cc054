#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Message.h"
#include "platform/Window.h"

namespace platform {

// One per running instance: the name, the command line, the first-instance test, the message
// loop and the end of the program.
class Application {
public:
    // Builds the window system's application unless one exists already (tests build it once).
    Application(std::string name, int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    const std::string& Name() const { return name; }
    // The parameters after the program's name: native (UTF-8) file names.
    const std::vector<std::string>& Arguments() const { return arguments; }
    // How the instance that started this one asked it to be shown.
    ShowState InitialShowState() const;

    // Takes the per-user instance lock; true when no other instance of the program holds it.
    // The lock is held until the application ends. A lock that cannot be made at all is said in
    // one line on standard error.
    bool TakeFirstInstanceLock();

    // Runs the message loop until the main window is destroyed.
    int Run(Window& mainWindow);
    void WindowDestroyed(WindowHandle handle);

    // Ends the program after an error it cannot go on from: a message box naming what failed,
    // the same text on standard error, exit status 1.
    [[noreturn]] void FatalError(const std::string& text);
    // Tests take fatal errors into their own hands; the handler must not return normally. Returns
    // the handler it replaces.
    static std::function<void(const std::string&)>
    SetFatalErrorHandler(std::function<void(const std::string&)> handler);
    static void ReportFatalError(const std::string& text);
    // While a fatal error is being reported (its message box is up): no more work is taken from
    // other programs then.
    static bool ReportingFatalError();

    // Dispatches what is queued (posted messages, deferred deletes) and returns.
    static void ProcessMessages();

    // The per-user runtime directory of the program (created with mode 0700).
    static std::string RuntimeDirectory();

private:
    std::string name;
    std::vector<std::string> arguments;
    bool ownsQtApplication = false;
    int lockDescriptor = -1;
    WindowHandle mainHandle = 0;
    void* loop = nullptr;
};

} // namespace platform
