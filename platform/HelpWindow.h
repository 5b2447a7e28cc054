#pragma once

namespace platform {

class Window;

// The user guide, shown from the resources in a window of its own; one for the program.
class HelpWindow {
public:
    static void ShowIndex(Window* owner);
    static bool IsShown();
};

} // namespace platform
