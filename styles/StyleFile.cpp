/*
 * Checks each style number against the file's present length before RecordFile moves the bytes.
 * Write and Append take the lock before counting, so another program that honours it cannot move
 * the end in between.
 */
#include "styles/StyleFile.h"

#include <cerrno>
#include <span>

std::int32_t StyleFile::Count() const {
    return file.Count();
}

StyleRecord StyleFile::Read(std::int32_t index) const {
    file.RequireOpen(FileOperation::Read);
    const std::int32_t count = Count();
    if (index < 0 || index >= count)
        throw FileError(FileOperation::Read, Path(), EINVAL,
                        "no style " + std::to_string(index) + " in a file of " + file.Counted(count));
    StyleRecord style;
    file.ReadRecords(index, std::span(&style, 1));
    return style;
}

void StyleFile::Write(std::int32_t index, const StyleRecord& style) {
    file.RequireOpen(FileOperation::Write);
    const FileLock lock(file, FileOperation::Write);
    const std::int32_t count = Count();
    if (index < 0 || index > count)
        throw FileError(FileOperation::Write, Path(), EINVAL,
                        "style " + std::to_string(index) + " is outside a file of " + file.Counted(count));
    // With 999 styles, number 998 can still be rewritten, but 999 would append and is refused.
    if (index == count && count >= MaxStyles)
        throw FileError(FileOperation::Write, Path(), EFBIG, "the style file holds " + file.Counted(count));
    file.WriteRecords(index, std::span(&style, 1));
}

std::int32_t StyleFile::Append(const StyleRecord& style) {
    file.RequireOpen(FileOperation::Write);
    const FileLock lock(file, FileOperation::Write);
    const std::int32_t index = Count();
    // Write takes the lock again while this one is held, so FileLock has to allow nesting on one
    // file.
    Write(index, style);
    return index;
}
