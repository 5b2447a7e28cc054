/*
 * Builds each entry as one string and passes it to the replacement file or to the writer,
 * whichever was set up before the first Append.
 */
#include "projects/ProjectExportFile.h"

#include "store/FileNames.h"

#include <cerrno>

std::string ProjectExportFile::WithDefaultExtension(std::string_view path) {
    return ::WithDefaultExtension(path, ".txt");
}

void ProjectExportFile::Append(std::optional<int> number, std::string_view plainText) {
    if (!IsOpen()) {
        throw FileError(FileOperation::Write, "", EBADF, "no project export file is open");
    }
    std::string entry = number ? std::to_string(*number) + ". " : std::string();
    entry += plainText;
    entry += "\r\n";
    // The file comes first if both are set.
    if (file) {
        file->Write(entry);
    } else {
        writer(entry);
    }
}

void ProjectExportFile::Close() {
    writer = nullptr;
    if (file) {
        // Moved out before Commit, so that the export counts as closed even when Commit throws.
        std::unique_ptr<ReplacementFile> closing = std::move(file);
        closing->Commit();
    }
}
