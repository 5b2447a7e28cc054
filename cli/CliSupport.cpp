#include "cli/CliSupport.h"

#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

void Fail(const std::string& path, std::string_view reason) {
    throw CliError(path + ": " + std::string(reason));
}

void CheckWholeRecords(const std::string& path, std::size_t recordSize, std::string_view what) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        Fail(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        Fail(path, "not a regular file");
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size % recordSize != 0)
        Fail(path, "not a " + std::string(what) + ": its size, " + std::to_string(size) +
                       " bytes, is not a whole number of " + std::to_string(recordSize) + "-byte records");
}

void OpenReferenceFile(ReferenceFile& file, const std::string& path) {
    CheckWholeRecords(path, ReferenceRecordSize, "reference file");
    if (!file.OpenExisting(path))
        Fail(path, std::strerror(errno));
}

ReferenceRecord ReadNumberedRecord(ReferenceFile& file, std::int64_t number) {
    const std::int32_t count = file.Count();
    if (number < 1 || number > count)
        Fail(file.Path(), "no record " + std::to_string(number) + " (the file holds " + std::to_string(count) +
                              (count == 1 ? " record)" : " records)"));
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

std::string RecordText(std::string_view utf8Argument) {
    return Utf8ToWindows1252(utf8Argument);
}

void CheckNotSameFile(const std::string& inputPath, const std::string& outputPath) {
    std::error_code error;
    if (std::filesystem::equivalent(inputPath, outputPath, error))
        Fail(outputPath, "is the file being read; name another output file");
}

void WriteOutput(std::string_view text, const std::string& path) {
    if (path.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
            Fail("standard output", std::strerror(errno));
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        Fail(path, std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        Fail(path, "could not be written");
}
