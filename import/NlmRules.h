#pragma once

#include "import/ImportPipeline.h"
#include "import/PubMedReader.h"
#include "import/TaggedCollections.h"

#include <string>

// NLM tagged records (command 301): "AU  - " author lines gather the list, "TI" completes the
// reference and writes the one before it, "MH", "SO", "AB", "UI", indented continuation lines.
// A file whose first tag line is "PMID- " is a MEDLINE download of today and goes to PubMedReader.
class NlmRules : public ImportRules, private TaggedCollections {
public:
    std::size_t RawLineLimit() const override { return mode == Mode::PubMed ? 2500 : 150; }
    void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) override;
    void End(ImportPipeline& pipeline) override;
    std::string NothingFound() const override {
        return "The file holds no NLM or PubMed reference: no line of it begins with the TI tag of a title.";
    }

    // A MEDLINE download is read in pieces, each cut before a "PMID- " line.
    bool ReadsPieces() const override { return mode == Mode::PubMed; }
    bool StartsRecord(std::string_view raw) const override { return PubMedReader::StartsRecord(raw); }
    std::unique_ptr<PieceReader> FirstPiece() override;
    std::unique_ptr<PieceReader> NextPiece() const override;

    // The source split of an "SO" value, into the reference's Source, Journal, Year, Volume, Issue
    // and Pages.
    static void SplitSource(std::string_view value, ReferenceRecord& reference);
    // Adds the heading of an "MH" raw line to Keywords.
    static void AddHeading(std::string_view raw, ReferenceRecord& reference);

private:
    enum class Mode { Undecided, Nlm, PubMed };

    void NlmLine(ImportPipeline& pipeline, std::string_view raw, std::string_view text);

    Mode mode = Mode::Undecided;
    PubMedReader pubMed;
};
