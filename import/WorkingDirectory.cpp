/*
 * Sets up a working directory on the first start and finds the folder its samples come from.
 * PrepareWorkingDirectory creates the directory, seeds the style file and, when neither sample
 * file is there, imports the PubMed text into a reference file and then copies the text beside it.
 * Both files are built under a scratch name and committed last, and failures leave as FileError.
 */
#include "import/WorkingDirectory.h"

#include "import/ImportFormat.h"
#include "import/ImportSource.h"
#include "import/UnattendedImportHost.h"
#include "store/FileError.h"
#include "store/ReplacementFile.h"
#include "styles/StarterStyles.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

#ifndef FOLIAN_SAMPLES_FROM_BIN
#define FOLIAN_SAMPLES_FROM_BIN "../share/folianex/samples"
#endif
#ifndef FOLIAN_SOURCE_SAMPLES
#define FOLIAN_SOURCE_SAMPLES ""
#endif

namespace {

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing,
// and its name is not taken over for a sample.
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Both sample files are written beside their place and renamed into it, so that an interrupted
// start never leaves half a sample file that later starts take for the user's own.
void CopyFile(const std::string& from, const std::string& to) {
    ReplacementFile copy(to, {.byName = true});
    std::error_code error;
    if (!std::filesystem::copy_file(from, copy.ScratchName(),
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        // copy_file can return false with the error left clear, so EEXIST stands in for the
        // missing code.
        throw FileError(FileOperation::Create, to, error ? error.value() : EEXIST);
    }
    copy.Commit();
}

// The import writes into the scratch file through a ReferenceFile of its own. That file is closed
// before the outcome is tested and before Commit renames it, so an import that did not complete
// throws and never takes the target's name.
void ImportSamples(const std::string& download, const std::string& target) {
    const std::unique_ptr<ImportFileSource> input = ImportFileSource::Open(download);
    if (!input)
        throw FileError(FileOperation::Open, download, errno);
    ReplacementFile samples(target, {.byName = true});
    ReferenceFile records;
    records.OpenOrCreate(samples.ScratchName());
    UnattendedImportHost host(records);
    const ImportResult result = ImportFrom(*input, ImportFormat::Nlm, host);
    records.Close();
    if (result.outcome != ImportOutcome::Completed) {
        throw FileError(FileOperation::Write, target, 0,
                        host.message.empty() ? "the import did not complete" : host.message);
    }
    samples.Commit();
}

} // namespace

std::string PrepareWorkingDirectory(const std::string& directory, const std::string& samplesFolder) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // A directory that already exists sets no error, so the error decides here and not
    // create_directories' return value.
    if (error)
        throw FileError(FileOperation::Create, directory, error.value());
    if (!std::filesystem::is_directory(directory, error))
        throw FileError(FileOperation::Create, directory, ENOTDIR);
    SeedStyleFile(directory);

    const std::string download = directory + "/" + SampleDownloadName;
    const std::string references = directory + "/" + SampleReferencesName;
    const std::string source = samplesFolder + "/pubmed-sample.txt";
    // One sample file is enough to stop here, so a user who deleted just one of them does not get
    // it back. The style file was seeded above, whatever this test gives.
    if (Exists(download) || Exists(references) || !Exists(source))
        return {};
    // The references first: a start that fails after them still opens them the next time.
    ImportSamples(source, references);
    CopyFile(source, download);
    return references;
}

std::string SamplesFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For a program at /usr/bin/folian the default gives /usr/bin/../share/folianex/samples,
        // normalized to /usr/share/folianex/samples without looking at the disk; the test below
        // does that.
        const std::filesystem::path installed =
            (program.parent_path() / FOLIAN_SAMPLES_FROM_BIN).lexically_normal();
        if (std::filesystem::is_directory(installed, error))
            return installed.string();
    }
    return FOLIAN_SOURCE_SAMPLES;
}
