#pragma once

#include "store/ReplacementFile.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The reference list that Export Project writes: one entry per formatted reference, each the
// number and ". " when numbering was chosen, the plain citation, then CR LF; no empty lines, no
// header. The list is written beside the file and takes its place at Close, so a failure or a
// kill part way leaves the previous file as it was. Failures throw FileError.
class ProjectExportFile {
public:
    // ".txt" is added when the file's own name (after the last "/") has no "." at all.
    static std::string WithDefaultExtension(std::string_view path);

    // Starts the new file under the name as given; an existing file is replaced at Close.
    void Create(const std::string& path) { file = std::make_unique<ReplacementFile>(path); }
    // Hands each entry to writer as it is made, for a list that goes to no file of ours
    // (standard output); writer throws for a failure.
    void WriteTo(std::function<void(std::string_view)> writer) { this->writer = std::move(writer); }
    bool IsOpen() const noexcept { return file != nullptr || writer != nullptr; }
    void Append(std::optional<int> number, std::string_view plainText);
    // Puts the whole list in the file's place.
    void Close();

private:
    std::unique_ptr<ReplacementFile> file;
    std::function<void(std::string_view)> writer;
};
