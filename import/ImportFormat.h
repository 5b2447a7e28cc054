#pragma once

#include "import/ImportPipeline.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class ImportFormat { Nlm, PsycLit, Brs, Generic, Formatted, Ris, Bibtex, CslJson };

// One row per import format: the name folian-cli takes it by (and how its help lists it), the
// filter of the window's file dialog, and how its rules are made. The window's menu command for
// it is a row of mainwin/ImportCommands.cpp's menu.
struct ImportFormatRow {
    ImportFormat format;
    std::string_view cliName;
    std::string_view cliHelp;
    const char* fileFilter;
    std::unique_ptr<ImportRules> (*makeRules)(ImportFormat format, ImportSource* input);
};

// In the order folian-cli's help lists them.
std::span<const ImportFormatRow> ImportFormats();
const ImportFormatRow& ImportFormatRowOf(ImportFormat format);

// The rules of a format. The exchange formats (RIS, BibTeX, CSL-JSON) read their whole input at once
// from the source given; without one they read nothing.
std::unique_ptr<ImportRules> MakeImportRules(ImportFormat format, ImportSource* input = nullptr);

// The whole run of an import command once the user has picked the input file: opens it (when it
// cannot, the host shows "File Not Found", or what the path names instead of a file, or the system's
// reason), reads it by the format's rules, writes the references through the host and shows the
// first record at the end.
ImportResult ImportFile(const std::string& inputPath, ImportFormat format, ImportHost& host);

// The same run over an input that is open already.
ImportResult ImportFrom(ImportSource& input, ImportFormat format, ImportHost& host);

// The same run over bytes already in memory.
ImportResult ImportText(std::string_view bytes, ImportFormat format, ImportHost& host);
