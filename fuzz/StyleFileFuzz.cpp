// A style file of any bytes and length, read through StyleFile; every style is used to format a
// record, then one style is appended, which must leave every whole style before it as it was.

#include "FuzzSupport.h"

#include "styles/Formatter.h"
#include "styles/InTextCitation.h"
#include "styles/StyleFile.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteScratchFile(Bytes(data, size));
    StyleFile file;
    FUZZ_CHECK(file.OpenExisting(ScratchFile()));
    const std::int32_t count = file.Count();
    // The division drops a partial record at the end: a file of two records and five bytes counts
    // 2.
    FUZZ_CHECK(count == static_cast<std::int32_t>(size / StyleRecordSize));

    // Both records are static, so they are built once and serve each later input.
    static const ReferenceRecord article = RecordFromLines(
        "Smith JM, Jones K, Brown L\nA title\nJ Clin Res 1990;12(3):45-67\n1990\nJ Clin Res\n12\n3\n45-67",
        false);
    // The two empty lines keep their places, so that "1-9" is the eighth line here as "45-67" is
    // in the article.
    static const ReferenceRecord book = RecordFromLines(
        "Smith JM\nA chapter\nA book\n1990\nA book\n\n\n1-9\nEditor E\nPublisher\nCity", false);
    // Copies of the records as first read, for the comparison after the append; the bound of 64
    // keeps a long file from slowing the run.
    std::vector<StyleRecord> before;
    for (std::int32_t i = 0; i < count && i < 64; ++i) {
        before.push_back(file.Read(i));
        const StyleRecord& style = before.back();
        for (const ReferenceRecord* record : {&article, &book}) {
            const Citation citation = FormatCitation(*record, style);
            FUZZ_CHECK(citation.PlainText.size() <= MaxCitationLength);
            (void)BuildInTextCitation(*record, style, InTextMode::Parenthesised, true);
            (void)BuildInTextCitation(*record, style, InTextMode::YearInParentheses, true);
        }
    }
    if (!file.IsFull()) {
        StyleRecord added;
        StoreField(added.StyleName, "Appended");
        // Indexes start at 0, so the appended style gets the old count as its index.
        FUZZ_CHECK(file.Append(added) == count);
        FUZZ_CHECK(file.Count() == count + 1);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const StyleRecord again = file.Read(static_cast<std::int32_t>(i));
            // Compares whole records byte by byte, not just the text of their fields.
            FUZZ_CHECK(std::memcmp(&again, &before[i], StyleRecordSize) == 0);
        }
    }
    file.Close();
    return 0;
}
