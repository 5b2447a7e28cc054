#include "store/ReferenceFileCopy.h"

#include "store/FileError.h"
#include "store/ReplacementFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <span>

ReferenceFile ReplaceWithCopy(ReferenceFile& from, const std::string& target) {
    // A pipe or a device cannot be renamed over, and writing records into it would block or lose
    // them; creating a reference file there is refused too.
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw FileError(FileOperation::Create, target, 0, "not a regular file");
    }
    {
        // Removes its file beside the target unless committed, however the copy ends.
        ReplacementFile copy(target);
        const std::int32_t count = from.Count();
        for (std::int32_t i = 0; i < count; ++i) {
            const ReferenceRecord record = from.ReadRecord(i);
            copy.Write(std::as_bytes(std::span(&record, 1)));
        }
        copy.Commit();
    }
    ReferenceFile saved;
    if (!saved.OpenExisting(target)) {
        throw FileError(FileOperation::Open, target, errno);
    }
    return saved;
}
