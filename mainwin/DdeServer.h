#pragma once

#include <memory>

#include "platform/Dde.h"
#include "platform/Message.h"

class MainWindow;

// The main window as a DDE server for application "Folian", topic "Folianex": a client pokes
// one reference in the interchange text through the clipboard and gets the formatted citation
// back on it. Only the first running instance serves.
class DdeServer {
public:
    // Enters the initiate, poke and terminate handlers in the window's table and, in the first
    // instance, listens for clients on the per-user socket.
    explicit DdeServer(MainWindow& window);
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // One flag for every client: the first terminate from any of them closes it.
    bool ConversationOpen() const { return conversationOpen; }
    const platform::dde::Listener* Listener() const { return listener.get(); }

private:
    platform::LResult Initiate(const platform::Message& message);
    platform::LResult Poke(const platform::Message& message);
    platform::LResult Terminate(const platform::Message& message);

    MainWindow& window;
    bool conversationOpen = false;
    std::unique_ptr<platform::dde::Listener> listener;
};
