/*
 * Turns an import format into a finished run through one table that pairs each format with its
 * names, file filter and rules factory. A path or a block of bytes is first wrapped as an
 * ImportSource; both then meet in ImportFrom, which looks up the row, makes the rules and hands
 * them to a pipeline with the host. Nothing is kept between runs: rules and pipeline are made anew
 * for each.
 */
#include "import/ImportFormat.h"

#include "import/BrsRules.h"
#include "import/ExchangeImportRules.h"
#include "import/FormattedRules.h"
#include "import/GenericRules.h"
#include "import/NlmRules.h"
#include "import/PsycLitRules.h"

#include <stdexcept>

namespace {

// Ignores both arguments; they are there so that its address fits the row's makeRules pointer
// beside MakeExchange.
template <typename Rules> std::unique_ptr<ImportRules> Make(ImportFormat, ImportSource*) {
    return std::make_unique<Rules>();
}

// One class serves three rows, so the format must be passed on to tell RIS, BibTeX and CSL-JSON
// apart.
std::unique_ptr<ImportRules> MakeExchange(ImportFormat format, ImportSource* input) {
    return std::make_unique<ExchangeImportRules>(format, input);
}

// The exchange formats' own extensions; "*.bib" would name the reference files themselves, so
// BibTeX is offered every file. NLM files are offered beside today's PubMed downloads, which it
// saves as "pubmed-....txt" and citation managers fetch as ".nbib".
constexpr ImportFormatRow Rows[] = {
    {ImportFormat::Nlm, "nlm", "nlm (also today's PubMed files)", "*.lit *.txt *.nbib", Make<NlmRules>},
    {ImportFormat::Brs, "brs", "brs", "*.lit", Make<BrsRules>},
    {ImportFormat::PsycLit, "psyclit", "psyclit", "*.lit", Make<PsycLitRules>},
    {ImportFormat::Generic, "generic", "generic", "*.lit", Make<GenericRules>},
    {ImportFormat::Formatted, "formatted", "formatted", "*.lit", Make<FormattedRules>},
    {ImportFormat::Ris, "ris", "ris", "*.ris", MakeExchange},
    {ImportFormat::Bibtex, "bibtex", "bibtex", "*.*", MakeExchange},
    {ImportFormat::CslJson, "csljson", "csljson", "*.json", MakeExchange},
};

} // namespace

std::span<const ImportFormatRow> ImportFormats() {
    return Rows;
}

const ImportFormatRow& ImportFormatRowOf(ImportFormat format) {
    for (const ImportFormatRow& row : Rows) {
        if (row.format == format) {
            return row;
        }
    }
    // Reached when an enumerator has no row in Rows: a new ImportFormat needs one there, as the
    // compiler does not check it.
    throw std::logic_error("an import format without its row");
}

std::unique_ptr<ImportRules> MakeImportRules(ImportFormat format, ImportSource* input) {
    return ImportFormatRowOf(format).makeRules(format, input);
}

ImportResult ImportFrom(ImportSource& input, ImportFormat format, ImportHost& host) {
    // The rules get the same source as Run below, since the exchange formats read from it
    // themselves.
    const std::unique_ptr<ImportRules> rules = MakeImportRules(format, &input);
    ImportPipeline pipeline(host);
    return pipeline.Run(input, *rules);
}

ImportResult ImportText(std::string_view bytes, ImportFormat format, ImportHost& host) {
    ImportBytes input(bytes);
    return ImportFrom(input, format, host);
}

ImportResult ImportFile(const std::string& inputPath, ImportFormat format, ImportHost& host) {
    std::string refusal;
    const std::unique_ptr<ImportFileSource> input = ImportFileSource::Open(inputPath, &refusal);
    if (!input) {
        // No pipeline exists yet, so a refused input ends here before the host is asked for a
        // target file.
        host.ShowMessage(refusal, FileNotFoundCaption);
        ImportResult result;
        result.outcome = ImportOutcome::InputNotFound;
        return result;
    }
    return ImportFrom(*input, format, host);
}
