#pragma once

#include "import/ImportFormat.h"
#include "import/ImportPipeline.h"

#include <cstdint>
#include <string>

// The import of RIS, BibTeX and CSL-JSON: entries span lines and their fields come in any order, so
// the rules read the input themselves, before the first line, and write its records in turn as the
// other formats write theirs (the target question, the 32767 limit), each as soon as it is read.
// RIS and BibTeX are read as a whole text, and when they are not UTF-8 they are taken as
// Windows-1252; CSL-JSON must be UTF-8 and is read as a stream, one item at a time.
class ExchangeImportRules final : public ImportRules {
public:
    // Inputs larger than maxInputSize are refused with a message, before a byte is read when their
    // size is known (tests make it small).
    ExchangeImportRules(ImportFormat format, ImportSource* input, std::uint64_t maxInputSize = MaxImportSize)
        : format(format), input(input), maxInputSize(maxInputSize) {}

    std::size_t RawLineLimit() const override { return 150; }
    bool Begin(ImportPipeline& pipeline) override;
    bool ReadsLines() const override { return false; }
    void Line(ImportPipeline&, std::string_view, std::string_view) override {}
    void End(ImportPipeline&) override {}
    std::string NothingFound() const override { return nothingFound; }

private:
    ImportFormat format;
    ImportSource* input;
    std::uint64_t maxInputSize;
    std::string nothingFound;
};

// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// "It is too large to import: more than 1 GB."
std::string TooLargeText(std::uint64_t limit);
