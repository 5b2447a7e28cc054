// folian-dde: hands a running Folianex one reference in the interchange text and prints the
// citation it leaves on the clipboard. The whole conversation: initiate "Folian"/"Folianex", put
// the text on the clipboard, poke, wait for the acknowledgement, wait for the citation, terminate.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "store/Windows1252.h"

namespace {

enum Exit : int {
    Citation = 0,
    Usage = 2,
    NoServer = 3,
    NotAcknowledged = 4,
    NoCitation = 5,
};

int Fail(int code, const std::string& text) {
    std::fprintf(stderr, "folian-dde: %s\n", text.c_str());
    return code;
}

void PrintUsage(FILE* to) {
    std::fprintf(to, "usage: folian-dde poke [--rtf] [--timeout MILLISECONDS] TEXT\n"
                     "  TEXT is one reference in the interchange text, for example\n"
                     "  '$a.Smith J, Doe K/t.Title of the paper/j.J Physiol/y.1990/v.45/i.3/p.123-9/'\n"
                     "exit status: 0 citation printed, 2 usage, 3 no instance serves,\n"
                     "             4 poke not acknowledged, 5 no citation came back in time\n");
}

} // namespace

int main(int argc, char** argv) {
    bool rtf = false;
    int timeoutMs = 5000;
    std::optional<std::string> text;
    if (argc < 2 || std::string_view(argv[1]) != "poke") {
        if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
            PrintUsage(stdout);
            return 0;
        }
        PrintUsage(stderr);
        return Usage;
    }
    for (int i = 2; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--rtf") {
            rtf = true;
        } else if (argument == "--timeout" && i + 1 < argc) {
            char* end = nullptr;
            long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value <= 0 || value > 600000) {
                PrintUsage(stderr);
                return Usage;
            }
            timeoutMs = static_cast<int>(value);
        } else if (!text && (argument.empty() || argument[0] != '-' || argument.size() == 1)) {
            text = std::string(argument);
        } else {
            PrintUsage(stderr);
            return Usage;
        }
    }
    if (!text) {
        PrintUsage(stderr);
        return Usage;
    }
    // Without a desktop, the clipboard is the per-user store that a Folianex without one uses too.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    platform::Application application("FOLIAN-DDE", argc, argv);

    platform::dde::Client client;
    const std::string socket = platform::dde::SocketPath();
    if (!client.Connect(socket)) {
        return Fail(NoServer, "no Folianex is running for this user (nothing listens on " +
                                  (socket.empty() ? std::string("the runtime directory") : socket) + ")");
    }
    const auto answers = client.Initiate("Folian", "Folianex", timeoutMs);
    if (answers.empty()) {
        return Fail(NoServer, "Folianex did not answer the initiate for \"Folian\" / \"Folianex\"");
    }
    const platform::WindowHandle server = answers.front().server;

    const std::string poked = Utf8ToWindows1252(*text);
    platform::clipboard::Put({{std::string(platform::clipboard::TextFormat), poked}});
    // On a desktop the server learns of the clipboard's new owner through the window system, not
    // through our socket: give that notice a head start, or a busy server reads its own last
    // citation instead of our text.
    client.WaitForLine([](const std::string&) { return false; }, 300);
    const auto status = client.Poke(server, "Reference", "", timeoutMs);
    if (!status || !(*status & platform::DdeAcknowledged)) {
        client.Terminate(server, timeoutMs);
        return Fail(NotAcknowledged, "the poke was not acknowledged");
    }

    // The server formats before its acknowledgement reaches us; a little grace for the desktop's
    // clipboard to catch up.
    std::optional<std::string> citation;
    const auto started = std::chrono::steady_clock::now();
    while (true) {
        auto current = platform::clipboard::Get(platform::clipboard::TextFormat);
        if (current && *current != poked) {
            citation =
                rtf ? platform::clipboard::Get(platform::clipboard::RtfFormat) : Windows1252ToUtf8(*current);
            break;
        }
        if (std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(timeoutMs)) {
            break;
        }
        client.WaitForLine([](const std::string&) { return false; }, 50);
    }
    client.Terminate(server, timeoutMs);
    if (!citation) {
        return Fail(NoCitation, "the reference was sent, but no citation came back within " +
                                    std::to_string(timeoutMs) + " ms (is a journal style chosen?)");
    }
    std::fwrite(citation->data(), 1, citation->size(), stdout);
    std::fputc('\n', stdout);
    return Citation;
}
