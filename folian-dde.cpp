// folian-dde: hands a running Folianex one reference in the interchange text and prints the
// citation it makes of it, or asks it for an item (the reference shown, a search's hits, references
// formatted, the styles) and prints the answer. The whole conversation: initiate "Folian"/"Folianex",
// poke with the text as the poke's data (or request the item), take the data Folianex answers with,
// terminate. All of it within --timeout. The shared clipboard is neither written nor read: another
// client poking at the same time would find our citation there, and we its.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/InterchangeText.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dde.h"
#include "session/DdeProtocol.h"
#include "store/ReferenceFile.h"
#include "store/Windows1252.h"

namespace {

// The exit statuses, which PrintUsage also lists in words, so the two must change together.
// Citation is returned for a printed answer to a request as well.
enum Exit : int {
    Citation = 0,
    Usage = 2,
    NoServer = 3,
    NotAcknowledged = 4,
    NoCitation = 5,
};

// Hands the code back so that main can report and leave in one return statement. The message goes
// to stderr, which keeps stdout for the citation or answer alone.
int Fail(int code, const std::string& text) {
    std::fprintf(stderr, "folian-dde: %s\n", text.c_str());
    return code;
}

// The stream is a parameter because the text goes to stdout when asked for with --help, but to
// stderr when the program is started without arguments.
void PrintUsage(FILE* to) {
    std::fprintf(to, "Usage: folian-dde poke [--rtf] [--timeout MILLISECONDS] TEXT\n"
                     "       folian-dde request [--timeout MILLISECONDS] ITEM [TERMS]\n"
                     "       folian-dde --help | --version\n"
                     "  Hands the running Folianex one reference, which it stores as a new record,\n"
                     "  and prints the citation Folianex makes of it in the style chosen there.\n"
                     "  TEXT is one reference in the interchange text, for example\n"
                     "  '$a.Smith J, Doe K/t.Title of the paper/j.J Physiol/y.1990/v.45/i.3/p.123-9/'\n"
                     "  (at most 600 characters are read)\n"
                     "  --rtf prints the citation's RTF document instead of its plain text\n"
                     "  --timeout bounds the whole conversation (default 5000)\n"
                     "  request prints Folianex's answer to a request, JSON in UTF-8: ITEM is\n"
                     "  Record (the reference shown; TERMS a number or key: that record of the open\n"
                     "  file), Find (TERMS {\"query\": ...}), Format (TERMS the request of\n"
                     "  folian-cli format; - reads it from standard input) or Styles\n"
                     "exit status: 0 citation or answer printed, 2 usage, 3 no instance serves,\n"
                     "             4 poke or request not answered or refused (the message says why),\n"
                     "             5 the reference was stored but no citation came back, or the\n"
                     "               text was not a reference\n");
}

// A command line that cannot be run: what is wrong with it, in one line.
int UsageError(const std::string& text) {
    return Fail(Usage, text + " (see folian-dde --help)");
}

// The time left of the whole conversation.
class Deadline {
public:
    // The end is fixed once, on the steady clock, so that setting the system time does not move
    // it. Each step is then given what the earlier ones left: with 5000 ms and a connection that
    // took 1200, the initiate gets at most 3800.
    explicit Deadline(int timeoutMs)
        : end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    int Left() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Once the end has passed the difference is negative, and 0 is given instead. The cast to
        // int loses nothing, as main accepts no timeout above 600000.
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }

private:
    std::chrono::steady_clock::time_point end;
};

// Callers pass the whole timeout, not the part that was left for the step that failed, so the
// message shows the number the user knows.
std::string Within(int timeoutMs) {
    return "within " + std::to_string(timeoutMs) + " ms";
}

// The data Folianex answered with in the format, if it sent that.
std::optional<std::string> Answered(const std::vector<platform::DdeData>& answered, std::string_view format) {
    // The first entry in the format wins. An entry with empty bytes still counts as an answer and
    // is not the same as nullopt.
    for (const platform::DdeData& data : answered) {
        if (data.format == format) {
            return data.bytes;
        }
    }
    return std::nullopt;
}

// Why a poke was refused, from its acknowledgement's status.
std::string RefusalText(std::uint16_t status, const std::string& poked) {
    // Main calls this only for a status without the acknowledged bit. A status that has no case of
    // its own is still reported, as its number.
    switch (status) {
    case PokeStatus::NoField: {
        std::string text =
            "the text sets no field, so nothing was stored: a field is a letter (a t j y v i p), "
            "\".\", its value and \"/\"";
        // This needs the full text, not the shortened copy that was sent: only its own size shows
        // that something was cut off, perhaps the very part that held the fields.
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
        return "Folianex could not write the reference: nothing was stored";
    case PokeStatus::Ending:
        return "Folianex is showing a fatal error and ends once it is closed: it takes no reference";
    default: {
        // Four hex digits and the terminating zero: a 16-bit status never needs more.
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(status));
        return std::string("the poke was refused (status ") + hex + ")";
    }
    }
}

// The terms of a request: "-" reads them from standard input.
std::optional<std::string> ReadTerms(const std::string& given) {
    if (given != "-") {
        return given;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    // A count of 0 means the end of the input or a read error alike, so ferror decides afterwards.
    // Appending by count also keeps zero bytes in the terms.
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        bytes.append(buffer, got);
    }
    if (std::ferror(stdin)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    bool rtf = false;
    int timeoutMs = 5000;
    std::vector<std::string> operands;
    // A pass of its own over all arguments, so that help and version win wherever they stand, even
    // after an unknown command or in the place of the TEXT.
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
    const std::string command = argv[1];
    if (command != "poke" && command != "request") {
        return UsageError(command.starts_with('-')
                              ? "unknown option \"" + command + "\""
                              : "unknown command \"" + command + "\"; the commands are poke and request");
    }
    // poke takes its TEXT only; request takes an ITEM and, if wanted, its TERMS.
    const std::size_t most = command == "poke" ? 1 : 2;
    for (int i = 2; i < argc; ++i) {
        std::string_view argument = argv[i];
        // With request this option does not match here and ends in one of the usage errors below.
        if (argument == "--rtf" && command == "poke") {
            rtf = true;
        } else if (argument == "--timeout") {
            char* end = nullptr;
            // The increment steps over the value, so that it is not taken for an operand. With no
            // value, end stays null and the check below refuses it, as it does "50x", where end
            // stops at the x, and an empty value, which reads as 0. A number too large for a long
            // comes back as the largest one and is over the limit.
            const long value = i + 1 < argc ? std::strtol(argv[++i], &end, 10) : 0;
            if (!end || *end || value <= 0 || value > 600000) {
                return UsageError("--timeout takes a number of milliseconds from 1 to 600000");
            }
            timeoutMs = static_cast<int>(value);
        } else if (operands.size() < most &&
                   (argument.empty() || argument[0] != '-' || argument.size() == 1)) {
            // An empty argument and a lone "-" are operands too. The dash is how TERMS names
            // standard input; an empty TEXT gets through here and is refused only once the
            // conversation is open.
            operands.emplace_back(argument);
        } else if (operands.size() < most) {
            return UsageError("unknown option \"" + std::string(argument) + "\"");
        } else {
            return UsageError(command + " takes " +
                              (command == "poke" ? "one TEXT" : "an ITEM and its TERMS") + "; \"" +
                              std::string(argument) + "\" is one too many");
        }
    }
    if (operands.empty()) {
        return UsageError(command == "poke" ? "poke needs the TEXT of a reference"
                                            : "request needs an ITEM: Record, Find, Format or Styles");
    }
    std::string terms;
    if (command == "request" && operands.size() == 2) {
        // Read before the deadline is set, so that a slow pipe does not use up the time meant for
        // the conversation.
        const std::optional<std::string> read = ReadTerms(operands[1]);
        if (!read) {
            return Fail(Usage,
                        std::string("cannot read the terms from standard input: ") + std::strerror(errno));
        }
        terms = *read;
    }
    // The time starts to run here, so starting the application below counts against it as well as
    // the conversation.
    const Deadline deadline(timeoutMs);
    // Nothing here needs a window or the clipboard: the socket is all, with a desktop or without.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        // This has to come before the Application is built, because Qt chooses its platform when
        // its application object starts. A value already in the environment is left alone.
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
        // ENOENT says there is no socket at that path, ECONNREFUSED that one is there but nobody
        // listens on it. For the user both mean that no instance is running.
        if (error == ENOENT || error == ECONNREFUSED) {
            return Fail(NoServer, "no Folianex is running for this user (nothing listens on " + socket + ")");
        }
        // EAGAIN is reported as a server too busy to take the connection in time, not as one that
        // is absent.
        if (error == EAGAIN) {
            return Fail(NoServer, "Folianex took no connection " + Within(timeoutMs) + " (it is busy)");
        }
        return Fail(NoServer, "cannot connect to " + socket + ": " + std::strerror(error));
    }
    bool ended = false;
    // An empty result has three causes, told apart below: the connection was lost, the time ran
    // out with ended still false, or the round ended without any window answering.
    const auto answers = client.Initiate("Folian", "Folianex", deadline.Left(), &ended);
    if (answers.empty()) {
        if (!client.Connected()) {
            return Fail(NoServer, "Folianex closed the connection before it answered the initiate");
        }
        if (!ended) {
            return Fail(NoServer, "Folianex did not answer the initiate " + Within(timeoutMs));
        }
        return Fail(NoServer, "no window of Folianex answered the initiate for \"Folian\" / \"Folianex\"");
    }
    // If several windows answered, the whole conversation is held with the first.
    const platform::WindowHandle server = answers.front().server;

    if (command == "request") {
        // Two kinds of failure follow: no answer at all, and an answer without data, which is a
        // refusal with a status and perhaps a reason.
        const auto answer = client.Request(server, operands[0], RequestItem::Json, terms, deadline.Left());
        if (!answer) {
            if (!client.Connected()) {
                return Fail(NotAcknowledged, "Folianex closed the connection before it answered the request");
            }
            // With the connection still up, the missing answer is put down to the time running
            // out, so the terminate is given none.
            client.Terminate(server, 0);
            return Fail(NotAcknowledged, "Folianex did not answer the request " + Within(timeoutMs));
        }
        client.Terminate(server, deadline.Left());
        // The reason is optional: the status is printed in any case, and the server's own words
        // follow it when it sent some.
        if (!answer->data) {
            const std::optional<std::string> reason = Answered(answer->said, PokeData::Reason);
            char hex[5];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(answer->status));
            return Fail(NotAcknowledged, "Folianex refused the request (status " + std::string(hex) + ")" +
                                             (reason ? ": " + *reason : std::string()));
        }
        // Written by size and without conversion, so the answer reaches stdout byte for byte, with
        // one line end added.
        std::fwrite(answer->data->data(), 1, answer->data->size(), stdout);
        std::fputc('\n', stdout);
        return Citation;
    }

    // Converted before it is measured or cut: in Windows-1252 each character is one byte, so the
    // limit counts characters and the cut cannot fall inside a UTF-8 sequence.
    const std::string poked = Utf8ToWindows1252(operands[0]);
    if (poked.empty()) {
        // Data that is empty is no data, which would have Folianex read the shared clipboard.
        client.Terminate(server, deadline.Left());
        return Fail(NoCitation, "the text is empty, so it is no reference: a reference has \"$\" among its "
                                "first three characters");
    }
    // Folianex reads no more than this; the rest would only lengthen the line.
    std::vector<platform::DdeData> answered;
    // The returned status and the data collected in answered are separate results: the status says
    // whether the poke was accepted, the data holds the citation or a reason.
    const auto status =
        client.Poke(server, "Reference", poked.substr(0, InterchangeTextLimit), deadline.Left(), &answered);
    // No status at all differs from a refusal: nothing is known about whether the reference was
    // stored, so the message claims neither.
    if (!status) {
        if (!client.Connected()) {
            return Fail(NotAcknowledged, "Folianex closed the connection before it acknowledged the poke");
        }
        client.Terminate(server, 0);
        return Fail(NotAcknowledged, "Folianex did not acknowledge the poke " + Within(timeoutMs) +
                                         " (is it waiting for an answer in a message box?)");
    }
    const std::optional<std::string> reason = Answered(answered, PokeData::Reason);
    // Ended before the status is judged, so that every return below leaves a closed conversation
    // behind. The answers are already held here and are not affected.
    client.Terminate(server, deadline.Left());
    // Only this bit decides between accepted and refused. A write that failed with a reason gets
    // its own message, since RefusalText is not given the reason.
    if (!(*status & platform::DdeAcknowledged)) {
        if (*status == PokeStatus::NotStored && reason) {
            return Fail(NotAcknowledged, "Folianex could not write the reference, so nothing was stored (" +
                                             *reason + "); Folianex keeps it on screen as a new item");
        }
        return Fail(NotAcknowledged, RefusalText(*status, poked));
    }
    // An acknowledgement alone does not prove that a reference was stored, as text without the
    // marker is acknowledged too. The test comes after the refusals, so that a refused poke is
    // reported with its own cause.
    if (!HasInterchangeMarker(poked)) {
        return Fail(NoCitation,
                    "Folianex took the text but ignores it: a reference has \"$\" among its first "
                    "three characters");
    }
    // Both formats are looked up in the same answer: --rtf changes only which one is printed, not
    // what is sent.
    const std::optional<std::string> citation =
        Answered(answered, rtf ? platform::clipboard::RtfFormat : platform::clipboard::TextFormat);
    // This failure comes after the record was stored, and the message says so, because running the
    // command again would add a second record.
    if (!citation) {
        return Fail(NoCitation, "the reference was stored, but Folianex made no citation of it" +
                                    (reason ? ": " + *reason : std::string()));
    }
    // The plain citation is in Windows-1252 and is turned into UTF-8 for printing; the RTF
    // document goes out with its bytes unchanged.
    const std::string printed = rtf ? *citation : Windows1252ToUtf8(*citation);
    std::fwrite(printed.data(), 1, printed.size(), stdout);
    std::fputc('\n', stdout);
    return Citation;
}
