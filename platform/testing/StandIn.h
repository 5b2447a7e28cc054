#pragma once

#include <functional>

#include "platform/Window.h"

namespace platform::testing {

// A test's stand-in in place of a window's own handler, so that what the window asks of it can be
// seen. The program itself registers each handler once (a second registration is an error); only a
// test takes the place of one.
void StandInForCommand(Window& window, int command, std::function<void()> handler);
void StandInForControl(Window& window, int id, std::function<void(int notification)> handler);
void StandInForMessage(Window& window, unsigned message, Window::MessageHandler handler);

} // namespace platform::testing
