/*
 * Turns readable name and text pairs into ReferenceRecord values and files for tests, and back
 * again. A file is the raw bytes of its records laid end to end with no header, so its format is
 * the memory layout of ReferenceRecord. WriteBib goes through MakeRecord and WriteRecords, ReadBib
 * through ReadRecords and Fields, and both end in the plain byte functions. ScratchDirectory
 * supplies a folder that lasts as long as the object.
 */
#include "support/BibFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ReferenceRecord MakeRecord(const BibRecord& fields) {
    ReferenceRecord record;
    for (const BibField& field : fields) {
        // A misspelled field name in a test throws here instead of silently leaving the field out.
        const ReferenceField* target = FindField(field.name);
        if (!target)
            throw std::invalid_argument("no record field named " + field.name);
        StoreField(record, *target, field.text);
    }
    return record;
}

BibRecord Fields(const ReferenceRecord& record) {
    BibRecord fields;
    // The result follows the order of ReferenceFields, whatever order MakeRecord was given, and
    // leaves out empty fields; expected values must be written the same way.
    for (const ReferenceField& field : ReferenceFields) {
        if (const auto text = FieldText(record, field); !text.empty())
            fields.push_back({std::string(field.name), std::string(text)});
    }
    return fields;
}

void WriteRecords(const std::string& path, const std::vector<ReferenceRecord>& records) {
    std::string bytes;
    for (const ReferenceRecord& record : records)
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    WriteBytes(path, bytes);
}

void WriteBib(const std::string& path, const std::vector<BibRecord>& records) {
    std::vector<ReferenceRecord> built;
    for (const BibRecord& fields : records)
        built.push_back(MakeRecord(fields));
    WriteRecords(path, built);
}

std::vector<ReferenceRecord> ReadRecords(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    // The division rounds down, so a partial record at the end is ignored: two records and 5 more
    // bytes give 2.
    std::vector<ReferenceRecord> records(bytes.size() / sizeof(ReferenceRecord));
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(ReferenceRecord));
    return records;
}

std::vector<BibRecord> ReadBib(const std::string& path) {
    std::vector<BibRecord> records;
    for (const ReferenceRecord& record : ReadRecords(path))
        records.push_back(Fields(record));
    return records;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only at the
    // end.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folianex-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern then holds
    // the real name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory from " + pattern);
    path = pattern;
}

std::vector<std::string> ScratchDirectory::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // A test may have taken away rights on the folder; the owner needs them back before its
    // entries can be listed and removed. Errors go to ignored because an exception leaving a
    // destructor would end the test program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}
