#pragma once

#include "store/BinaryFile.h"
#include "store/Windows1252.h"

#include <string>
#include <string_view>

// The export file of commands 805 and 806: plain citations, each followed by CR LF and an empty line
// (CR LF), in Windows-1252 as the records hold them or in UTF-8. Every append goes straight to the system,
// so whatever was exported survives however the program ends. Failures throw FileError.
class ExportFile {
public:
    // ".ref" is added when the file's own name (after the last "/") has no "." at all.
    static std::string WithDefaultExtension(std::string_view path);

    // Creates the file, or empties an existing one, under the name as given; every paragraph is
    // written in the encoding chosen here.
    void Create(const std::string& path, TextEncoding encoding = TextEncoding::Windows1252) {
        file.Create(path);
        this->encoding = encoding;
    }
    bool IsOpen() const noexcept { return file.IsOpen(); }
    const std::string& Path() const noexcept { return file.Path(); }
    // Appends one paragraph: the text, CR LF, CR LF.
    void Append(std::string_view plainText);
    void Close() { file.Close(); }

private:
    BinaryFile file;
    TextEncoding encoding = TextEncoding::Windows1252;
};
