// One importer over a whole input file, with the references kept in memory. FOLIAN_IMPORT_FORMAT
// names the format (the RIS, BibTeX and CSL-JSON readers among them). The same input is read a second time in
// tiny blocks and pieces, so that lines, UTF-8 sequences and records run across their edges: both readings
// must give the same references.

#include "FuzzSupport.h"

#include "import/ImportFormat.h"
#include "import/ImportPipeline.h"
#include "import/ImportSource.h"
#include "store/ReferenceFile.h"

#include <algorithm>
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

ImportResult Read(std::string_view bytes, MemoryHost& host, ImportReading reading) {
    ImportBytes input(bytes);
    const std::unique_ptr<ImportRules> rules = MakeImportRules(ImportFormat::FOLIAN_IMPORT_FORMAT, &input);
    ImportPipeline pipeline(host, reading);
    return pipeline.Run(input, *rules);
}

// The program's reading of an input shorter than its 1 MiB block: one block, with no read ahead and
// no pieces. A block just large enough takes the same path without mapping and unmapping megabytes
// for every input.
ImportReading AsTheProgramReads(std::size_t size) {
    ImportReading reading;
    reading.blockSize = std::min(reading.blockSize, size + 1);
    return reading;
}

// Blocks and pieces of a few bytes, all read in turn on this thread: handing each of them to another
// thread would cost far more than reading it.
constexpr ImportReading InSmallParts{.blockSize = 7, .pieceSize = 61, .pieceBlockSize = 5, .threads = false};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte decides whether a file is open when the import starts.
    const bool openAtStart = size > 0 && (data[0] & 1);
    MemoryHost host;
    host.open = openAtStart;
    const ImportResult result = Read(Bytes(data, size), host, AsTheProgramReads(size));
    FUZZ_CHECK(result.written == host.count);
    FUZZ_CHECK(result.lost >= 0 && result.skippedLines >= 0);

    MemoryHost again;
    again.open = openAtStart;
    const ImportResult second = Read(Bytes(data, size), again, InSmallParts);
    FUZZ_CHECK(second.outcome == result.outcome && second.written == result.written &&
               second.lost == result.lost && second.skippedLines == result.skippedLines);
    FUZZ_CHECK(again.references.size() == host.references.size());
    for (std::size_t i = 0; i < host.references.size(); ++i)
        FUZZ_CHECK(std::memcmp(&again.references[i], &host.references[i], sizeof(ReferenceRecord)) == 0);
    return 0;
}
