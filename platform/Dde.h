#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DdeWire.h"
#include "platform/Message.h"

// DDE between processes of the same user. The first instance listens on a Unix socket in its
// private runtime directory; every remote client window is represented by a proxy window, so the
// program's windows exchange WM_DDE_* messages with it through SendMessage and PostMessage as
// with any window. Atoms cross the socket as names. The wire protocol is in README.md.
namespace platform {

// The global atom table: counted references to names that compare without regard to case. Atoms
// are this instance's numbers; another process knows the same name by its own number.
using Atom = std::uint16_t;                // 0 is no atom
Atom GlobalAddAtom(std::string_view name); // 0 for an empty name or a full table
Atom GlobalFindAtom(std::string_view name);
// Drops one reference; returns 0 as the old platform did when the atom was valid.
Atom GlobalDeleteAtom(Atom atom);
std::string GlobalGetAtomName(Atom atom);

// A DDE message's lParam: two 16-bit words.
constexpr LParam MakeLParam(std::uint16_t low, std::uint16_t high) {
    return static_cast<LParam>((static_cast<std::uint32_t>(high) << 16) | low);
}
constexpr std::uint16_t LowWord(LParam lParam) {
    return static_cast<std::uint16_t>(lParam & 0xFFFF);
}
constexpr std::uint16_t HighWord(LParam lParam) {
    return static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF);
}

// The bits of a WM_DDE_ACK status word: acknowledged, and busy (not taken now). A negative
// acknowledgement may say why in its low byte, as the server defines.
inline constexpr std::uint16_t DdeAcknowledged = 0x8000;
inline constexpr std::uint16_t DdeBusy = 0x4000;

// Memory blocks handed over with a message (a poke's data). The receiver that takes a block frees
// it; the transport frees what nobody took.
using GlobalHandle = std::uint16_t; // 0 is no block
GlobalHandle GlobalAlloc(std::string bytes);
std::optional<std::string> GlobalData(GlobalHandle block);
bool GlobalFree(GlobalHandle block);

// The data of a WM_DDE_DATA message: bytes in a format, named as the clipboard names its formats
// ("CF_TEXT", "Rich Text Format") or as the server defines. WM_DDE_DATA (wParam the server, lParam
// the block in its low word and the item atom in its high word) is sent, not posted: the block
// stays the sender's, who frees it once the send returns. WM_DDE_REQUEST (wParam the client, lParam
// a block and the item atom) is sent the same way; its block names the format the client asks for
// and holds the request's terms (empty for none). The server answers with one WM_DDE_DATA in that
// format, or refuses with a negative WM_DDE_ACK, posted, after a data message that says why.
struct DdeData {
    std::string format;
    std::string bytes;
    bool operator==(const DdeData&) const = default;
};
GlobalHandle GlobalAllocDdeData(const DdeData& data);
std::optional<DdeData> GlobalDdeData(GlobalHandle block);

namespace dde {

// $XDG_RUNTIME_DIR/folianex/dde.socket; empty when the runtime directory is not private.
std::string SocketPath();

// What one connection may hold (MaxLineLength, the longest line, is the wire's).
inline constexpr std::size_t MaxClientWindows = 8;
inline constexpr std::size_t MaxAtoms = 64;
inline constexpr std::size_t MaxConnections = 16;
// While more than this is written and not yet read by the client, no further line of its is
// handled: a client that asks for much and does not read holds up only itself. A client that leaves
// more than one whole answer unread on top of it is let go.
inline constexpr std::size_t MaxPendingOutput = 64 * 1024;
inline constexpr std::size_t MaxUnreadOutput = MaxPendingOutput + 2 * MaxDataBytes;
// The longest data a server answers a request with: its encoding stays within MaxDataBytes.
inline constexpr std::size_t MaxAnswerBytes = MaxDataBytes / 4;
// A connection that sends no whole line for this long is closed and its conversations ended, so
// that clients that connect and never speak cannot keep every slot taken. When every slot is
// taken, a new connection takes the place of the one that has gone longest without a line.
inline constexpr std::chrono::milliseconds DefaultIdleTimeout{30000};

// The server side: accepts connections of this user only and turns their lines into messages.
class Listener {
public:
    // Listens on path. Only the holder of the first-instance lock may call this: a socket file
    // left there by an instance that ended is replaced, anything else there is left alone. Null
    // when the socket cannot be made, with the reason in failure.
    static std::unique_ptr<Listener> Start(const std::string& path = SocketPath(),
                                           std::string* failure = nullptr);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    const std::string& Path() const;
    std::size_t ConnectionCount() const;

    struct Impl;

private:
    explicit Listener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// The uid of a connected peer; SO_PEERCRED unless a test puts its own reader in (null restores it).
using PeerUidReader = std::function<std::optional<unsigned>(int socketDescriptor)>;
void SetPeerUidReader(PeerUidReader reader);
// Tests shorten it.
void SetIdleTimeout(std::chrono::milliseconds timeout);

// The client side, for programs that talk to a running instance. Waiting runs the event loop, so
// this process keeps serving its clipboard while the server reads it.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // False when no instance listens on path (ConnectError says why: ENOENT or ECONNREFUSED for
    // nothing listening, EAGAIN for a server that took no connection within timeoutMs).
    bool Connect(const std::string& path = SocketPath(), int timeoutMs = 2000);
    int ConnectError() const;
    // This client's window number on the wire.
    WindowHandle Window() const { return 1; }

    struct Answer {
        WindowHandle server = 0;
        std::string application, topic;
    };
    // Every window that answered, in order; an empty name is a wildcard. ended tells whether the
    // server's ENDINITIATE came in time.
    std::vector<Answer> Initiate(std::string_view application, std::string_view topic, int timeoutMs,
                                 bool* ended = nullptr);
    // The status word of the acknowledgement, or nothing when none came in time. answered, when
    // given, gets the data the server sent this window before the acknowledgement, in order.
    std::optional<std::uint16_t> Poke(WindowHandle server, std::string_view item, std::string_view data,
                                      int timeoutMs, std::vector<DdeData>* answered = nullptr);
    // What a server answered a request with: the data in the format asked for, or the status of
    // its refusal; `said` holds the data of other formats it sent first (why it refused).
    struct RequestAnswer {
        std::optional<std::string> data;
        std::uint16_t status = 0;
        std::vector<DdeData> said;
    };
    // Nothing when no answer came in time.
    std::optional<RequestAnswer> Request(WindowHandle server, std::string_view item, std::string_view format,
                                         std::string_view terms, int timeoutMs);
    // Whether the server answered with its own terminate in time.
    bool Terminate(WindowHandle server, int timeoutMs);
    // Waits up to timeoutMs for the line predicate to accept a line from the server (tests).
    bool SendLine(std::string_view line);
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& accept,
                                           int timeoutMs);
    bool Connected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace dde

} // namespace platform
