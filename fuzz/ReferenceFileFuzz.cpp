// A reference file of any bytes and length, read through ReferenceFile; then one record appended,
// which must leave every whole record before it as it was.

#include "FuzzSupport.h"

#include "store/ReferenceFile.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteScratchFile(Bytes(data, size));
    ReferenceFile file;
    FUZZ_CHECK(file.OpenExisting(ScratchFile()));
    const std::int32_t count = file.Count();
    FUZZ_CHECK(count == static_cast<std::int32_t>(size / ReferenceRecordSize));
    std::vector<ReferenceRecord> before;
    for (std::int32_t i = 0; i < count; ++i) {
        before.push_back(file.ReadRecord(i));
        TouchFields(before.back());
    }
    ReferenceRecord added;
    StoreField(added.Title, "Appended");
    FUZZ_CHECK(file.Append(added) == count);
    FUZZ_CHECK(file.Count() == count + 1);
    for (std::int32_t i = 0; i < count; ++i) {
        FUZZ_CHECK(file.ReadRecord(i) == before[static_cast<std::size_t>(i)]);
    }
    FUZZ_CHECK(file.ReadRecord(count) == added);
    file.Close();
    return 0;
}
