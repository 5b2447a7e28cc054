// One importer over a whole input file, with the references kept in memory. FOLIAN_IMPORT_FORMAT
// names the format. The same input is read a second time in tiny blocks and pieces, so that lines,
// UTF-8 sequences and records run across their edges: both readings must give the same references.

#include "FuzzSupport.h"

#include "import/ImportFormat.h"
#include "import/ImportPipeline.h"
#include "import/ImportSource.h"
#include "store/ReferenceFile.h"

#include <cstring>
#include <vector>

namespace {

class MemoryHost : public ImportHost {
public:
    bool FileOpen() const override { return open; }
    std::int32_t RecordCount() const override { return count; }
    bool OpenTarget() override {
        open = true;
        return true;
    }
    void WriteReference(const ReferenceRecord& reference) override {
        FUZZ_CHECK(open);
        FUZZ_CHECK(count < MaxRecords);
        TouchFields(reference);
        references.push_back(reference);
        ++count;
    }
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    void ShowFirstRecord() override { FUZZ_CHECK(count > 0); }

    bool open = false;
    std::int32_t count = 0;
    std::vector<ReferenceRecord> references;
};

ImportResult ReadInSmallParts(std::string_view bytes, MemoryHost& host) {
    ImportBytes input(bytes);
    const std::unique_ptr<ImportRules> rules = MakeImportRules(ImportFormat::FOLIAN_IMPORT_FORMAT);
    ImportPipeline pipeline(host, ImportReading{7, 61, 5});
    return pipeline.Run(input, *rules);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte decides whether a file is open when the import starts.
    const bool openAtStart = size > 0 && (data[0] & 1);
    MemoryHost host;
    host.open = openAtStart;
    const ImportResult result = ImportText(Bytes(data, size), ImportFormat::FOLIAN_IMPORT_FORMAT, host);
    FUZZ_CHECK(result.written == host.count);
    FUZZ_CHECK(result.lost >= 0 && result.skippedLines >= 0);

    MemoryHost again;
    again.open = openAtStart;
    const ImportResult second = ReadInSmallParts(Bytes(data, size), again);
    FUZZ_CHECK(second.outcome == result.outcome && second.written == result.written &&
               second.lost == result.lost && second.skippedLines == result.skippedLines);
    FUZZ_CHECK(again.references.size() == host.references.size());
    for (std::size_t i = 0; i < host.references.size(); ++i)
        FUZZ_CHECK(std::memcmp(&again.references[i], &host.references[i], sizeof(ReferenceRecord)) == 0);
    return 0;
}
