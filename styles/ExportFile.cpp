/*
 * Converts each citation to the chosen encoding and writes it at the file's current end, so
 * paragraphs keep the order of the calls.
 */
#include "styles/ExportFile.h"

#include "store/FileNames.h"

#include <cerrno>
#include <span>

std::string ExportFile::WithDefaultExtension(std::string_view path) {
    // Without the leading "::" the name would find this one-argument member instead of the shared
    // function.
    return ::WithDefaultExtension(path, ".ref");
}

void ExportFile::Append(std::string_view plainText) {
    if (!IsOpen())
        throw FileError(FileOperation::Write, "", EBADF, "no export file is open");
    std::string paragraph = InTextEncoding(plainText, encoding);
    paragraph += "\r\n\r\n";
    file.WriteAt(file.Size(), std::as_bytes(std::span(paragraph.data(), paragraph.size())));
}
