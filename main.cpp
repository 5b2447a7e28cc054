/*
 * Starts the program: reads the command line, makes sure there is a display, moves into the
 * working directory if asked, then runs the application. The program name stays at arguments[0],
 * so a file to open is expected at arguments[1]. Help and version end with 0, a failed move with 1
 * and a missing display with 2; otherwise the application's own result is returned.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "import/WorkingDirectory.h"
#include "mainwin/FolianApplication.h"
#include "store/UserDirectories.h"

namespace {

// Without a display the window system would abort with a message about plugins; say what to do.
bool HasDisplay() {
    // One variable that is set and not empty is enough. QT_QPA_PLATFORM counts because it can
    // choose a Qt platform that needs no display server.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

constexpr const char* HelpText =
    "Usage: folian [--home] [FILE.bib]\n"
    "A literature reference manager: keeps journal articles and books in .bib reference files\n"
    "and shows one reference at a time.\n"
    "\n"
    "FILE.bib is opened at start-up. The style file (revirir.st1) and the scratch files are\n"
    "those of the current directory.\n"
    "\n"
    "Options:\n"
    "  --home     start in Folianex's own working directory, $FOLIANEX_HOME or ~/Folianex:\n"
    "             a new one is made and gets the starter styles and samples.bib, which this\n"
    "             first start opens\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Without a display, run it under Xvfb: xvfb-run -a folian [FILE.bib]\n";

// --home: moves into the working directory before the window starts. A file named relative to
// where the user stands is taken from there. Returns false after saying why it cannot.
bool StartInWorkingDirectory(std::vector<std::string>& arguments) {
    const std::string directory = UserDirectoryPath(UserDirectory::Work);
    try {
        const std::string samples = PrepareWorkingDirectory(directory, SamplesFolder());
        // Must come before chdir, since absolute resolves against the current directory: "a.bib"
        // given in /tmp becomes "/tmp/a.bib". An argument starting with "-" is an option and stays
        // as it is.
        if (arguments.size() > 1 && !arguments[1].empty() && arguments[1][0] != '-')
            arguments[1] = std::filesystem::absolute(arguments[1]).string();
        if (::chdir(directory.c_str()) != 0)
            throw std::runtime_error("cannot enter " + directory);
        // Size 1 means only the program name is there, so a file the user named takes precedence
        // over the samples.
        if (arguments.size() == 1 && !samples.empty())
            arguments.push_back(samples);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "folian: %s\n", error.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool home = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Answered before the display check, so help and version also work on a plain terminal.
        if (i > 0 && (argument == "--help" || argument == "-h")) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (i > 0 && argument == "--version") {
            std::printf("folian %s\n", FOLIAN_VERSION);
            return 0;
        }
        // Taken out of the list here, so the application does not see it and a file after it moves
        // up to arguments[1].
        if (i > 0 && argument == "--home")
            home = true;
        else
            arguments.emplace_back(argument);
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "folian: no display to open a window on (DISPLAY is not set); "
                     "without a desktop, run it as: xvfb-run -a %s [file.bib]\n",
                     argc > 0 ? argv[0] : "folian");
        return 2;
    }
    if (home && !StartInWorkingDirectory(arguments))
        return 1;
    // The window system keeps argc and argv for the program's lifetime.
    std::vector<char*> kept;
    // These pointers lead into the strings of arguments, so that vector must not change from here
    // on and must outlive the application.
    for (std::string& argument : arguments)
        kept.push_back(argument.data());
    // By convention argv ends with a null pointer, which keptCount leaves out.
    kept.push_back(nullptr);
    int keptCount = static_cast<int>(arguments.size());
    FolianApplication application(keptCount, kept.data());
    application.StartMainWindow();
    return application.Run();
}
