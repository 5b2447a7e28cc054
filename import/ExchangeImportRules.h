#pragma once

#include "import/ImportFormat.h"
#include "import/ImportPipeline.h"

#include <cstdint>

// The import of RIS, BibTeX and CSL-JSON: entries span lines and their fields come in any order, so
// the whole input is read at once, before the first line, and its records are written in turn as
// the other formats write theirs (the target question, the 32767 limit). RIS and BibTeX that are not
// UTF-8 are taken as Windows-1252; CSL-JSON must be UTF-8.
class ExchangeImportRules final : public ImportRules {
public:
    ExchangeImportRules(ImportFormat format, ImportSource* input) : format(format), input(input) {}

    std::size_t RawLineLimit() const override { return 150; }
    bool Begin(ImportPipeline& pipeline) override;
    void Line(ImportPipeline&, std::string_view, std::string_view) override {}
    void End(ImportPipeline&) override {}

    // Inputs beyond this are refused with a message: no library of 32767 records comes near it.
    static constexpr std::uint64_t MaxInputSize = std::uint64_t{1} << 30;

private:
    ImportFormat format;
    ImportSource* input;
};

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
