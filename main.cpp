#include <cstdio>
#include <cstdlib>

#include "mainwin/FolianApplication.h"

namespace {

// Without a display the window system would abort with a message about plugins; say what to do.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "folian: no display to open a window on (DISPLAY is not set); "
                     "without a desktop, run it as: xvfb-run -a %s [file.bib]\n",
                     argc > 0 ? argv[0] : "folian");
        return 2;
    }
    FolianApplication application(argc, argv);
    application.StartMainWindow();
    return application.Run();
}
