#include "mainwin/DdeServer.h"

#include <cstdio>
#include <string>

#include "import/InterchangeText.h"
#include "mainwin/CommandIds.h"
#include "mainwin/FolianApplication.h"
#include "mainwin/MainWindow.h"
#include "mainwin/ReadOnlyFiles.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"

using namespace platform;

namespace {

constexpr const char* ServiceApplication = "Folian";
constexpr const char* ServiceTopic = "Folianex";

bool IsFirstInstance() {
    // In this program the application object is always the FolianApplication.
    auto* application = static_cast<FolianApplication*>(Application::Current());
    return application && application->FirstInstance;
}

} // namespace

DdeServer::DdeServer(MainWindow& window) : window(window) {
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

    window.SendMessage(WM_COMMAND, commands::ShowNewItemOperation, 1);
    ReferenceStore& store = window.Store();
    store.CurrentRecord = reference;
    ReceivedReference stored = ReceivedReference::Stored;
    try {
        stored = StoreReceivedReference(store);
    } catch (...) {
        acknowledge(PokeStatus::NotStored);
        throw;
    }
    if (stored != ReceivedReference::Stored) {
        const bool full = stored == ReceivedReference::FileFull;
        acknowledge(full ? PokeStatus::FileFull : PokeStatus::ReadOnly);
        window.ShowPendingItem(); // so that the user can still save it into another file
        if (full) {
            window.ReportFileFull();
        } else {
            ReportReadOnlyFile(&window);
        }
        return 0;
    }
    acknowledge(PokeStatus::Taken);
    if (unrecognized) {
        MessageBox(&window, "Unrecognized header", "", MB_OK);
    }
    // The citation is of this reference, even if another poke came while the message box was up.
    store.CurrentRecord = reference;
    window.QuietFormat = true;
    window.SendMessage(WM_COMMAND, commands::FormatReference, 0);
    window.QuietFormat = false;
    return 0;
}

LResult DdeServer::Terminate(const Message& message) {
    PostMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_TERMINATE, window.Handle(), 0);
    conversationOpen = false;
    return 0;
}
