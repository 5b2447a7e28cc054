#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "platform/Dde.h"
#include "platform/Message.h"
#include "session/DdeProtocol.h"

class Session;
class SessionHost;
namespace platform {
class Window;
}

// The main window as a DDE server for application "Folian", topic "Folianex": a client pokes one
// reference in the interchange text and gets the formatted citation back. A client that sends the
// text in the poke's data gets the citation (or why there is none) in data messages of its own,
// sent before the acknowledgement, so that clients poking at once never see each other's; one that
// sends no data put the text on the clipboard and finds the citation there. The citation goes on
// the clipboard either way. Only the first running instance serves.
class DdeServer {
public:
    // Enters the initiate, poke and terminate handlers in the table of `window`, the main window
    // that `host` speaks for. firstInstance is asked again by every message: only the first running
    // instance serves.
    DdeServer(platform::Window& window, Session& session, SessionHost& host,
              std::function<bool()> firstInstance);
    // When firstInstance says so, listens for clients on the per-user socket (a socket that cannot
    // be made is said on standard error). The main window calls it once its start-up has opened
    // the file named on the command line: a reference poked before would go to "tempfile.bib",
    // which that file then replaces without a word.
    void Listen();
    ~DdeServer();
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Whether any client has a conversation open. Each client's conversation is its own: one
    // client's terminate (or its going away) ends no other's, so clients that poke at the same time
    // are each served.
    bool ConversationOpen() const { return !conversations.empty(); }
    const platform::dde::Listener* Listener() const { return listener.get(); }

private:
    platform::LResult Initiate(const platform::Message& message);
    platform::LResult Poke(const platform::Message& message);
    // Answers without touching the clipboard or the window: one data message to the client alone.
    platform::LResult Request(const platform::Message& message);
    platform::LResult Terminate(const platform::Message& message);

    bool IsFirstInstance() const { return firstInstance && firstInstance(); }
    // Shows one message box of a poke; false, showing nothing, while another one is up.
    bool ShowPokeBox(const std::function<void()>& box);

    platform::Window& window;
    Session& session;
    SessionHost& host;
    std::function<bool()> firstInstance;
    // The client windows that initiated and have not terminated.
    std::set<platform::WindowHandle> conversations;
    // A poke's message box is up: pokes that come meanwhile show none of their own and leave the
    // window as it is, so that a burst of them neither stacks boxes nor keeps their clients waiting.
    bool pokeBoxShown = false;
    std::unique_ptr<platform::dde::Listener> listener;
};
