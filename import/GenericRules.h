#pragma once

#include "import/ImportPipeline.h"

// The generic tagged layout (command 304): one field per line behind a three-character tag
// ("AU-", "TI-", "AB-", "PA-", "JO-", "VO-", "YR-"), and a line starting with "." after each reference,
// which writes it at once.
class GenericRules : public ImportRules {
public:
    std::size_t RawLineLimit() const override { return 2500; }
    void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) override;
    void End(ImportPipeline& pipeline) override;
    std::string NothingFound() const override {
        return "The file holds no reference in the generic layout: no line of it begins with a tag such as "
               "AU- or TI-.";
    }

private:
    bool referenceBegun = false;
};
