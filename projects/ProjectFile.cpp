/*
 * Keeps a project as an ordered reference file and changes that order by shifting whole records in
 * place. Insert and Remove hold the write lock from before the count is read until the last write,
 * so the count stays valid throughout.
 */
#include "projects/ProjectFile.h"

#include "projects/ProjectListLine.h"
#include "store/BinaryFile.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/ReferenceFileCopy.h"

#include <utility>

std::string ProjectFile::WithDefaultExtension(std::string_view path) {
    return ::WithDefaultExtension(path, ".pro");
}

void ProjectFile::Create(const std::string& path) {
    file.Close();
    file.Create(path);
    name = path;
}

bool ProjectFile::Open(const std::string& path, FileAccess access) {
    // Opened apart, so a failure leaves the current project open.
    ReferenceFile opened;
    if (!opened.OpenExisting(path, access)) {
        return false;
    }
    file.Close();
    file = std::move(opened);
    name = path;
    return true;
}

void ProjectFile::Close() {
    file.Close();
}

void ProjectFile::Insert(std::int32_t index, const ReferenceRecord& record) {
    const FileLock lock = file.LockForWriting();
    const std::int32_t count = Count();
    if (index < 0 || index > count) {
        throw FileError(FileOperation::Write, Path(), 0, "no such place in the project");
    }
    // From the end backwards, so that a failure part way leaves a record twice rather than none.
    for (std::int32_t i = count; i > index; --i) {
        file.Seek(i);
        file.Write(file.ReadRecord(i - 1));
    }
    file.Seek(index);
    file.Write(record);
}

void ProjectFile::Remove(std::int32_t index) {
    const FileLock lock = file.LockForWriting();
    const std::int32_t count = Count();
    if (index < 0 || index >= count) {
        throw FileError(FileOperation::Write, Path(), 0, "no such record in the project");
    }
    // Removing 1 from A B C D gives A C C D, then A C D D; the cut drops the last. For the last
    // record only the cut is needed.
    for (std::int32_t i = index; i + 1 < count; ++i) {
        file.ReplaceRecord(i, file.ReadRecord(i + 1));
    }
    file.Seek(count - 1);
    file.Truncate();
}

void ProjectFile::MoveTo(const std::string& target) {
    // The project is in target from here on, even if closing the old file fails.
    ReferenceFile previous = std::exchange(file, ReplaceWithCopy(file, target));
    previous.Close();
}

std::vector<std::string> ProjectFile::ListLines() const {
    std::vector<std::string> lines;
    const std::int32_t count = Count();
    lines.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        lines.push_back(ProjectListLine(i + 1, file.RecordAt(i)));
    }
    return lines;
}
