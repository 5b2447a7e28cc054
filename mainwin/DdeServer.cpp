#include "mainwin/DdeServer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "import/InterchangeText.h"
#include "mainwin/ReadOnlyFiles.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/Window.h"
#include "session/Session.h"
#include "session/SessionHost.h"

using namespace platform;

namespace {

constexpr const char* ServiceApplication = "Folian";
constexpr const char* ServiceTopic = "Folianex";
constexpr const char* TempfileInUseMessage =
    "tempfile.bib is another name for a file Folianex holds open (the project, the style file, the "
    "export file or the record clipboard), so the reference was not stored. Save it into a reference file.";
constexpr const char* ItemChangedStatus =
    "A reference from another program was not stored: save the item first";

} // namespace

DdeServer::DdeServer(Window& window, Session& session, SessionHost& host, std::function<bool()> firstInstance)
    : window(window), session(session), host(host), firstInstance(std::move(firstInstance)) {
    window.OnMessage(WM_DDE_INITIATE, [this](const Message& message) { return Initiate(message); });
    window.OnMessage(WM_DDE_POKE, [this](const Message& message) { return Poke(message); });
    window.OnMessage(WM_DDE_TERMINATE, [this](const Message& message) { return Terminate(message); });
    if (IsFirstInstance()) {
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
        conversationOpen = true;
    } else {
        GlobalDeleteAtom(application);
        GlobalDeleteAtom(topic);
    }
    return 0;
}

LResult DdeServer::Poke(const Message& message) {
    if (!IsFirstInstance() || !conversationOpen) {
        return 0;
    }
    // Posted, so the client has it once this handler is done or a message box of it is up.
    auto acknowledge = [&, client = static_cast<WindowHandle>(message.wParam),
                        item = HighWord(message.lParam)](std::uint16_t status) {
        PostMessage(client, WM_DDE_ACK, window.Handle(), MakeLParam(status, item));
    };
    // The reference comes through the clipboard; the poke's own block is released unread.
    GlobalFree(LowWord(message.lParam));
    if (Application::ReportingFatalError()) {
        acknowledge(PokeStatus::Ending); // the program ends once its report is read
        return 0;
    }

    std::optional<std::string> text = clipboard::Get(clipboard::TextFormat);
    const std::string received =
        text ? text->substr(0, text->find('\0')).substr(0, InterchangeTextLimit) : std::string();
    if (!HasInterchangeMarker(received)) {
        acknowledge(PokeStatus::Taken); // not a reference: ignored
        return 0;
    }
    // A poked reference is a new one, as an imported one is: nothing comes from the record shown.
    ReferenceRecord reference{};
    const bool unrecognized =
        ParseInterchangeText(received, reference) == InterchangeParse::UnrecognizedHeader;
    if (reference == ReferenceRecord{}) {
        acknowledge(PokeStatus::NoField);
        return 0;
    }
    // The poked reference is shown as the new item: that would drop what the user typed. No box:
    // the client hears why at once, and the user is not interrupted while typing.
    if (host.ShownItemChanged()) {
        acknowledge(PokeStatus::ItemChanged);
        host.ShowStatusText(ItemChangedStatus);
        return 0;
    }

    host.StartNewItem();
    ReferenceStore& store = session.Store();
    store.CurrentRecord = reference;
    ReceivedReference stored = ReceivedReference::Stored;
    try {
        stored = session.StoreReceivedReference();
    } catch (...) {
        acknowledge(PokeStatus::NotStored);
        throw;
    }
    switch (stored) {
    case ReceivedReference::Stored:
        host.ReferenceAdded(store.file.Count() - 1, reference);
        break;
    case ReceivedReference::FileFull:
        acknowledge(PokeStatus::FileFull);
        host.ShowPendingItem(); // so that the user can still save it into another file
        host.ReportFileFull();
        return 0;
    case ReceivedReference::ReadOnly:
        acknowledge(PokeStatus::ReadOnly);
        host.ShowPendingItem();
        ReportReadOnlyFile(&window);
        return 0;
    case ReceivedReference::InUse:
        acknowledge(PokeStatus::InUse);
        host.ShowPendingItem();
        MessageBox(&window, TempfileInUseMessage, "Sorry...", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    acknowledge(PokeStatus::Taken);
    if (unrecognized) {
        MessageBox(&window, "Unrecognized header", "", MB_OK);
    }
    // The citation is of this reference, even if another poke came while the message box was up.
    store.CurrentRecord = reference;
    host.FormatReference({.Quiet = true});
    return 0;
}

LResult DdeServer::Terminate(const Message& message) {
    PostMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_TERMINATE, window.Handle(), 0);
    conversationOpen = false;
    return 0;
}
