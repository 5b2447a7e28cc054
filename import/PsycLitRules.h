#pragma once

#include "import/ImportPipeline.h"

#include <string>

// PsycLit records (command 302): three-character tags "AU:", "TI:", "JN:", "AB:" with values from
// column 5; "JN:" completes the reference, the next "AU:" or "TI:" writes it.
class PsycLitRules : public ImportRules {
public:
    std::size_t RawLineLimit() const override { return 2500; }
    void Line(ImportPipeline& pipeline, std::string_view raw, std::string_view text) override;
    void End(ImportPipeline& pipeline) override;
    std::string NothingFound() const override {
        return "The file holds no PsycLit reference: no line of it begins with the JN: tag of a journal.";
    }

    // "Smith,-John-A.; Doe,-Jane" gives "Smith JA, Doe J".
    static std::string AuthorList(std::string_view value);
    // The split of a "JN:" value; journalName carries over from the run's previous "JN:" line when
    // the value has no ";".
    static void SplitJournal(std::string_view value, std::string& journalName, ReferenceRecord& reference);

private:
    void WriteWaiting(ImportPipeline& pipeline);
    void EndTitle(ImportPipeline& pipeline);

    bool titleCollecting = false;
    std::string titleText;
    bool abstractCollecting = false;
    bool abstractFull = false;
    std::string journalName;
    std::string continued;
};
