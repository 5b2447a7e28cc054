#include "styles/ExportFile.h"

#include <cerrno>
#include <span>

std::string ExportFile::WithDefaultExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string result(path);
    if (name.find('.') == std::string_view::npos)
        result += ".ref";
    return result;
}

void ExportFile::Append(std::string_view plainText) {
    if (!IsOpen())
        throw FileError(FileOperation::Write, "", EBADF, "no export file is open");
    std::string paragraph(plainText);
    paragraph += "\r\n\r\n";
    file.WriteAt(file.Size(), std::as_bytes(std::span(paragraph.data(), paragraph.size())));
}
