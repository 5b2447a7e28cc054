#pragma once

#include "store/BinaryFile.h"

#include <optional>
#include <string>
#include <string_view>

// The reference list that Export Project writes: one entry per formatted reference, each the
// number and ". " when numbering was chosen, the plain citation, then CR LF; no empty lines, no
// header. Every entry goes straight to the system. Failures throw FileError.
class ProjectExportFile {
public:
    // ".txt" is added when the file's own name (after the last "/") has no "." at all.
    static std::string WithDefaultExtension(std::string_view path);

    // Creates the file, or empties an existing one, under the name as given.
    void Create(const std::string& path) { file.Create(path); }
    bool IsOpen() const noexcept { return file.IsOpen(); }
    void Append(std::optional<int> number, std::string_view plainText);
    void Close() { file.Close(); }

private:
    BinaryFile file;
};
