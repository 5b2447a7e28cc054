#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "import/ImportSource.h"
#include "import/StoreImportHost.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// The import's user is the command line: the target is open before the run starts, so no dialog is
// ever due; messages go to standard error.
class CliImportHost : public StoreImportHost {
public:
    using StoreImportHost::StoreImportHost;

    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view text, std::string_view) override { message = text; }

    std::string message;

protected:
    std::optional<std::string> AskTargetFile() override { return std::nullopt; }
    void TargetCreated(const std::string&) override {}
    void ShowRecord() override {}
};

} // namespace

void RunImport(ImportFormat format, const std::string& inputPath, const std::string& targetPath) {
    // The input is opened before the target, and read in blocks during the run.
    const std::unique_ptr<ImportFileSource> input = ImportFileSource::Open(inputPath);
    if (!input)
        Fail(inputPath, FileNotFoundText);

    ReferenceStore store;
    struct stat status {};
    if (::stat(targetPath.c_str(), &status) == 0) {
        OpenReferenceFile(store.file, targetPath, FileAccess::ReadWrite);
    } else {
        // Not Create: another import that made the file a moment ago must keep what it wrote.
        store.file.OpenOrCreate(targetPath);
    }
    store.FileOpen = true;

    CliImportHost host(store);
    const ImportResult result = ImportFrom(*input, format, host);
    if (result.outcome != ImportOutcome::Completed)
        Fail(result.outcome == ImportOutcome::Unreadable ? inputPath : targetPath,
             host.message.empty() ? "the import did not complete" : host.message);
    WriteOutput(ImportStatusText(result) + "\n");
    // Records hold Windows-1252: a script is told once what became "?".
    if (result.replacedCharacters > 0)
        std::fprintf(stderr, "folian-cli: %llu %s no Windows-1252 form and became \"?\"\n",
                     static_cast<unsigned long long>(result.replacedCharacters),
                     result.replacedCharacters == 1 ? "character has" : "characters have");
}
