#include "cli/CliSupport.h"

#include "listsearch/RecordWalk.h"
#include "store/FileLock.h"
#include "store/ReferenceKey.h"
#include "store/Windows1252.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

void Fail(const std::string& path, std::string_view reason) {
    throw CliError(path + ": " + std::string(reason));
}

void Warn(const std::string& path, std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "folian-cli: %s: %.*s\n", path.c_str(), static_cast<int>(text.size()), text.data());
}

namespace {

// The tail of partial record that the file has once no writer holds its lock (a shared lock keeps
// writers out only while the size is taken); nothing when a writer keeps the lock longer than
// writers wait for it, and is still at work.
std::optional<std::uint64_t> TailWithoutWriters(const std::string& path, std::size_t recordSize,
                                                std::uint64_t seen) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return seen;
    const auto deadline = std::chrono::steady_clock::now() + FileLock::WaitLimit();
    auto pause = std::chrono::microseconds(200);
    std::optional<std::uint64_t> tail;
    for (;;) {
        if (::flock(descriptor, LOCK_SH | LOCK_NB) == 0) {
            struct stat status {};
            if (::fstat(descriptor, &status) == 0)
                tail = static_cast<std::uint64_t>(status.st_size) % recordSize;
            ::flock(descriptor, LOCK_UN);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(50000));
    }
    ::close(descriptor);
    return tail;
}

} // namespace

namespace {

struct stat RegularFileStatus(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        Fail(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        Fail(path, "not a regular file");
    return status;
}

} // namespace

void CheckWholeRecords(const std::string& path, std::size_t recordSize, std::string_view what) {
    const struct stat status = RegularFileStatus(path);
    std::uint64_t tail = static_cast<std::uint64_t>(status.st_size) % recordSize;
    // Another program that appends under the file's lock makes the file end in part of a record
    // until its write is done: only a tail that is there once no writer holds the lock is one that a
    // full disk or a kill left behind.
    if (tail != 0)
        tail = TailWithoutWriters(path, recordSize, tail).value_or(0);
    if (tail != 0)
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
    RegularFileStatus(path);
    if (!file.OpenExisting(path, access))
        FailToOpen(path, access);
    // A BibTeX or PubMed file named in a reference file's place: read as records it would list
    // garbage, and a write into it would lose it.
    if (file.HoldsText())
        Fail(path, "it holds text, not reference records (to take the references of a BibTeX, RIS, "
                   "CSL-JSON or PubMed file into a reference file, use folian-cli import)");
    CheckWholeRecords(path, ReferenceRecordSize, "reference file");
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

std::string RecordText(std::string_view utf8Argument) {
    return Utf8ToWindows1252(utf8Argument);
}
