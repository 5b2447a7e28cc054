/*
 * Opens and reads reference files for the commands, and reports what goes wrong as a CliError that
 * names the path. OpenReferenceFile checks the file's kind and size before it opens it, and the
 * two reading functions expect a file that is already open. RecordObject and RecordText convert
 * between the records' Windows-1252 and the UTF-8 used outside.
 */
#include "cli/CliSupport.h"

#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

void Fail(const std::string& path, std::string_view reason) {
    throw CliError(path + ": " + std::string(reason));
}

void Warn(const std::string& path, std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "folian-cli: %s: %.*s\n", path.c_str(), static_cast<int>(text.size()), text.data());
}

void CheckWholeRecords(const std::string& path, std::size_t recordSize, std::string_view what) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        Fail(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        Fail(path, "not a regular file");
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // With records of 100 bytes, a file of 250 leaves a tail of 50 and draws the warning.
    if (const std::uint64_t tail = size % recordSize; tail != 0)
        Warn(path, "the " + std::string(what) + " ends in a partial record of " + std::to_string(tail) +
                       (tail == 1 ? " byte" : " bytes") + ", which does not count");
}

void FailToOpen(const std::string& path, FileAccess access) {
    // Saved first, because the read-only check may itself change errno.
    const int errorCode = errno;
    if (access != FileAccess::ReadOnly && IsReadOnlyFile(path))
        Fail(path, ReadOnlyReason);
    Fail(path, std::strerror(errorCode));
}

void OpenReferenceFile(ReferenceFile& file, const std::string& path, FileAccess access) {
    CheckWholeRecords(path, ReferenceRecordSize, "reference file");
    if (!file.OpenExisting(path, access))
        FailToOpen(path, access);
}

ReferenceRecord ReadNumberedRecord(ReferenceFile& file, std::int64_t number) {
    const std::int32_t count = file.Count();
    // Compared in 64 bits before the cast below: 4294967297 would otherwise narrow to index 0 and
    // return the first record.
    if (number < 1 || number > count)
        Fail(file.Path(), "no record " + std::to_string(number) + " (the file holds " +
                              std::to_string(count) + (count == 1 ? " record)" : " records)"));
    return file.ReadRecord(static_cast<std::int32_t>(number - 1));
}

std::vector<ReferenceRecord> ReadAllRecords(ReferenceFile& file) {
    std::vector<ReferenceRecord> records;
    RecordWalk walk(file);
    ReferenceRecord record;
    while (walk.Next(record))
        records.push_back(record);
    return records;
}

nlohmann::ordered_json RecordObject(const ReferenceRecord& record, std::optional<std::int64_t> number) {
    // ordered_json keeps the order of insertion, so "number" comes first and the fields follow as
    // ReferenceFields lists them.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (number)
        object["number"] = *number;
    for (const ReferenceField& field : ReferenceFields)
        object[std::string(field.name)] = Windows1252ToUtf8(FieldText(record, field));
    return object;
}

std::string RecordText(std::string_view utf8Argument) {
    return Utf8ToWindows1252(utf8Argument);
}
