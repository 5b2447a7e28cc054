// One importer over a whole input file, with the references kept in memory. FOLIAN_IMPORT_FORMAT
// names the format.

#include "FuzzSupport.h"

#include "import/ImportFormat.h"
#include "store/ReferenceFile.h"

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
        ++count;
    }
    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view, std::string_view) override {}
    void ShowFirstRecord() override { FUZZ_CHECK(count > 0); }

    bool open = false;
    std::int32_t count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryHost host;
    // The first byte decides whether a file is open when the import starts.
    host.open = size > 0 && (data[0] & 1);
    const ImportResult result = ImportText(Bytes(data, size), ImportFormat::FOLIAN_IMPORT_FORMAT, host);
    FUZZ_CHECK(result.written == host.count);
    FUZZ_CHECK(result.lost >= 0 && result.skippedLines >= 0);
    return 0;
}
