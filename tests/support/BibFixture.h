#pragma once

// Reference files for tests, written at test time from readable field lists instead of committed
// binary blobs:
//
//     WriteBib(path, {{{"Authors", "Smith J"}, {"Title", "Heart"}}, {{"Title", "Lungs"}}});
//
// Texts are Windows-1252 bytes, stored as the program stores them (cut to the field's capacity).
// The writer and reader go straight through the C++ streams, not through ReferenceFile, so that tests
// of ReferenceFile do not check it against itself.

#include "store/ReferenceRecord.h"

#include <string>
#include <vector>

struct BibField {
    std::string name; // as in ReferenceFields: "Authors", "Title", ...
    std::string text;
    bool operator==(const BibField&) const = default;
};

using BibRecord = std::vector<BibField>;

// Throws std::invalid_argument for a name that is not a field.
ReferenceRecord MakeRecord(const BibRecord& fields);
// The non-empty fields in record order.
BibRecord Fields(const ReferenceRecord& record);

void WriteBib(const std::string& path, const std::vector<BibRecord>& records);
void WriteRecords(const std::string& path, const std::vector<ReferenceRecord>& records);
// The whole records of a file; a partial tail is left out.
std::vector<ReferenceRecord> ReadRecords(const std::string& path);
std::vector<BibRecord> ReadBib(const std::string& path);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// A fresh directory under the temporary directory for one test, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path; }
    // The full path of a file in the directory.
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Every name in the directory, sorted: what a write leaves beside its file.
    std::vector<std::string> Names() const;

private:
    std::string path;
};
