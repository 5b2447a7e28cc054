#include "mainwin/DdeServer.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/FileRefusals.h"
#include "import/InterchangeText.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/Window.h"
#include "session/RequestAnswers.h"
#include "session/Session.h"
#include "session/SessionHost.h"
#include "store/FileError.h"
#include "store/ReferenceFile.h"
#include "styles/Formatter.h"
#include "styles/StyleMessages.h"

using namespace platform;

static_assert(PokeStatus::Taken == DdeAcknowledged && PokeStatus::Ending == DdeBusy &&
              RequestStatus::Ending == DdeBusy);

namespace {

constexpr const char* ServiceApplication = "Folian";
constexpr const char* ServiceTopic = "Folianex";
constexpr const char* TempfileInUseMessage =
    "tempfile.bib is another name for a file Folianex holds open (the project, the style file, the "
    "export file or the record clipboard), so the reference was not stored. Save it into a reference file.";
constexpr const char* ItemChangedStatus =
    "A reference from another program was not stored: save the item first";
constexpr const char* NotStoredStatus = "A reference from another program was not stored: ";
constexpr const char* NotCitedStatus = "A reference from another program was stored but not cited: ";
constexpr std::string_view NoStyleReason = "no style is chosen in Folianex";
// A reason is a sentence or two: its line on the wire stays well within what a line may hold.
constexpr std::size_t MaxReasonLength = 1000;

// What the client of one poke hears. A client that sent its text in the poke gets the data of the
// answer: sent, so it has the data before the acknowledgement, which is posted. A client that used
// the clipboard gets the acknowledgement alone, as clients always did.
class PokeAnswer {
public:
    PokeAnswer(const Window& server, WindowHandle client, Atom item, bool withData)
        : server(server), client(client), item(item), withData(withData) {}

    void Send(std::string_view format, std::string_view bytes) const {
        if (!withData) {
            return;
        }
        if (const GlobalHandle block = GlobalAllocDdeData({std::string(format), std::string(bytes)})) {
            SendMessage(client, WM_DDE_DATA, server.Handle(), MakeLParam(block, item));
            GlobalFree(block);
        }
    }
    void Reason(std::string_view text) const { Send(PokeData::Reason, text.substr(0, MaxReasonLength)); }
    void Acknowledge(std::uint16_t status) const {
        PostMessage(client, WM_DDE_ACK, server.Handle(), MakeLParam(status, item));
    }

private:
    const Window& server;
    WindowHandle client;
    Atom item;
    bool withData;
};

} // namespace

DdeServer::DdeServer(Window& window, Session& session, SessionHost& host, std::function<bool()> firstInstance)
    : window(window), session(session), host(host), firstInstance(std::move(firstInstance)) {
    window.OnMessage(WM_DDE_INITIATE, [this](const Message& message) { return Initiate(message); });
    window.OnMessage(WM_DDE_POKE, [this](const Message& message) { return Poke(message); });
    window.OnMessage(WM_DDE_TERMINATE, [this](const Message& message) { return Terminate(message); });
    window.OnMessage(WM_DDE_REQUEST, [this](const Message& message) { return Request(message); });
}

void DdeServer::Listen() {
    if (!listener && IsFirstInstance()) {
        std::string failure;
        listener = dde::Listener::Start(dde::SocketPath(), &failure);
        if (!listener) {
            std::fprintf(stderr, "folian: cannot serve other programs: %s\n", failure.c_str());
        }
    }
}

DdeServer::~DdeServer() = default;

LResult DdeServer::Initiate(const Message& message) {
    if (!IsFirstInstance()) {
        return 0;
    }
    const Atom application = GlobalAddAtom(ServiceApplication);
    const Atom topic = GlobalAddAtom(ServiceTopic);
    // An empty application or topic is atom 0 and never matches: wildcards get no answer.
    if (application && topic && LowWord(message.lParam) == application && HighWord(message.lParam) == topic) {
        // These references are the client's to delete.
        SendMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_ACK, window.Handle(),
                    MakeLParam(application, topic));
        conversations.insert(static_cast<WindowHandle>(message.wParam));
    } else {
        GlobalDeleteAtom(application);
        GlobalDeleteAtom(topic);
    }
    return 0;
}

bool DdeServer::ShowPokeBox(const std::function<void()>& box) {
    if (pokeBoxShown) {
        return false;
    }
    pokeBoxShown = true;
    struct Shown {
        bool& flag;
        ~Shown() { flag = false; }
    } shown{pokeBoxShown};
    box();
    return true;
}

LResult DdeServer::Poke(const Message& message) {
    if (!IsFirstInstance() || !conversations.contains(static_cast<WindowHandle>(message.wParam))) {
        return 0;
    }
    const GlobalHandle block = LowWord(message.lParam);
    const std::optional<std::string> sent = block ? GlobalData(block) : std::nullopt;
    GlobalFree(block);
    const PokeAnswer answer(window, static_cast<WindowHandle>(message.wParam), HighWord(message.lParam),
                            sent.has_value());
    if (Application::ReportingFatalError()) {
        answer.Acknowledge(PokeStatus::Ending); // the program ends once its report is read
        return 0;
    }

    // A client that sent no text put it on the clipboard, as clients always did.
    std::string received = sent ? *sent : clipboard::Get(clipboard::TextFormat).value_or(std::string());
    received = received.substr(0, received.find('\0')).substr(0, InterchangeTextLimit);
    if (!HasInterchangeMarker(received)) {
        answer.Acknowledge(PokeStatus::Taken); // not a reference: ignored
        return 0;
    }
    // A poked reference is a new one, as an imported one is: nothing comes from the record shown.
    ReferenceRecord reference{};
    const bool unrecognized =
        ParseInterchangeText(received, reference) == InterchangeParse::UnrecognizedHeader;
    if (reference == ReferenceRecord{}) {
        answer.Acknowledge(PokeStatus::NoField);
        return 0;
    }
    // The poked reference is shown in the window: that would drop what the user typed. No box: the
    // client hears why at once, and the user is not interrupted while typing.
    if (host.ShownItemChanged()) {
        answer.Acknowledge(PokeStatus::ItemChanged);
        host.ShowStatusText(ItemChangedStatus);
        return 0;
    }

    // A refused reference stays on screen as the new item, so that the user can still save it into
    // another file; but not while another poke's box is up, which speaks of the item it left there.
    auto refuse = [&](std::uint16_t status, const std::function<void()>& report) {
        answer.Acknowledge(status);
        if (pokeBoxShown) {
            return;
        }
        session.TakeNewItem(reference);
        host.ShowItem();
        if (report) {
            ShowPokeBox(report);
        }
    };
    // A full disk or a lock held too long ends no program: the client and the status line say why.
    auto notStored = [&](const std::string& why) {
        answer.Reason(why);
        host.ShowStatusText(std::string(NotStoredStatus) + why);
        refuse(PokeStatus::NotStored, nullptr);
    };
    Outcome stored;
    try {
        stored = session.StoreReceivedReference(reference);
    } catch (const FileError& error) {
        notStored(error.what());
        return 0;
    }
    switch (stored.kind) {
    case Outcome::Kind::Done:
        break;
    case Outcome::Kind::Unwritten:
        notStored(stored.error->what());
        return 0;
    case Outcome::Kind::Full:
        refuse(PokeStatus::FileFull, [&] { ReportFileFull(&window); });
        return 0;
    case Outcome::Kind::ReadOnly:
        refuse(PokeStatus::ReadOnly, [&] { ReportReadOnlyFile(&window); });
        return 0;
    default: // InUse
        refuse(PokeStatus::InUse,
               [&] { MessageBox(&window, TempfileInUseMessage, "Sorry...", MB_OK | MB_ICONEXCLAMATION); });
        return 0;
    }

    // The window shows the stored record, so that its counters, CurrentIndex and what Save Item
    // replaces are the record the user sees.
    host.ShowItem();
    FormatResult result;
    try {
        result = session.Format({.Quiet = true});
    } catch (const FileError& error) {
        answer.Reason(error.what());
        answer.Acknowledge(PokeStatus::Taken);
        host.ShowStatusText(std::string(NotCitedStatus) + error.what());
        return 0;
    }
    if (!result.clipboard.empty()) {
        clipboard::Put(result.clipboard);
        result.clipboard.clear();
    }
    if (result.Formatted()) {
        answer.Send(clipboard::TextFormat, result.PlainText);
        answer.Send(clipboard::RtfFormat, RtfDocument(result.RtfText));
    } else {
        answer.Reason(result.status == FormatStatus::NoStyle ? NoStyleReason : ItemMustBeSavedMessage.text);
    }
    // The client has its whole answer before any box of this poke goes up.
    answer.Acknowledge(PokeStatus::Taken);

    if (unrecognized) {
        ShowPokeBox([&] { MessageBox(&window, "Unrecognized header", "", MB_OK); });
    }
    const bool reportsInABox = !result.Formatted() || result.project == ProjectAppend::ReadOnly ||
                               result.project == ProjectAppend::Full;
    if (!reportsInABox) {
        host.CarryOut(result);
    } else {
        ShowPokeBox([&] { host.CarryOut(result); });
    }
    return 0;
}

LResult DdeServer::Terminate(const Message& message) {
    PostMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_TERMINATE, window.Handle(), 0);
    conversations.erase(static_cast<WindowHandle>(message.wParam));
    return 0;
}

LResult DdeServer::Request(const Message& message) {
    const auto client = static_cast<WindowHandle>(message.wParam);
    if (!IsFirstInstance() || !conversations.contains(client)) {
        return 0;
    }
    const Atom item = HighWord(message.lParam);
    const PokeAnswer answer(window, client, item, true);
    // The block is the client's: it frees it once this returns.
    const std::optional<DdeData> asked = GlobalDdeData(LowWord(message.lParam));
    const auto refuse = [&](std::uint16_t status, std::string_view reason) {
        answer.Reason(reason);
        answer.Acknowledge(status);
    };
    if (Application::ReportingFatalError()) {
        refuse(RequestStatus::Ending, "Folianex is reporting a fatal error and ends");
        return 0;
    }
    const auto is = [item](std::string_view name) { return item && item == GlobalFindAtom(name); };
    if (!asked || !(is(RequestItem::Record) || is(RequestItem::Find) || is(RequestItem::Format) ||
                    is(RequestItem::Styles))) {
        refuse(RequestStatus::Unknown, "Folianex answers the items Record, Find, Format and Styles");
        return 0;
    }
    if (asked->format != RequestItem::Json) {
        refuse(RequestStatus::Unknown, "Folianex answers requests in the format JSON");
        return 0;
    }
    const std::string& terms = asked->bytes;
    const ReferenceStore& store = session.Store();
    std::string data;
    try {
        // Another program may have put a new file in the open one's place (a sync tool renames its
        // copy over the library): the answer is made from the file the name names now, and the
        // window follows it with its own message at its next command.
        const ReferenceFile* open = store.FileOpen ? &store.file : nullptr;
        ReferenceFile named;
        if (open && open->Identity() == FileIdentity::Replaced &&
            named.OpenExisting(open->Path(), FileAccess::ReadOnly)) {
            open = &named;
        }
        if (is(RequestItem::Record)) {
            data = terms.empty() ? ShownRecordAnswer(store, host.ShownItemChanged())
                                 : NamedRecordAnswer(open, terms);
        } else if (is(RequestItem::Find)) {
            data = FindAnswer(open, terms);
        } else if (is(RequestItem::Format)) {
            data = FormatAnswer(terms, session.Styles(), session.CurrentStyle);
        } else {
            data = StyleListAnswer(session.Styles(), session.CurrentStyle);
        }
    } catch (const RequestRefused& refused) {
        refuse(refused.kind == RequestRefused::Kind::Wrong ? RequestStatus::Wrong
                                                           : RequestStatus::Unavailable,
               refused.what());
        return 0;
    } catch (const FileError& error) {
        // A read that fails is the file's fault, not the program's: it runs on.
        refuse(RequestStatus::Unavailable, error.what());
        return 0;
    }
    if (data.size() > dde::MaxAnswerBytes) {
        refuse(RequestStatus::Wrong, "the answer would hold " + std::to_string(data.size()) +
                                         " bytes, more than a request is answered with (" +
                                         std::to_string(dde::MaxAnswerBytes) + "): ask for less");
        return 0;
    }
    answer.Send(RequestItem::Json, data);
    return 0;
}
