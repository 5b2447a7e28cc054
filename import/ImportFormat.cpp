#include "import/ImportFormat.h"

#include "import/BrsRules.h"
#include "import/ExchangeImportRules.h"
#include "import/FormattedRules.h"
#include "import/GenericRules.h"
#include "import/NlmRules.h"
#include "import/PsycLitRules.h"

std::unique_ptr<ImportRules> MakeImportRules(ImportFormat format, ImportSource* input) {
    switch (format) {
    case ImportFormat::Nlm:
        return std::make_unique<NlmRules>();
    case ImportFormat::PsycLit:
        return std::make_unique<PsycLitRules>();
    case ImportFormat::Brs:
        return std::make_unique<BrsRules>();
    case ImportFormat::Generic:
        return std::make_unique<GenericRules>();
    case ImportFormat::Formatted:
        return std::make_unique<FormattedRules>();
    case ImportFormat::Ris:
    case ImportFormat::Bibtex:
    case ImportFormat::CslJson:
        return std::make_unique<ExchangeImportRules>(format, input);
    }
    return nullptr;
}

ImportResult ImportFrom(ImportSource& input, ImportFormat format, ImportHost& host) {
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
        host.ShowMessage(refusal, FileNotFoundCaption);
        ImportResult result;
        result.outcome = ImportOutcome::InputNotFound;
        return result;
    }
    return ImportFrom(*input, format, host);
}
