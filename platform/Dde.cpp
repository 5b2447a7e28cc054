/*
 * Carries DDE conversations between one user's processes as text lines over a Unix socket, using
 * in-process tables of atoms and memory blocks. Listener accepts a Connection per client; the
 * lines it reads are queued, parsed and sent to server windows as WM_DDE_* messages from a
 * ProxyWindow that plays the remote window. What servers send back to the proxy is formatted as
 * lines and buffered until the socket takes them. Client is the other end: it sends a line, then
 * runs an event loop until a matching one arrives. Handlers may run modal loops, so closing a
 * Connection and deleting it are separate steps.
 */
#include "platform/Dde.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "platform/Application.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/QtSupport.h"
#include "platform/UnixSocketAddress.h"
#include "platform/Window.h"

namespace platform {

// ---- Atoms ------------------------------------------------------------------------------------

namespace {

// Windows-1252 letters fold like their Latin-1 counterparts.
std::string FoldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        auto u = static_cast<unsigned char>(c);
        // Adding 0x20 gives the lower case: 'Q', 0x51, becomes 0x71 and 0xC9 becomes 0xE9. 0xD7 is
        // the multiplication sign, which has no lower case, and 0xDF, the sharp s, lies past the
        // range, so both stay as they are.
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
            c = static_cast<char>(u + 0x20);
        }
    }
    return folded;
}

struct AtomEntry {
    std::string name;
    int references = 0;
};

// Two maps kept in step: an atom in entries has its folded name in byName, and both go with its
// last reference. next is where the search for a free number starts, so numbers are handed out in
// a round rather than lowest free one first.
struct AtomTable {
    static constexpr Atom First = 0xC000; // string atoms, as the old platform numbered them
    std::map<Atom, AtomEntry> entries;
    std::map<std::string, Atom> byName;
    Atom next = First;
};

// Built on first use, so the table exists even if a static object asks for an atom during
// start-up.
AtomTable& Atoms() {
    static AtomTable table;
    return table;
}

} // namespace

// Looks the name up without adding a reference. 0 means not found, and cannot be mistaken for a
// string atom, since those start at 0xC000.
Atom GlobalFindAtom(std::string_view name) {
    auto found = Atoms().byName.find(FoldCase(name));
    return found == Atoms().byName.end() ? 0 : found->second;
}

// A known name, whatever its case, gains a reference and keeps its first spelling: adding "System"
// and then "SYSTEM" gives the same atom twice, with two references and the name "System". A
// successful add is to be balanced by one GlobalDeleteAtom. Gives 0 for an empty name, one over
// 255 bytes, or a new name when the table is full.
Atom GlobalAddAtom(std::string_view name) {
    if (name.empty() || name.size() > 255) {
        return 0;
    }
    AtomTable& table = Atoms();
    if (Atom atom = GlobalFindAtom(name)) {
        ++table.entries[atom].references;
        return atom;
    }
    // There is room for 0x10000 - 0xC000 = 0x4000, that is 16384 atoms. Checked first, so that the
    // search below is sure to find a free number instead of circling for ever.
    if (table.entries.size() >= 0x10000u - AtomTable::First) {
        return 0;
    }
    // After 0xFFFF the search goes back to 0xC000; plain 16-bit addition would arrive at 0, which
    // means no atom.
    while (table.entries.count(table.next)) {
        table.next = table.next == 0xFFFF ? AtomTable::First : static_cast<Atom>(table.next + 1);
    }
    Atom atom = table.next;
    table.entries[atom] = {std::string(name), 1};
    table.byName[FoldCase(name)] = atom;
    table.next = atom == 0xFFFF ? AtomTable::First : static_cast<Atom>(atom + 1);
    return atom;
}

// Gives 0 for success and the atom itself when it is not in the table. Atom 0 therefore changes
// nothing and gives 0, which lets Handle release the atom of an empty name without testing for it.
Atom GlobalDeleteAtom(Atom atom) {
    AtomTable& table = Atoms();
    auto found = table.entries.find(atom);
    if (found == table.entries.end()) {
        return atom;
    }
    if (--found->second.references <= 0) {
        // The index entry goes first, while the atom's entry still holds the name its key is made
        // from.
        table.byName.erase(FoldCase(found->second.name));
        table.entries.erase(found);
    }
    return 0;
}

std::string GlobalGetAtomName(Atom atom) {
    auto found = Atoms().entries.find(atom);
    return found == Atoms().entries.end() ? std::string() : found->second.name;
}

// ---- Memory blocks ----------------------------------------------------------------------------

namespace {

struct BlockTable {
    std::map<GlobalHandle, std::string> blocks;
    GlobalHandle next = 1;
};

BlockTable& Blocks() {
    static BlockTable table;
    return table;
}

} // namespace

// Takes over the bytes and gives a handle to be released with GlobalFree, or 0 when the table is
// full.
GlobalHandle GlobalAlloc(std::string bytes) {
    BlockTable& table = Blocks();
    // A handle travels in one word of an LParam, so 0xFFFF nonzero values are all there can be; 0
    // means no block. The check leaves the search below a free value to find.
    if (table.blocks.size() >= 0xFFFF) {
        return 0;
    }
    while (table.next == 0 || table.blocks.count(table.next)) {
        ++table.next;
    }
    GlobalHandle block = table.next++;
    table.blocks[block] = std::move(bytes);
    return block;
}

// The copy stays good after the block is freed. No value means that there is no such block, as
// distinct from a block without bytes.
std::optional<std::string> GlobalData(GlobalHandle block) {
    auto found = Blocks().blocks.find(block);
    return found == Blocks().blocks.end() ? std::nullopt : std::optional<std::string>(found->second);
}

bool GlobalFree(GlobalHandle block) {
    return Blocks().blocks.erase(block) > 0;
}

// The format's name, a zero, the bytes.
GlobalHandle GlobalAllocDdeData(const DdeData& data) {
    // The first zero byte ends the name when the block is read back, so a name with a zero inside
    // would be cut there and its rest taken for data. An empty name is refused here because
    // GlobalDdeData does not accept one either.
    if (data.format.empty() || data.format.find('\0') != std::string::npos) {
        return 0;
    }
    std::string block = data.format;
    block += '\0';
    block += data.bytes;
    return GlobalAlloc(std::move(block));
}

// Splits at the first zero: "Text", a zero and "ab" give the format "Text" and the bytes "ab".
// Later zeros belong to the bytes. Nothing comes back for a missing block, a block without a zero,
// or an empty name.
std::optional<DdeData> GlobalDdeData(GlobalHandle block) {
    const std::optional<std::string> bytes = GlobalData(block);
    const std::size_t end = bytes ? bytes->find('\0') : std::string::npos;
    if (end == std::string::npos || end == 0) {
        return std::nullopt;
    }
    return DdeData{bytes->substr(0, end), bytes->substr(end + 1)};
}

namespace dde {

namespace {

PeerUidReader& CustomPeerUidReader() {
    static PeerUidReader reader;
    return reader;
}

std::chrono::milliseconds& IdleTimeout() {
    static std::chrono::milliseconds timeout = dde::DefaultIdleTimeout;
    return timeout;
}

// A reader set with SetPeerUidReader takes precedence over the kernel's answer. A failed call or a
// reply of another size gives no value, and Accept turns such a client away.
std::optional<unsigned> PeerUid(int descriptor) {
    if (CustomPeerUidReader()) {
        return CustomPeerUidReader()(descriptor);
    }
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials) {
        return std::nullopt;
    }
    return credentials.uid;
}

// A window of this instance that a remote client may address: top-level and real, never a
// control and never another client's proxy.
bool IsServerWindow(WindowHandle handle) {
    Window* window = Window::FromHandle(handle);
    return window && window->IsCreated() && !dynamic_cast<Control*>(window);
}

class Connection;

// OnReadable tests this before a read, not during it. The last read can start with 65535 bytes
// taken and add 4096 more, so one pass takes at most 69631 bytes.
constexpr std::size_t MaxReadPerPass = 64 * 1024;

// A remote client window as the program's windows see it.
class ProxyWindow : public Window {
public:
    ProxyWindow(Connection& connection, WindowHandle remote);
    ~ProxyWindow() override;

    WindowHandle remote;
    // True during the WM_DDE_INITIATE broadcast. A WM_DDE_ACK then carries two atoms, at other
    // times a status and one atom, and nothing in the message itself tells the two forms apart.
    bool initiating = false;
    std::set<WindowHandle> partners; // servers that answered and have not terminated

private:
    Connection& connection;
};

// A connection's idle timer: a window of its own (never shown, never a server), so that the wait
// runs on the desktop's clock, which window tests advance themselves.
class IdleTimerWindow : public Window {
public:
    explicit IdleTimerWindow(std::function<void()> expired) {
        OnMessage(WM_TIMER, [expired = std::move(expired)](const Message&) {
            expired();
            return LResult(0);
        });
    }
    ~IdleTimerWindow() override { KillTimer(Id); }
    void Start(std::chrono::milliseconds wait) { SetTimer(Id, static_cast<int>(wait.count())); }
    void Stop() { KillTimer(Id); }

private:
    static constexpr int Id = 1;
};

// When a connection last completed a line: the desktop's clock, then the order of lines across
// connections, which tells apart lines of the same millisecond.
struct LineTime {
    long at = 0;
    std::uint64_t order = 0;
    // Of two lines at 5000 ms with the orders 7 and 8, the one with 7 counts as older.
    bool operator<(const LineTime& other) const {
        return at != other.at ? at < other.at : order < other.order;
    }
    static LineTime Now() {
        static std::uint64_t lines = 0;
        return {GetDesktop().Now(), ++lines};
    }
};

// One client's socket with its proxies, atoms and waiting output. Once closed, the descriptor is
// gone but the object stays until the listener's sweep finds it no longer busy. Invalidate must
// come before deletion, so that zero timers still queued for the object do nothing.
class Connection {
public:
    Connection(int descriptor, std::function<void()> closed)
        : descriptor(descriptor), closedCallback(std::move(closed)),
          reader(descriptor, QSocketNotifier::Read), writer(descriptor, QSocketNotifier::Write) {
        // A socket is writable nearly all the time, so an enabled writer would fire on every pass
        // of the event loop. Flush turns it on when the socket is full and off again when the
        // output has gone.
        writer.setEnabled(false);
        QObject::connect(&reader, &QSocketNotifier::activated,
                         [this] { RunGuarded([this] { OnReadable(); }); });
        QObject::connect(&writer, &QSocketNotifier::activated, [this] { Flush(); });
        idle.Start(IdleTimeout());
    }
    // Tells neither the partners nor the owner: the owner is the one deleting this object.
    ~Connection() { Close(false); }

    bool IsClosed() const { return descriptor < 0; }
    // While one of its lines is being handled the connection is neither let go nor deleted: the
    // handler may run a modal loop for as long as the user takes.
    bool Busy() const { return handling > 0; }
    // When the client last completed a line (or connected).
    LineTime LastLine() const { return lastLine; }

    // Sends what the socket takes at once; the rest goes out when the writer reports room. The
    // limit is tested with the new line counted in, before anything is sent.
    void Write(const std::string& line) {
        if (IsClosed()) {
            return;
        }
        output += line;
        output += '\n';
        if (output.size() > MaxUnreadOutput) {
            Close(); // a client that does not read
            return;
        }
        Flush();
    }

    // tellPartners is false while the listener itself goes away with the window it serves.
    void Close(bool tellPartners = true) {
        if (descriptor < 0 || closing) {
            return;
        }
        // Set before the partners are told. Their handlers may lead back here while the descriptor
        // is still open, and IsClosed alone would not stop a second round.
        closing = true;
        idle.Stop();
        reader.setEnabled(false);
        writer.setEnabled(false);
        // A client that vanishes ends its conversations as a destroyed window would.
        for (auto& [remote, proxy] : proxies) {
            if (!tellPartners) {
                break;
            }
            // A copy, because a partner that answers with its own WM_DDE_TERMINATE makes the proxy
            // erase it from the live set during this loop.
            std::set<WindowHandle> partners = proxy->partners;
            for (WindowHandle partner : partners) {
                if (IsServerWindow(partner)) {
                    platform::SendMessage(partner, WM_DDE_TERMINATE, proxy->Handle(), 0);
                }
            }
        }
        proxies.clear(); // messages still posted to them are dropped
        for (auto& [name, atom] : atoms) {
            GlobalDeleteAtom(atom);
        }
        atoms.clear();
        ::close(descriptor);
        descriptor = -1;
        // Called after the descriptor is marked gone, since the sweep that follows goes by
        // IsClosed.
        if (closedCallback && tellPartners) {
            closedCallback();
        }
    }

private:
    // A client that sends no whole line for the idle time is let go, its conversations ended as if
    // it had vanished: a slot is not held by silence, nor by a byte now and then.
    void OnIdle() {
        const std::chrono::milliseconds quiet(GetDesktop().Now() - lastLine.at);
        if (Busy()) {
            idle.Start(IdleTimeout());
        } else if (quiet >= IdleTimeout()) {
            idle.Stop();
            Close();
        } else {
            idle.Start(std::max(IdleTimeout() - quiet, std::chrono::milliseconds(1)));
        }
    }

    void OnReadable() {
        std::vector<std::string> lines;
        char buffer[4096];
        bool ended = false;
        // A client that writes faster than we read would otherwise keep the window from its other
        // messages; the rest waits for the next pass of the event loop.
        std::size_t taken = 0;
        while (taken < MaxReadPerPass) {
            ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got > 0) {
                Collect(std::string_view(buffer, static_cast<std::size_t>(got)), lines);
                taken += static_cast<std::size_t>(got);
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A read of zero bytes means that the client closed its end; an error other than
            // "nothing to read now" counts the same. If the loop stops at the byte limit, ended
            // stays false and the notifier fires again once it is enabled.
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // Lines that arrived ahead of the end of the connection are still handled: they are queued
        // here, and HandleQueued acts on peerEnded after the queue is empty.
        std::move(lines.begin(), lines.end(), std::back_inserter(queued));
        peerEnded = peerEnded || ended;
        // A handler may run a modal loop; nothing more is read from this client until it returns.
        reader.setEnabled(false);
        HandleQueued();
    }

    // Handles the lines read while the client reads what it was answered; the rest waits for Flush.
    void HandleQueued() {
        {
            // Lowers the count on every way out of the block, exceptions included. A sweep that
            // ran during a handler's modal loop passed over this connection as busy, so the last
            // handler to return has to ask for another one; otherwise the closed connection would
            // linger until some other one closed.
            struct Handling {
                Connection& connection;
                explicit Handling(Connection& connection) : connection(connection) { ++connection.handling; }
                ~Handling() {
                    if (--connection.handling == 0 && connection.IsClosed() && connection.closedCallback) {
                        connection.closedCallback(); // closed meanwhile: it can go now
                    }
                }
            } handling(*this);
            while (!queued.empty()) {
                // This return leaves the reader off and the remaining lines queued, so a client
                // that sends without reading is held back by its own full socket. Flush starts
                // things again through ResumeWhenRead.
                if (IsClosed() || output.size() > MaxPendingOutput) {
                    return;
                }
                const std::string line = std::move(queued.front());
                queued.pop_front();
                Handle(line);
            }
        }
        // Reached with an empty queue, or not at all. The client's last request has therefore been
        // handled before its connection is closed.
        if (peerEnded) {
            Close();
        } else if (!IsClosed()) {
            reader.setEnabled(true);
        }
    }

    // Lines held back while the client had much to read go on once it has read it.
    void ResumeWhenRead() {
        // Flush also comes here from a Write in the middle of a handler. Busy stops it then,
        // because the loop in HandleQueued goes on by itself. resumeQueued keeps a second timer
        // from being set while one is pending.
        if (queued.empty() || Busy() || output.size() > MaxPendingOutput || resumeQueued) {
            return;
        }
        resumeQueued = true;
        // Resuming from the event loop keeps a line from being handled deep inside another call.
        // No receiver object cancels this timer, so it holds its own share of the flag, which
        // outlives the connection and reads false after Invalidate.
        QTimer::singleShot(0, [this, alive = alive] {
            if (*alive) {
                resumeQueued = false;
                if (!IsClosed() && !Busy()) {
                    HandleQueued();
                }
            }
        });
    }

    void Collect(std::string_view bytes, std::vector<std::string>& lines) {
        if (splitter.Collect(bytes, lines) > 0) {
            lastLine = LineTime::Now();
        }
    }

    void Flush() {
        while (!output.empty() && descriptor >= 0) {
            // MSG_NOSIGNAL makes a vanished reader an error instead of a SIGPIPE, which would end
            // the process. A send may take just part of the buffer; that part is cut off and the
            // loop tries the rest.
            ssize_t sent = ::send(descriptor, output.data(), output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                output.erase(0, static_cast<std::size_t>(sent));
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                writer.setEnabled(true);
                ResumeWhenRead();
                return;
            } else {
                // The connection is broken, so the output is dropped. Closing is left to the event
                // loop, because Flush can be running inside a proxy's handler and Close destroys
                // the proxies.
                output.clear();
                QTimer::singleShot(0, [this, alive = alive] {
                    if (*alive) {
                        Close();
                    }
                });
                return;
            }
        }
        writer.setEnabled(false);
        ResumeWhenRead();
    }

    // One proxy for a remote window, kept until the connection closes even after a terminate, so
    // servers see the same handle each time. Gives null once the client has used MaxClientWindows
    // different windows; the callers then drop the line.
    ProxyWindow* ProxyFor(WindowHandle remote) {
        if (auto found = proxies.find(remote); found != proxies.end()) {
            return found->second.get();
        }
        if (proxies.size() >= MaxClientWindows) {
            return nullptr;
        }
        auto& proxy = proxies[remote];
        proxy = std::make_unique<ProxyWindow>(*this, remote);
        return proxy.get();
    }

    // The connection holds one reference to each name its client used, released when it closes.
    Atom AtomFor(const std::string& name) {
        // 0 comes back for an empty name as well as for a failure, so the callers look at the name
        // to tell them apart.
        if (name.empty()) {
            return 0;
        }
        // Folded as in the atom table, so "Item" and "ITEM" share one entry and one reference, and
        // Close releases it once.
        std::string key = FoldCase(name);
        if (auto found = atoms.find(key); found != atoms.end()) {
            return found->second;
        }
        if (atoms.size() >= MaxAtoms) {
            return 0;
        }
        Atom atom = GlobalAddAtom(name);
        if (atom) {
            atoms[key] = atom;
        }
        return atom;
    }

    // Tries the parsers in turn and sends the matching message to the server window; the proxy's
    // handlers write the answers. A request for an unknown window, or one that finds a table full,
    // is dropped without a reply, and the client's wait then runs to its timeout.
    void Handle(const std::string& line) {
        // A long request comes in pieces; whole, it is handled as its one line would be.
        if (const auto piece = ParsePiece(line)) {
            if (const std::optional<std::string> whole = joiner.Add(*piece)) {
                Handle(*whole);
            }
            return;
        }
        // Tells the joiner that a line which is no piece has broken the run of pieces.
        joiner.Interrupt();
        if (const auto initiate = ParseInitiate(line)) {
            ProxyWindow* proxy = ProxyFor(initiate->client);
            if (!proxy) {
                return;
            }
            // The sender's atoms live while the initiate is sent, then the sender deletes them.
            Atom applicationAtom = GlobalAddAtom(initiate->application);
            Atom topicAtom = GlobalAddAtom(initiate->topic);
            // In DDE, atom 0 in an initiate means any application or any topic, and an empty name
            // asks for just that. A name that is not empty but has atom 0 could not be added;
            // sending it would ask every server instead of one.
            if ((!initiate->application.empty() && !applicationAtom) ||
                (!initiate->topic.empty() && !topicAtom)) {
                GlobalDeleteAtom(applicationAtom);
                GlobalDeleteAtom(topicAtom);
                return;
            }
            WindowHandle proxyHandle = proxy->Handle();
            proxy->initiating = true;
            BroadcastMessage(WM_DDE_INITIATE, proxyHandle, MakeLParam(applicationAtom, topicAtom));
            // A server's handler may have led to Close, which destroys the proxies, so the handle
            // is looked up again before the pointer is used. The connection itself is still there,
            // since a busy one is not swept.
            if (Window::FromHandle(proxyHandle)) {
                proxy->initiating = false;
            }
            GlobalDeleteAtom(applicationAtom);
            GlobalDeleteAtom(topicAtom);
            // Follows the acknowledgements written during the broadcast, so Client::Initiate can
            // stop here instead of waiting out its timeout.
            Write(FormatEndInitiate(initiate->client));
        } else if (const auto poke = ParsePoke(line)) {
            if (!IsServerWindow(poke->server)) {
                return;
            }
            ProxyWindow* proxy = ProxyFor(poke->client);
            Atom itemAtom = AtomFor(poke->item);
            if (!proxy || (!poke->item.empty() && !itemAtom)) {
                return;
            }
            // Empty data travels as block 0. If the server frees the block itself, the GlobalFree
            // below finds nothing and just returns false.
            GlobalHandle block = poke->data.empty() ? 0 : GlobalAlloc(poke->data);
            platform::SendMessage(poke->server, WM_DDE_POKE, proxy->Handle(), MakeLParam(block, itemAtom));
            if (block) {
                GlobalFree(block); // the server did not take it
            }
        } else if (const auto request = ParseRequest(line)) {
            if (!IsServerWindow(request->server)) {
                return;
            }
            ProxyWindow* proxy = ProxyFor(request->client);
            Atom itemAtom = AtomFor(request->item);
            if (!proxy || (!request->item.empty() && !itemAtom)) {
                return;
            }
            // Format and data share one block, so a request needs a format name: without one no
            // block is made and the line is dropped.
            const GlobalHandle block = GlobalAllocDdeData({request->format, request->data});
            if (!block) {
                return;
            }
            platform::SendMessage(request->server, WM_DDE_REQUEST, proxy->Handle(),
                                  MakeLParam(block, itemAtom));
            GlobalFree(block); // the server's answer is its own block
        } else if (const auto terminate = ParseTerminate(line)) {
            if (!IsServerWindow(terminate->to)) {
                return;
            }
            ProxyWindow* proxy = ProxyFor(terminate->from);
            if (!proxy) {
                return;
            }
            // Taken out before the send, so that a later Close does not send this server a second
            // terminate.
            proxy->partners.erase(terminate->to);
            platform::SendMessage(terminate->to, WM_DDE_TERMINATE, proxy->Handle(), 0);
        }
        // Anything else is not ours to answer.
    }

    int descriptor;
    std::function<void()> closedCallback;
    QSocketNotifier reader;
    QSocketNotifier writer;
    IdleTimerWindow idle{[this] { OnIdle(); }};
    LineTime lastLine = LineTime::Now();
    int handling = 0;
    WireLineSplitter splitter;
    PieceJoiner joiner{MaxRequestBytes};
    // Lines read and not handled yet, and whether the client has closed its end after them.
    std::deque<std::string> queued;
    bool peerEnded = false;
    bool resumeQueued = false;
    bool closing = false;
    std::string output;
    std::map<WindowHandle, std::unique_ptr<ProxyWindow>> proxies;
    std::map<std::string, Atom> atoms;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

public:
    void Invalidate() { *alive = false; }
};

ProxyWindow::ProxyWindow(Connection& connection, WindowHandle remote)
    : remote(remote), connection(connection) {
    ImplOf(*this).Register();
    OnMessage(WM_DDE_ACK, [this](const Message& message) {
        const auto server = static_cast<WindowHandle>(message.wParam);
        // In an initiate the low word is the application atom and the high word the topic atom.
        // Afterwards they are a status and the item atom: 0xC0018000 splits into status 0x8000 and
        // atom 0xC001.
        if (initiating) {
            // The answer's atoms are the client's now: named on the wire, deleted here.
            const Atom application = LowWord(message.lParam), topic = HighWord(message.lParam);
            // The names are read before the atoms are deleted, which may take away their last
            // reference.
            const std::string line = FormatInitiateAck(
                {this->remote, server, GlobalGetAtomName(application), GlobalGetAtomName(topic)});
            GlobalDeleteAtom(application);
            GlobalDeleteAtom(topic);
            if (partners.size() < MaxClientWindows) {
                partners.insert(server);
            }
            this->connection.Write(line);
        } else {
            // The item atom is the one the connection added for the poke; it keeps its reference.
            this->connection.Write(FormatPokeAck({this->remote, server, LowWord(message.lParam),
                                                  GlobalGetAtomName(HighWord(message.lParam))}));
        }
        return LResult(0);
    });
    // Sent: the block is the server's, and is read before the send returns.
    OnMessage(WM_DDE_DATA, [this](const Message& message) {
        // A block that is missing or lacks a format name sends nothing to the client. Long data
        // may become several lines, which Client::Request joins again.
        if (const auto data = GlobalDdeData(LowWord(message.lParam))) {
            for (const std::string& line :
                 FormatDataLines({this->remote, static_cast<WindowHandle>(message.wParam),
                                  GlobalGetAtomName(HighWord(message.lParam)), data->format, data->bytes})) {
                this->connection.Write(line);
            }
        }
        return LResult(0);
    });
    OnMessage(WM_DDE_TERMINATE, [this](const Message& message) {
        const auto server = static_cast<WindowHandle>(message.wParam);
        // Reached both when the server ends the conversation and when it answers the client's own
        // terminate; erasing a partner that is already gone does nothing.
        partners.erase(server);
        this->connection.Write(FormatTerminate({this->remote, server}));
        return LResult(0);
    });
}

ProxyWindow::~ProxyWindow() = default;

} // namespace

// ---- Listener ---------------------------------------------------------------------------------

std::string SocketPath() {
    // An empty result means that there is no usable runtime directory; Listener::Start reports it
    // as a failure.
    std::string directory = Application::RuntimeDirectory();
    return directory.empty() ? std::string() : directory + "/dde.socket";
}

void SetPeerUidReader(PeerUidReader reader) {
    // Counts for clients accepted from now on. An empty reader brings back the kernel's answer.
    CustomPeerUidReader() = std::move(reader);
}

void SetIdleTimeout(std::chrono::milliseconds timeout) {
    // A timer already running keeps its old wait; its connection is measured against the new value
    // when that wait expires.
    IdleTimeout() = timeout;
}

// Owns the listening socket and the connections. Closed ones stay in the vector until a sweep, so
// its size is not the number of live clients; LiveConnections counts those.
struct Listener::Impl {
    std::string path;
    int descriptor = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<std::unique_ptr<Connection>> connections;
    bool sweepQueued = false;

    void Accept() {
        while (true) {
            // Takes waiting clients until accept4 fails, normally because none is left. The flags
            // are given again because Linux does not pass those of the listening socket on to the
            // accepted one.
            int client = ::accept4(descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) {
                return;
            }
            // Another user's process is closed before it can say a word.
            std::optional<unsigned> uid = PeerUid(client);
            // The order matters: MakeRoom may close a live connection, so it runs only after the
            // user has been checked. Another user's process cannot push out a client by
            // connecting.
            if (!uid || *uid != static_cast<unsigned>(getuid()) || !MakeRoom()) {
                ::close(client);
                continue;
            }
            connections.push_back(std::make_unique<Connection>(client, [this] { QueueSweep(); }));
        }
    }

    // A full table lets go of the connection that has gone longest without a whole line, so that
    // clients which hold a slot and say nothing never keep a new one out.
    bool MakeRoom() {
        if (LiveConnections() < MaxConnections) {
            return true;
        }
        // With last lines at 900, 400 and 700 ms, the connection of 400 goes. Busy ones are passed
        // over, since a handler of theirs is still running; if all live ones are busy, the new
        // client is turned away.
        Connection* quietest = nullptr;
        for (const auto& connection : connections) {
            if (!connection->IsClosed() && !connection->Busy() &&
                (!quietest || connection->LastLine() < quietest->LastLine())) {
                quietest = connection.get();
            }
        }
        if (!quietest) {
            return false;
        }
        // Done after the loop, because Close sends messages whose handlers could run an event loop
        // and change the vector.
        quietest->Close();
        return true;
    }

    std::size_t LiveConnections() const {
        std::size_t live = 0;
        for (const auto& connection : connections) {
            live += connection->IsClosed() ? 0 : 1;
        }
        return live;
    }

    // Closed connections are deleted once their own handlers have returned.
    void QueueSweep() {
        if (sweepQueued) {
            return;
        }
        sweepQueued = true;
        // The notifier is the timer's context: once the listener's destructor has deleted it, a
        // pending sweep is dropped and does not touch the Impl.
        QTimer::singleShot(0, notifier.get(), [this] {
            sweepQueued = false;
            std::erase_if(connections, [](const std::unique_ptr<Connection>& connection) {
                // A closed connection that is still busy stays, and asks for another sweep when
                // its last handler returns.
                if (connection->IsClosed() && !connection->Busy()) {
                    connection->Invalidate();
                    return true;
                }
                return false;
            });
        });
    }
};

Listener::Listener(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

// Gives a listener that accepts clients as soon as the event loop runs, or null with the reason in
// failure if that was passed. The caller must already hold the instance lock: a socket found at
// the path is removed without checking whether someone still listens on it.
std::unique_ptr<Listener> Listener::Start(const std::string& path, std::string* failure) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Listener> {
        if (failure) {
            *failure = why;
        }
        return nullptr;
    };
    if (path.empty()) {
        return fail("the runtime folder is not a private folder of this user");
    }
    // Cleared so that an error left by an earlier call is not reported when the address is invalid
    // without a system error.
    errno = 0;
    const UnixSocketAddress address(path);
    if (!address.Valid()) {
        return fail("cannot open the folder of " + path +
                    (errno ? ": " + std::string(std::strerror(errno)) : ""));
    }
    int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return fail(std::string("cannot make a socket: ") + std::strerror(errno));
    }
    struct stat info {};
    // lstat looks at a symbolic link itself; stat would follow it and might report a socket
    // elsewhere.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            // Not ours to remove: something else was put there.
            ::close(descriptor);
            return fail(path + (S_ISLNK(info.st_mode) ? " is a symbolic link" : " exists") +
                        ", not a socket");
        }
        ::unlink(path.c_str()); // left by an instance that ended; we hold the lock now
    }
    // The directory is private already; the socket's own mode is a second fence.
    const mode_t oldMask = ::umask(077);
    // bind creates the socket file under the mask, which leaves no rights for group and others.
    // The mask belongs to the whole process, so it is put back before the result is even looked
    // at.
    const bool bound = ::bind(descriptor, address.Address(), address.Size()) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(descriptor, 16) != 0) {
        // The text is taken before the close, which may change errno.
        const std::string why = std::strerror(errno);
        ::close(descriptor);
        return fail("cannot listen on " + path + ": " + why);
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->descriptor = descriptor;
    impl->notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    // The plain pointer stays good: moving the unique_ptr leaves the Impl where it is, and the
    // notifier that uses it is owned by that Impl.
    Impl* raw = impl.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [raw] { raw->Accept(); });
    return std::unique_ptr<Listener>(new Listener(std::move(impl)));
}

Listener::~Listener() {
    // The notifier goes first, which stops new clients and drops a pending sweep. The connections
    // are then invalidated before they are deleted, and their destructors do not call back into
    // this listener.
    impl->notifier.reset();
    for (auto& connection : impl->connections) {
        connection->Invalidate();
    }
    impl->connections.clear();
    ::close(impl->descriptor);
    ::unlink(impl->path.c_str());
}

const std::string& Listener::Path() const {
    return impl->path;
}
std::size_t Listener::ConnectionCount() const {
    return impl->LiveConnections();
}

// ---- Client -----------------------------------------------------------------------------------

struct Client::Impl {
    int descriptor = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    WireLineSplitter splitter;
    // Whole lines that no wait has looked at yet. They outlast the connection.
    std::deque<std::string> lines;
    int connectError = 0;
    // The wait in progress, ended early when a line or the end of the connection comes.
    QEventLoop* waiting = nullptr;

    // Called by the notifier. Ends the wait in progress if a line or the end of the connection
    // came; bytes that do not complete a line leave it waiting.
    void Read() {
        const std::size_t before = lines.size();
        ReadAvailable();
        if (waiting && (lines.size() != before || descriptor < 0)) {
            waiting->quit();
        }
    }

    void ReadAvailable() {
        char buffer[4096];
        while (descriptor >= 0) {
            ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got > 0) {
                std::vector<std::string> complete;
                splitter.Collect(std::string_view(buffer, static_cast<std::size_t>(got)), complete);
                std::move(complete.begin(), complete.end(), std::back_inserter(lines));
                continue;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // The notifier goes before the descriptor it watches is closed. Lines already received
            // stay, so an answer sent just before the server left is still found.
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                notifier.reset();
                ::close(descriptor);
                descriptor = -1;
            }
            return;
        }
    }
};

Client::Client() : impl(std::make_unique<Impl>()) {}

Client::~Client() {
    impl->notifier.reset();
    if (impl->descriptor >= 0) {
        ::close(impl->descriptor);
    }
}

// ConnectError gives 0 after a success, otherwise the errno of the step that failed, or ENOENT for
// an invalid address that set none.
bool Client::Connect(const std::string& path, int timeoutMs) {
    impl->connectError = 0;
    errno = 0;
    const UnixSocketAddress address(path);
    if (!address.Valid()) {
        impl->connectError = errno ? errno : ENOENT;
        return false;
    }
    int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        impl->connectError = errno;
        return false;
    }
    // A server whose queue of waiting connections is full refuses at once rather than blocking:
    // try again for a while, never longer than asked.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A full queue shows as EAGAIN on a non-blocking Unix socket. With timeoutMs 0 there is one
    // try; with 50 the pauses of 10 ms allow about five. Other errors, such as a missing socket,
    // end it at once.
    while (::connect(descriptor, address.Address(), address.Size()) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN || std::chrono::steady_clock::now() >= until) {
            impl->connectError = errno;
            ::close(descriptor);
            return false;
        }
        ::usleep(10000);
    }
    impl->descriptor = descriptor;
    impl->notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    Impl* raw = impl.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [raw] { raw->Read(); });
    return true;
}

int Client::ConnectError() const {
    return impl->connectError;
}

bool Client::Connected() const {
    return impl->descriptor >= 0;
}

// Returns once the whole line is handed to the socket, however long that takes: there is no
// timeout. True does not mean that the server has read it.
bool Client::SendLine(std::string_view line) {
    if (impl->descriptor < 0) {
        return false;
    }
    std::string text(line);
    text += '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t sent = ::send(impl->descriptor, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Running events lets the notifier read what the server sends. The server stops
            // reading while too much of its output is unread, so a client that merely waited here
            // could block both sides. If the connection ends meanwhile, the descriptor is -1 and
            // the next send fails.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            return false;
        }
    }
    return true;
}

// Offers the lines to accept in the order they came and returns the first one it takes. Lines it
// refuses are gone for good, so accept must itself keep what a caller may want later, as Poke and
// Request do.
std::optional<std::string> Client::WaitForLine(const std::function<bool(const std::string&)>& accept,
                                               int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        while (!impl->lines.empty()) {
            std::string line = std::move(impl->lines.front());
            impl->lines.pop_front();
            if (accept(line)) {
                return line;
            }
        }
        // Tested after the queue, so a line already received is found even with timeoutMs 0 or
        // after the connection has ended.
        const qint64 left = timeoutMs - clock.elapsed();
        if (impl->descriptor < 0 || left <= 0) {
            return std::nullopt;
        }
        // Other events run too: this process may own the clipboard the server is reading.
        QEventLoop loop;
        // Waits in slices of at most 50 ms, after which the socket is read directly whether or not
        // the notifier fired.
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 50)), &loop, &QEventLoop::quit);
        // An event handled in this loop may start a wait of its own. The inner wait takes the
        // place of the outer one and puts it back, so that Read quits the loop that is running.
        QEventLoop* outer = std::exchange(impl->waiting, &loop);
        loop.exec();
        impl->waiting = outer;
        impl->ReadAvailable();
    }
}

// Collects acknowledgements until the end line or the timeout. If ended is false afterwards, the
// list may be incomplete. The time is for the whole exchange: with 1000 ms and a first answer
// after 300, the next wait gets 700.
std::vector<Client::Answer> Client::Initiate(std::string_view application, std::string_view topic,
                                             int timeoutMs, bool* ended) {
    std::vector<Answer> answers;
    if (ended) {
        *ended = false;
    }
    const WindowHandle me = Window();
    if (!SendLine(FormatInitiate({me, std::string(application), std::string(topic)}))) {
        return answers;
    }
    QElapsedTimer clock;
    clock.start();
    while (auto line = WaitForLine(
               [&](const std::string& text) {
                   const auto ack = ParseInitiateAck(text);
                   // An optional without a value is unequal to any window, so lines that are no
                   // end line fail this comparison by themselves.
                   return (ack && ack->client == me) || ParseEndInitiate(text) == me;
               },
               static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed())))) {
        if (ParseEndInitiate(*line) == me) {
            if (ended) {
                *ended = true;
            }
            break;
        }
        const auto ack = ParseInitiateAck(*line);
        answers.push_back({ack->server, ack->application, ack->topic});
    }
    return answers;
}

// Gives the status of the server's acknowledgement, or no value if the send failed or none came in
// time. Data lines from this server that arrive before it go to answered, if that was passed.
std::optional<std::uint16_t> Client::Poke(WindowHandle server, std::string_view item, std::string_view data,
                                          int timeoutMs, std::vector<DdeData>* answered) {
    const WindowHandle me = Window();
    if (!SendLine(FormatPoke({server, me, std::string(item), std::string(data)}))) {
        return std::nullopt;
    }
    auto line = WaitForLine(
        [&](const std::string& text) {
            if (const auto sent = ParseData(text)) {
                if (answered && sent->client == me && sent->server == server) {
                    answered->push_back({sent->format, sent->data});
                }
                // Data does not end the wait; only the acknowledgement does. This is also why the
                // result can be parsed again below without a test.
                return false;
            }
            const auto ack = ParsePokeAck(text);
            return ack && ack->client == me && ack->server == server;
        },
        timeoutMs);
    if (!line) {
        return std::nullopt;
    }
    return ParsePokeAck(*line)->status;
}

// Ends with data in the requested format or with an acknowledgement, whichever comes first. Data
// in other formats that arrives earlier is kept in said, but is lost with the rest if neither
// comes in time.
std::optional<Client::RequestAnswer> Client::Request(WindowHandle server, std::string_view item,
                                                     std::string_view format, std::string_view terms,
                                                     int timeoutMs) {
    const WindowHandle me = Window();
    for (const std::string& line :
         FormatRequestLines({server, me, std::string(item), std::string(format), std::string(terms)})) {
        if (!SendLine(line)) {
            return std::nullopt;
        }
    }
    RequestAnswer answer;
    PieceJoiner joiner(MaxDataBytes);
    bool answered = false;
    // Serves as the accept function and stores the result as it goes. It returns false for an
    // unfinished run of pieces and for lines of other conversations, which keeps the wait going.
    const auto take = [&](const std::string& text) {
        std::optional<std::string> whole;
        if (const auto piece = ParsePiece(text)) {
            whole = joiner.Add(*piece);
            if (!whole) {
                return false;
            }
        } else {
            joiner.Interrupt();
        }
        const std::string& line = whole ? *whole : text;
        if (const auto data = ParseData(line)) {
            if (data->client != me || data->server != server) {
                return false;
            }
            // The name is compared exactly, case included; another spelling counts as another
            // format and ends up in said.
            if (data->format == format) {
                answer.data = data->data;
                return answered = true;
            }
            answer.said.push_back({data->format, data->data});
            return false;
        }
        const auto ack = ParsePokeAck(line);
        if (ack && ack->client == me && ack->server == server) {
            answer.status = ack->status;
            return answered = true;
        }
        return false;
    };
    // The returned line is not needed, and for an answer in pieces it would be just the last
    // piece. answered tells whether take completed the answer.
    WaitForLine(take, timeoutMs);
    if (!answered) {
        return std::nullopt;
    }
    return answer;
}

// True only when the server has answered with its own terminate. False covers a failed send, a
// connection that ended and a server that stayed silent.
bool Client::Terminate(WindowHandle server, int timeoutMs) {
    const WindowHandle me = Window();
    if (!SendLine(FormatTerminate({server, me}))) {
        return false;
    }
    return WaitForLine(
               [&](const std::string& text) {
                   const auto answer = ParseTerminate(text);
                   return answer && answer->to == me && answer->from == server;
               },
               timeoutMs)
        .has_value();
}

} // namespace dde

} // namespace platform
