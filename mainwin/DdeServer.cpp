#include "mainwin/DdeServer.h"

#include <string>

#include "import/InterchangeText.h"
#include "mainwin/FolianApplication.h"
#include "mainwin/MainWindow.h"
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
        listener = dde::Listener::Start();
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
    PostMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_ACK, window.Handle(),
                MakeLParam(DdeAcknowledged, HighWord(message.lParam)));
    // The reference comes through the clipboard; the poke's own block is released unread.
    GlobalFree(LowWord(message.lParam));

    std::optional<std::string> text = clipboard::Get(clipboard::TextFormat);
    if (!text) {
        return 0;
    }
    std::string received = text->substr(0, text->find('\0')).substr(0, InterchangeTextLimit);
    if (!HasInterchangeMarker(received)) {
        return 0;
    }
    window.SendMessage(WM_COMMAND, 157, 1); // ShowNewItem
    ReferenceStore& store = window.Store();
    if (ParseInterchangeText(received, store.CurrentRecord) == InterchangeParse::UnrecognizedHeader) {
        MessageBox(&window, "Unrecognized header", "", MB_OK);
    }
    if (!StoreReceivedReference(store)) {
        window.ShowPendingItem(); // so that the user can still save it into another file
        window.ReportFileFull();
    }
    window.QuietFormat = true;
    window.SendMessage(WM_COMMAND, 801, 0); // FormatReference
    window.QuietFormat = false;
    return 0;
}

LResult DdeServer::Terminate(const Message& message) {
    PostMessage(static_cast<WindowHandle>(message.wParam), WM_DDE_TERMINATE, window.Handle(), 0);
    conversationOpen = false;
    return 0;
}
