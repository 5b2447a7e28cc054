#pragma once

#include "import/ImportPipeline.h"

// Files of formatted citations (command 305), one per line:
// "Authors. Title. Source. Year;Volume(Issue):Pages." Every line that holds the separators becomes a
// reference; a line that lacks one is skipped and counted. The target file is chosen before any line
// is read.
class FormattedRules : public ImportRules {
public:
    std::size_t RawLineLimit() const override { return 150; }
    bool Begin(ImportPipeline& pipeline) override;
    void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) override;
    void End(ImportPipeline&) override {}
    std::string NothingFound() const override {
        return "The file holds no formatted citation: no line of it reads \"Authors. Title. Source. "
               "Year;Volume(Issue):Pages.\"";
    }

    // Parses the raw line into Authors, Title, Source and Journal, Year, Volume, Issue and Pages;
    // false, with the reference unchanged, when a separator is missing.
    static bool Parse(std::string_view raw, ReferenceRecord& reference);
};
