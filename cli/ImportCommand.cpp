#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "import/ImportSource.h"
#include "import/UnattendedImportHost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// All of standard input: the import reads its input twice, and a pipe can be read once.
std::string ReadStandardInput() {
    std::string bytes;
    char buffer[64 * 1024];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(stdin))
                Fail("standard input", std::strerror(errno));
            return bytes;
        }
    }
}

} // namespace

void RunImport(ImportFormat format, const std::string& inputPath, const std::string& targetPath) {
    // The records go into a file: standard output is no place for them.
    if (targetPath == StandardStream)
        throw CliError("the target must be a reference file; \"-\" (standard output) cannot hold one");
    // The input is opened before the target, and a file is read in blocks during the run.
    const bool fromStandardInput = inputPath == StandardStream;
    const std::string inputName = fromStandardInput ? "standard input" : inputPath;
    std::string standardInput;
    std::unique_ptr<ImportSource> input;
    if (fromStandardInput) {
        standardInput = ReadStandardInput();
        input = std::make_unique<ImportBytes>(standardInput);
    } else {
        input = ImportFileSource::Open(inputPath);
        if (!input)
            Fail(inputPath, FileNotFoundText);
    }

    ReferenceStore store;
    struct stat status {};
    const bool created = ::stat(targetPath.c_str(), &status) != 0;
    if (!created) {
        OpenReferenceFile(store.file, targetPath, FileAccess::ReadWrite);
    } else {
        // Not Create: another import that made the file a moment ago must keep what it wrote.
        store.file.OpenOrCreate(targetPath);
    }
    store.FileOpen = true;

    UnattendedImportHost host(store);
    const ImportResult result = ImportFrom(*input, format, host);
    if (result.outcome != ImportOutcome::Completed) {
        // A target this run made and left empty would only look like a library; one that another
        // writer has filled meanwhile stays.
        store.file.Close();
        if (created && ::stat(targetPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size == 0)
            ::unlink(targetPath.c_str());
        Fail(result.outcome == ImportOutcome::Unreadable ? inputName : targetPath,
             host.message.empty() ? "the import did not complete" : host.message);
    }
    WriteOutput(ImportStatusText(result) + "\n");
    // Records hold Windows-1252: a script is told once what became "?".
    if (result.replacedCharacters > 0)
        std::fprintf(stderr, "folian-cli: %llu %s no Windows-1252 form and became \"?\"\n",
                     static_cast<unsigned long long>(result.replacedCharacters),
                     result.replacedCharacters == 1 ? "character has" : "characters have");
}
