// The BibTeX and RIS writers over records built from the input, written record by record as an
// export streams them; their output must keep its structure whatever the fields hold. BibTeX: valid
// UTF-8, every entry "@type{key" with a key of ASCII letters and digits that no other entry of the
// export shares (in any case) and a comma after it, one field per line as "  name = {value}", braces that
// never close more than they opened and come back to the entry's own at its end, and a blank line between
// entries. RIS: valid UTF-8, every line a tag, two blanks, a dash and a blank, then a value without
// line breaks; each record from "TY  - " to "ER  - ", a blank line between records.
//
// Records are separated by 0x1E and their fields, in record order, by 0x1F, so that a field can hold
// line breaks and tabs. The first byte's low bit stores the fields without their zero bytes, as a
// damaged file holds them. FuzzSeeds.cpp writes the seeds.

#include "FuzzSupport.h"

#include "import/BibtexExport.h"
#include "import/BibtexKeys.h"
#include "import/RisExport.h"

#include <set>
#include <vector>

namespace {

constexpr char RecordSeparator = '\x1e';
constexpr char FieldSeparator = '\x1f';
constexpr std::size_t MaxRecordsPerInput = 64;

bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        FUZZ_CHECK(end != std::string_view::npos); // every line ends in a line break
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool KeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Checks one entry and returns its key.
std::string CheckBibtexEntry(std::string_view entry) {
    FUZZ_CHECK(ValidUtf8(entry));
    const std::vector<std::string_view> lines = Lines(entry);
    FUZZ_CHECK(lines.size() >= 2);
    std::string_view head = lines.front();
    bool typed = false;
    for (std::string_view type : {"@article{", "@book{", "@incollection{"}) {
        if (head.starts_with(type)) {
            head.remove_prefix(type.size());
            typed = true;
            break;
        }
    }
    FUZZ_CHECK(typed);
    // The key ends in a comma even when no field follows: readers need it.
    FUZZ_CHECK(head.ends_with(','));
    head.remove_suffix(1);
    FUZZ_CHECK(!head.empty());
    for (char c : head)
        FUZZ_CHECK(KeyCharacter(c));
    FUZZ_CHECK(lines.back() == "}");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        FUZZ_CHECK(line.starts_with("  "));
        line.remove_prefix(2);
        const std::size_t equals = line.find(" = {");
        FUZZ_CHECK(equals != std::string_view::npos && equals > 0);
        for (char c : line.substr(0, equals))
            FUZZ_CHECK(c >= 'a' && c <= 'z');
        if (i + 2 < lines.size()) {
            FUZZ_CHECK(line.ends_with(','));
            line.remove_suffix(1);
        }
        FUZZ_CHECK(line.ends_with('}'));
        // BibTeX counts every brace, a backslash before it or not: the value's own braces pair up,
        // so the field's closing brace is the last one.
        const std::string_view value = line.substr(equals + 4, line.size() - equals - 5);
        int depth = 0;
        for (char c : value) {
            if (c == '{')
                ++depth;
            else if (c == '}')
                FUZZ_CHECK(--depth >= 0);
            FUZZ_CHECK(c != '\r');
        }
        FUZZ_CHECK(depth == 0);
    }
    std::string key(head);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void CheckRisRecord(std::string_view text) {
    FUZZ_CHECK(ValidUtf8(text));
    const std::vector<std::string_view> lines = Lines(text);
    FUZZ_CHECK(lines.size() >= 2);
    FUZZ_CHECK(lines.front() == "TY  - JOUR" || lines.front() == "TY  - BOOK" ||
               lines.front() == "TY  - CHAP");
    FUZZ_CHECK(lines.back() == "ER  - ");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        FUZZ_CHECK(line.size() > 6);
        FUZZ_CHECK(line[0] >= 'A' && line[0] <= 'Z');
        FUZZ_CHECK((line[1] >= 'A' && line[1] <= 'Z') || (line[1] >= '0' && line[1] <= '9'));
        FUZZ_CHECK(line.substr(2, 4) == "  - ");
        FUZZ_CHECK(line.substr(0, 2) != "TY" && line.substr(0, 2) != "ER");
        const std::string_view value = line.substr(6);
        FUZZ_CHECK(value.find('\r') == std::string_view::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = Bytes(data, size);
    const bool raw = size > 0 && (data[0] & 1);
    std::vector<ReferenceRecord> records;
    while (records.size() < MaxRecordsPerInput) {
        const std::size_t end = text.find(RecordSeparator);
        records.push_back(RecordFromLines(text.substr(0, end), raw, FieldSeparator));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }

    BibtexKeys keys;
    std::set<std::string> given;
    std::string bibtex;
    std::string ris;
    for (const ReferenceRecord& record : records) {
        const std::string entry = BibtexEntry(record, keys.Next(record));
        FUZZ_CHECK(given.insert(CheckBibtexEntry(entry)).second);
        bibtex += (bibtex.empty() ? "" : "\n") + entry;

        const std::string risRecord = RisRecord(record);
        CheckRisRecord(risRecord);
        ris += (ris.empty() ? "" : "\n") + risRecord;
    }
    // The whole-export forms are the records' texts in turn.
    FUZZ_CHECK(BibtexExport(records) == bibtex);
    FUZZ_CHECK(RisExport(records) == ris);
    return 0;
}
