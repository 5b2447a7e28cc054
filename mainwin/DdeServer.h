#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "platform/Dde.h"
#include "platform/Message.h"

class Session;
class SessionHost;
namespace platform {
class Window;
}

// The status words a poke is acknowledged with. Taken (8000) is what a peer waits for: the
// reference is stored and formatted, or the text was not one (no "$" marker, no text at all) and
// is ignored. Every other status leaves the reference file as it was; the low byte of a negative
// acknowledgement says why.
namespace PokeStatus {
inline constexpr std::uint16_t Taken = platform::DdeAcknowledged;
// The text sets no field: nothing to store.
inline constexpr std::uint16_t NoField = 0x0001;
// The reference file holds MaxRecords records; the reference stays on screen as the new item.
inline constexpr std::uint16_t FileFull = 0x0002;
// Writing the reference failed (a full disk, a lock another program holds too long): nothing is
// stored, the reference stays on screen as the new item, and the status line says why.
inline constexpr std::uint16_t NotStored = 0x0003;
// The reference file is read-only; the reference stays on screen as the new item.
inline constexpr std::uint16_t ReadOnly = 0x0004;
// With no reference file open, "tempfile.bib" is a file the program holds open (the project, the
// style file, the export file or the record clipboard); the reference stays on screen as the new item.
inline constexpr std::uint16_t InUse = 0x0005;
// The window shows an item the user changed and has not saved: storing the reference would replace
// it on screen, so the reference is not stored and the item stays as the user left it.
inline constexpr std::uint16_t ItemChanged = 0x0006;
// A fatal error is being reported: no poke is taken any more.
inline constexpr std::uint16_t Ending = platform::DdeBusy;
} // namespace PokeStatus

// The data formats of a poke's answer besides the clipboard's text and RTF: why a reference taken
// has no citation, or why it was not stored.
namespace PokeData {
inline constexpr std::string_view Reason = "Reason";
} // namespace PokeData

// What other programs may request, each item answered in the format Json (UTF-8 JSON; README's
// protocol table and session/RequestAnswers.h say what each holds): the reference shown (or, with
// terms, a record of the open file), a search's hits, references formatted in a style, the styles.
namespace RequestItem {
inline constexpr std::string_view Record = "Record";
inline constexpr std::string_view Find = "Find";
inline constexpr std::string_view Format = "Format";
inline constexpr std::string_view Styles = "Styles";
inline constexpr std::string_view Json = "JSON";
} // namespace RequestItem

// The status words a request is refused with, after a Reason data message that says why.
namespace RequestStatus {
// No such item, or not in the format asked for.
inline constexpr std::uint16_t Unknown = 0x0001;
// Nothing to answer with now: no reference file open, no style file or style chosen, a read failed.
inline constexpr std::uint16_t Unavailable = 0x0002;
// The request's terms are wrong: not JSON, no such record, style or file, an answer too long.
inline constexpr std::uint16_t Wrong = 0x0003;
// A fatal error is being reported: no request is answered any more.
inline constexpr std::uint16_t Ending = platform::DdeBusy;
} // namespace RequestStatus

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
