/*
 * Carries the program from start to end: it builds the Qt application if there is none, takes a
 * per-user lock, runs the event loop and ends the process on fatal errors. The constructor
 * publishes the object in a file-wide pointer, through which ReportFatalError finds it. Run notes
 * the main window's handle and the loop, and WindowDestroyed uses both to stop that loop. The lock
 * file lies in the folder that RuntimeDirectory creates and checks.
 */
#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Desktop.h"
#include "platform/QtSupport.h"
#include "store/UserDirectories.h"
#include "store/Windows1252.h"

// The macro declares a function of its own, so it has to be used outside any namespace; this
// wrapper stands at global scope for that reason.
static void InitialiseResources() {
    Q_INIT_RESOURCE(resources);
}

namespace platform {

namespace {

Application* current = nullptr;
std::function<void(const std::string&)> fatalErrorHandler;
bool reportingFatalError = false;

// lstat does not follow a link, so a link to a folder fails the S_ISDIR test. The mask 077 covers
// the group's and others' rights: mode 0700 gives 0 and passes, 0750 gives 050 and fails.
bool IsPrivateDirectory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    return info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateDirectory(const std::string& path) {
    // A folder that exists already is no error here, but mkdir leaves its owner and mode alone, so
    // it must pass the same check as a new one.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return IsPrivateDirectory(path);
}

} // namespace

Application::Application(std::string name, int& argc, char** argv) : name(std::move(name)) {
    InitialiseResources();
    if (!QCoreApplication::instance()) {
        new QApplication(argc, argv);
        ownsQtApplication = true;
        // Qt takes the options it knows out of the command line as it is built, so the list is
        // read from Qt afterwards; entry 0 is the program's name.
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i) {
            arguments.push_back(FromQtPath(all[i]));
        }
    } else {
        for (int i = 1; i < argc; ++i) {
            arguments.emplace_back(argv[i]);
        }
    }
    current = this;
}

Application::~Application() {
    if (lockDescriptor >= 0) {
        close(lockDescriptor); // releases the instance lock
    }
    // A later Application may have taken the pointer over, and then it must stay.
    if (current == this) {
        current = nullptr;
    }
    if (ownsQtApplication) {
        delete QCoreApplication::instance();
    }
}

Application* Application::Current() {
    return current;
}

ShowState Application::InitialShowState() const {
    const char* show = std::getenv("FOLIANEX_SHOW");
    return show && std::string(show) == "minimized" ? ShowState::Minimised : ShowState::Normal;
}

std::string Application::RuntimeDirectory() {
    const std::string base = UserDirectoryPath(UserDirectory::Runtime);
    // The system makes the runtime folder it names; the stand-in without one is ours to make.
    const std::string standIn = ResolveUserDirectory(
        UserDirectory::Runtime, [](std::string_view) { return nullptr; }, "", getuid());
    if (base == standIn && !MakePrivateDirectory(base)) {
        return {};
    }
    std::string directory = base + "/folianex";
    // An empty string means that no private folder could be had; callers must test for it before
    // they append a file name.
    return MakePrivateDirectory(directory) ? directory : std::string();
}

bool Application::TakeFirstInstanceLock() {
    // A second call must not open the file again: flock treats another open of the same file as a
    // rival, even within one process.
    if (lockDescriptor >= 0) {
        return true;
    }
    // Without the lock this instance runs as a second one and serves no other program: say why,
    // unless another instance simply holds it.
    auto cannot = [](const std::string& why) {
        std::fprintf(stderr,
                     "folian: cannot take the instance lock: %s; no other program can reach this one\n",
                     why.c_str());
        return false;
    };
    std::string directory = RuntimeDirectory();
    if (directory.empty()) {
        // A folder another user could reach, or a link put in its place: serve no one.
        return cannot(UserDirectoryPath(UserDirectory::Runtime) +
                      "/folianex is not a folder of this user's alone");
    }
    std::string path = directory + "/instance.lock";
    // O_CLOEXEC keeps a started child program from inheriting the descriptor, which would hold the
    // lock after this program has ended. O_NOFOLLOW makes open fail if the name is a link.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return cannot(path + ": " + std::strerror(errno));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may change it.
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? false : cannot(path + ": " + std::strerror(error));
    }
    lockDescriptor = fd;
    return true;
}

int Application::Run(Window& mainWindow) {
    if (!mainWindow.IsCreated()) {
        return 0;
    }
    // The handle and the loop must be in place before exec, since WindowDestroyed compares the one
    // and stops the other while exec runs.
    mainHandle = mainWindow.Handle();
    QEventLoop eventLoop;
    loop = &eventLoop;
    int code = eventLoop.exec();
    loop = nullptr;
    return code;
}

void Application::WindowDestroyed(WindowHandle handle) {
    // mainHandle is 0 before Run and after the main window has gone, so a handle of 0 must not
    // count as a match.
    if (handle != 0 && handle == mainHandle) {
        mainHandle = 0;
        if (loop) {
            static_cast<QEventLoop*>(loop)->quit();
        }
    }
}

std::function<void(const std::string&)>
Application::SetFatalErrorHandler(std::function<void(const std::string&)> handler) {
    return std::exchange(fatalErrorHandler, std::move(handler));
}

bool Application::ReportingFatalError() {
    return reportingFatalError;
}

void Application::ReportFatalError(const std::string& text) {
    reportingFatalError = true;
    if (fatalErrorHandler) {
        fatalErrorHandler(text);
        reportingFatalError = false;
        return;
    }
    // FatalError does not return; the lines below serve errors that come while no Application
    // exists.
    if (current) {
        current->FatalError(text);
    }
    std::fprintf(stderr, "folian: %s\n", text.c_str());
    std::exit(EXIT_FAILURE);
}

void Application::FatalError(const std::string& text) {
    reportingFatalError = true;
    std::fprintf(stderr, "folian: %s\n", text.c_str());
    // The text is flushed before the message box opens, because the box waits for the user.
    std::fflush(stderr);
    // The report is native text (paths, system messages); message boxes take the program's texts.
    GetDesktop().MessageBox(nullptr, Utf8ToWindows1252(text), "Folianex", MB_OK | MB_ICONSTOP);
    std::exit(EXIT_FAILURE);
}

void Application::ProcessMessages() {
    QCoreApplication::sendPostedEvents();
    // processEvents does not carry out deferred deletes, so they are asked for by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace platform
