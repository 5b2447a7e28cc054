// The interchange text a DDE client pokes.

#include "FuzzSupport.h"

#include "import/InterchangeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Bytes(data, size);
    (void)HasInterchangeMarker(text);
    ReferenceRecord record;
    (void)ParseInterchangeText(text, record);
    for (const ReferenceField& field : ReferenceFields) {
        const std::string_view value = FieldText(record, field);
        FUZZ_CHECK(value.size() < field.size); // every stored value keeps its zero byte
    }
    // The server only ever hands over what fits its receive buffer.
    ReferenceRecord bounded;
    (void)ParseInterchangeText(text.substr(0, InterchangeTextLimit), bounded);
    return 0;
}
