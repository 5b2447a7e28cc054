/*
 * Writes a test's handler straight into a window's handler tables, under a command, control id or
 * message number. An entry already under that key is overwritten, and nothing here puts it back.
 */
#include "platform/testing/StandIn.h"

#include <utility>

#include "platform/QtSupport.h"

namespace platform::testing {

void StandInForCommand(Window& window, int command, std::function<void()> handler) {
    window.impl->commandHandlers[command] = std::move(handler);
}

void StandInForControl(Window& window, int id, std::function<void(int notification)> handler) {
    window.impl->controlHandlers[id] = std::move(handler);
}

void StandInForMessage(Window& window, unsigned message, Window::MessageHandler handler) {
    window.impl->messageHandlers[message] = std::move(handler);
}

} // namespace platform::testing
