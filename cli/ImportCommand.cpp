#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "import/ExchangeImportRules.h"
#include "import/ImportSource.h"
#include "session/Session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stream (standard input, a pipe) taken whole into memory: the import reads its input more than
// once, and a pipe can be read once. Refused once it passes the limit, before more is read.
std::unique_ptr<ImportSource> ReadStream(int descriptor, const std::string& name) {
    std::unique_ptr<ImportSource> stream =
        ImportStreamSource::ReadDescriptor(descriptor, name, MaxImportSize);
    if (!stream)
        Fail(name, TooLargeText(MaxImportSize));
    return stream;
}

// Nobody to ask: the target is open before the run starts, and the run's message is kept for the
// line on standard error.
class UnattendedImport final : public ImportUser {
public:
    void ShowMessage(std::string_view text, std::string_view) override { message = text; }

    std::string message;
};

} // namespace

void RunImport(ImportFormat format, const std::string& inputPath, const std::string& targetPath) {
    // The records go into a file: standard output is no place for them.
    if (targetPath == StandardStream)
        throw CliError("the target must be a reference file; \"-\" (standard output) cannot hold one");
    // The input is opened before the target, and a file is read in blocks during the run.
    const bool fromStandardInput = inputPath == StandardStream;
    const std::string inputName = fromStandardInput ? "standard input" : inputPath;
    std::unique_ptr<ImportSource> input;
    struct stat inputStatus {};
    if (fromStandardInput) {
        input = ReadStream(STDIN_FILENO, inputName);
    } else if (::stat(inputPath.c_str(), &inputStatus) == 0 && S_ISFIFO(inputStatus.st_mode)) {
        // A named pipe, or the shell's <(command), is read as standard input is; opening it waits for
        // a writer, as every reader of a pipe does.
        const int descriptor = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            Fail(inputPath, std::strerror(errno));
        try {
            input = ReadStream(descriptor, inputPath);
        } catch (...) {
            ::close(descriptor);
            throw;
        }
        ::close(descriptor);
    } else {
        std::string refusal;
        input = ImportFileSource::Open(inputPath, &refusal);
        if (!input)
            Fail(inputPath, refusal);
    }

    Session session;
    struct stat status {};
    const bool created = ::stat(targetPath.c_str(), &status) != 0;
    {
        ReferenceFile target;
        if (!created) {
            OpenReferenceFile(target, targetPath, FileAccess::ReadWrite);
        } else {
            // Not Create: another import that made the file a moment ago must keep what it wrote.
            target.OpenOrCreate(targetPath);
        }
        session.OpenFile(std::move(target));
    }

    UnattendedImport user;
    const ImportResult result = session.Import(*input, format, user);
    if (result.outcome != ImportOutcome::Completed) {
        // A target this run made and left empty would only look like a library; one that another
        // writer has filled meanwhile stays.
        session.CloseFile();
        if (created && ::stat(targetPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size == 0)
            ::unlink(targetPath.c_str());
        Fail(result.outcome == ImportOutcome::Unreadable ? inputName : targetPath,
             user.message.empty() ? "the import did not complete" : user.message);
    }
    WriteOutput(ImportStatusText(result) + "\n");
    // Records hold Windows-1252: a script is told once what became "?".
    if (result.replacedCharacters > 0)
        std::fprintf(stderr, "folian-cli: %llu %s no Windows-1252 form and became \"?\"\n",
                     static_cast<unsigned long long>(result.replacedCharacters),
                     result.replacedCharacters == 1 ? "character has" : "characters have");
}
