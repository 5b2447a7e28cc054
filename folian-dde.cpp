// folian-dde: hands a running Folianex one reference in the interchange text and prints the
// citation it leaves on the clipboard. The whole conversation: initiate "Folian"/"Folianex", put
// the text on the clipboard, poke, wait for the acknowledgement, wait for the citation, terminate.
// All of it within --timeout.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "import/InterchangeText.h"
#include "mainwin/DdeServer.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "store/Windows1252.h"

namespace {

// PrintUsage spells out the same numbers as text, so a change here must be made there too.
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

// The stream is the caller's choice: asked-for help goes to stdout with status 0, a call without
// arguments gets the same text on stderr with status 2.
void PrintUsage(FILE* to) {
    std::fprintf(to, "Usage: folian-dde poke [--rtf] [--timeout MILLISECONDS] TEXT\n"
                     "       folian-dde --help | --version\n"
                     "  TEXT is one reference in the interchange text, for example\n"
                     "  '$a.Smith J, Doe K/t.Title of the paper/j.J Physiol/y.1990/v.45/i.3/p.123-9/'\n"
                     "  --rtf prints the citation's RTF instead of its plain text\n"
                     "  --timeout bounds the whole conversation (default 5000)\n"
                     "exit status: 0 citation printed, 2 usage, 3 no instance serves,\n"
                     "             4 poke not acknowledged, 5 no citation came back in time\n");
}

// A command line that cannot be run: what is wrong with it, in one line.
int UsageError(const std::string& text) {
    return Fail(Usage, text + " (see folian-dde --help)");
}

// The time left of the whole conversation.
class Deadline {
public:
    // Fixes one end time on the steady clock, so that every step draws on the same budget and a
    // change of the system time does not move it. With 5000 ms given and 1200 spent, Left returns
    // 3800.
    explicit Deadline(int timeoutMs)
        : end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    int Left() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Past the end this is 0, not a negative number, so it can be passed on as a timeout.
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }

private:
    std::chrono::steady_clock::time_point end;
};

std::string Within(int timeoutMs) {
    return "within " + std::to_string(timeoutMs) + " ms";
}

// Why a poke was refused, from its acknowledgement's status.
std::string RefusalText(std::uint16_t status, const std::string& poked) {
    switch (status) {
    case PokeStatus::NoField: {
        std::string text =
            "the text sets no field, so nothing was stored: a field is a letter (a t j y v i p), "
            "\".\", its value and \"/\"";
        // The size is that of the Windows-1252 text, one byte for each character, and not of the
        // UTF-8 argument. A field that begins beyond the limit would explain why none was found.
        if (poked.size() > InterchangeTextLimit) {
            text += ", and only the first " + std::to_string(InterchangeTextLimit) + " of its " +
                    std::to_string(poked.size()) + " characters are read";
        }
        return text;
    }
    case PokeStatus::FileFull:
        return "the reference file open in Folianex is full (" + std::to_string(MaxRecords) +
               " records): nothing was stored";
    case PokeStatus::ReadOnly:
        return "the reference file open in Folianex is read-only: nothing was stored";
    case PokeStatus::InUse:
        return "no reference file is open in Folianex and tempfile.bib is a file it holds open under "
               "another name (the project, the style file, the export file or the record clipboard): "
               "nothing was stored";
    case PokeStatus::ItemChanged:
        return "Folianex shows an item with changes not saved yet, which the reference would replace: "
               "nothing was stored; save the item in Folianex, or move off it, and send the reference again";
    case PokeStatus::NotStored:
        return "Folianex could not write the reference and is ending with an error message: nothing was "
               "stored";
    case PokeStatus::Ending:
        return "Folianex is showing a fatal error and ends once it is closed: it takes no reference";
    default: {
        // Four hexadecimal digits hold any 16-bit status, and the fifth place is for the closing
        // zero.
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(status));
        return std::string("the poke was refused (status ") + hex + ")";
    }
    }
}

} // namespace

// Runs the conversation in a fixed order, and each failure returns at once with the status for the
// stage it reached. Once a server is known, every way out sends Terminate unless the connection is
// already gone; a new early return after that point has to do so too.
int main(int argc, char** argv) {
    bool rtf = false;
    int timeoutMs = 5000;
    std::optional<std::string> text;
    // A pass of its own, before anything is checked, so that "poke --timeout x --help" prints the
    // help instead of complaining about the timeout.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (argument == "--version") {
            std::printf("folian-dde %s\n", FOLIAN_VERSION);
            return 0;
        }
    }
    if (argc < 2) {
        PrintUsage(stderr);
        return Usage;
    }
    // The command must come first: "--rtf poke" is refused as an unknown option.
    if (std::string_view(argv[1]) != "poke") {
        return UsageError(std::string(argv[1]).starts_with('-')
                              ? "unknown option \"" + std::string(argv[1]) + "\""
                              : "unknown command \"" + std::string(argv[1]) + "\"; the command is poke");
    }
    for (int i = 2; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--rtf") {
            rtf = true;
        } else if (argument == "--timeout") {
            // When no value follows, end stays null and the test below refuses it. That test also
            // catches "50x" through the character left at end, an empty value through its result
            // 0, and a number too large for long, which strtol turns into its largest value.
            char* end = nullptr;
            const long value = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : 0;
            if (!end || *end || value <= 0 || value > 600000) {
                return UsageError("--timeout takes a number of milliseconds from 1 to 600000");
            }
            timeoutMs = static_cast<int>(value);
        } else if (!text && (argument.empty() || argument[0] != '-' || argument.size() == 1)) {
            // An empty argument or a lone "-" is taken as TEXT too; anything longer that starts
            // with "-" is treated as an option.
            text = std::string(argument);
        } else if (!text) {
            return UsageError("unknown option \"" + std::string(argument) + "\"");
        } else {
            return UsageError("poke takes one TEXT; \"" + std::string(argument) + "\" is one too many");
        }
    }
    if (!text) {
        return UsageError("poke needs the TEXT of a reference");
    }
    // Started only after the arguments are accepted; from here on, starting the application counts
    // against the timeout as well.
    const Deadline deadline(timeoutMs);
    // Without a desktop, the clipboard is the per-user store that a Folianex without one uses too.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        // Qt picks its platform when its application object is made, so this has to come before
        // the next statement.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    platform::Application application("FOLIAN-DDE", argc, argv);

    platform::dde::Client client;
    const std::string socket = platform::dde::SocketPath();
    if (socket.empty()) {
        return Fail(NoServer,
                    "no Folianex can serve: the runtime folder is not a folder of this user's alone");
    }
    if (!client.Connect(socket, deadline.Left())) {
        const int error = client.ConnectError();
        // ENOENT means there is no socket file, ECONNREFUSED that one exists with nobody listening
        // behind it; for the user both mean that nothing is running.
        if (error == ENOENT || error == ECONNREFUSED) {
            return Fail(NoServer, "no Folianex is running for this user (nothing listens on " + socket + ")");
        }
        if (error == EAGAIN) {
            return Fail(NoServer, "Folianex took no connection " + Within(timeoutMs) + " (it is busy)");
        }
        return Fail(NoServer, "cannot connect to " + socket + ": " + std::strerror(error));
    }
    bool ended = false;
    const auto answers = client.Initiate("Folian", "Folianex", deadline.Left(), &ended);
    // An empty list has three causes, told apart in this order: the connection was lost, the time
    // ran out before the end of the answers was seen, or the answers ended without a match.
    if (answers.empty()) {
        if (!client.Connected()) {
            return Fail(NoServer, "Folianex closed the connection before it answered the initiate");
        }
        if (!ended) {
            return Fail(NoServer, "Folianex did not answer the initiate " + Within(timeoutMs));
        }
        return Fail(NoServer, "no window of Folianex answered the initiate for \"Folian\" / \"Folianex\"");
    }
    // If several windows answered, the first one is used for the rest of the conversation.
    const platform::WindowHandle server = answers.front().server;

    // Kept for later: the loop at the end recognises the citation by its being different from this
    // text.
    const std::string poked = Utf8ToWindows1252(*text);
    // The reference travels on the clipboard, since the poke below is sent with empty data. It
    // must therefore be in place before the poke.
    platform::clipboard::Put({{std::string(platform::clipboard::TextFormat), poked}});
    // On a desktop the server learns of the clipboard's new owner through the window system, not
    // through our socket: give that notice a head start, or a busy server reads its own last
    // citation instead of our text.
    client.WaitForLine([](const std::string&) { return false; }, std::min(300, deadline.Left() / 4));
    const auto status = client.Poke(server, "Reference", "", deadline.Left());
    if (!status) {
        if (!client.Connected()) {
            return Fail(NotAcknowledged, "Folianex closed the connection before it acknowledged the poke");
        }
        // The wait has used up the time, so Terminate is given none.
        client.Terminate(server, 0);
        return Fail(NotAcknowledged, "Folianex did not acknowledge the poke " + Within(timeoutMs) +
                                         " (is it waiting for an answer in a message box?)");
    }
    // A clear acknowledged bit means refusal, and the status as a whole then selects the reason.
    if (!(*status & platform::DdeAcknowledged)) {
        client.Terminate(server, deadline.Left());
        return Fail(NotAcknowledged, RefusalText(*status, poked));
    }
    // The poke was acknowledged, but no citation will follow a text without the marker. Without
    // this check the loop below would wait out the whole deadline and then report the reference as
    // stored.
    if (!HasInterchangeMarker(poked)) {
        client.Terminate(server, deadline.Left());
        return Fail(NoCitation,
                    "Folianex took the text but ignores it: a reference has \"$\" among its first "
                    "three characters");
    }

    // The server formats before its acknowledgement reaches us; a little grace for the desktop's
    // clipboard to catch up.
    std::optional<std::string> citation;
    // The clipboard is read before the deadline is tested, so a citation that is already there is
    // found even when no time is left.
    while (true) {
        auto current = platform::clipboard::Get(platform::clipboard::TextFormat);
        if (current && *current != poked) {
            // The plain text tells that the citation has come, even with --rtf. If the clipboard
            // then has no RTF, citation stays empty and the program ends with status 5. RTF is
            // printed as it stands; plain text is turned back into UTF-8.
            citation =
                rtf ? platform::clipboard::Get(platform::clipboard::RtfFormat) : Windows1252ToUtf8(*current);
            break;
        }
        if (deadline.Left() <= 0) {
            break;
        }
        // The predicate accepts no line, so this serves as a pause between two looks at the
        // clipboard, at most 50 ms and cut to the time left.
        client.WaitForLine([](const std::string&) { return false; }, std::min(50, deadline.Left()));
    }
    client.Terminate(server, deadline.Left());
    if (!citation) {
        return Fail(NoCitation, "the reference was stored, but no citation came back " + Within(timeoutMs) +
                                    " (is a style chosen in Folianex, or is it waiting in a message box?)");
    }
    // Written by its length, so a zero byte inside the citation would not end it early.
    std::fwrite(citation->data(), 1, citation->size(), stdout);
    std::fputc('\n', stdout);
    return Citation;
}
