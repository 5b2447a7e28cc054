#pragma once

#include "import/ImportPipeline.h"
#include "import/TaggedCollections.h"

#include <string>

// BRS Colleague records (command 303): all authors on one "AU" line, "TI" completes the reference,
// "SO", "MJ"/"MN" headings, "AB", "UI"; a raw line starting with two blanks continues the one before.
class BrsRules : public ImportRules, private TaggedCollections {
public:
    std::size_t RawLineLimit() const override { return 150; }
    void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) override;
    void End(ImportPipeline& pipeline) override;
    std::string NothingFound() const override {
        return "The file holds no BRS reference: no line of it begins with the TI tag of a title.";
    }

    // The author list of an "AU" line text: "AU SMITH-J-A. JONES-B." gives "SMITH JA, JONES B".
    static std::string AuthorList(std::string_view text);
    // The source split of an "SO" line text.
    static void SplitSource(std::string_view text, ReferenceRecord& reference);
};
