#include "styles/StyleFile.h"

#include <cerrno>
#include <limits>
#include <span>

namespace {

std::string Styles(std::int32_t count) {
    return std::to_string(count) + (count == 1 ? " style" : " styles");
}

std::uint64_t RecordOffset(std::int32_t index) {
    return static_cast<std::uint64_t>(index) * StyleRecordSize;
}

} // namespace

void StyleFile::RequireOpen(FileOperation operation) const {
    if (!IsOpen())
        throw FileError(operation, Path(), EBADF, "no style file is open");
}

std::int32_t StyleFile::Count() const {
    const std::uint64_t records = file.Size() / StyleRecordSize;
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(records < limit ? records : limit);
}

StyleRecord StyleFile::Read(std::int32_t index) const {
    RequireOpen(FileOperation::Read);
    const std::int32_t count = Count();
    if (index < 0 || index >= count)
        throw FileError(FileOperation::Read, Path(), EINVAL,
                        "no style " + std::to_string(index) + " in a file of " + Styles(count));
    StyleRecord style;
    const auto bytes = std::as_writable_bytes(std::span(&style, 1));
    if (file.ReadAt(RecordOffset(index), bytes) != bytes.size())
        throw FileError(FileOperation::Read, Path(), 0,
                        "the file ended inside style " + std::to_string(index));
    return style;
}

void StyleFile::Write(std::int32_t index, const StyleRecord& style) {
    RequireOpen(FileOperation::Write);
    const FileLock lock(file, FileOperation::Write);
    const std::int32_t count = Count();
    if (index < 0 || index > count)
        throw FileError(FileOperation::Write, Path(), EINVAL,
                        "style " + std::to_string(index) + " is outside a file of " + Styles(count));
    if (index == count && count >= MaxStyles)
        throw FileError(FileOperation::Write, Path(), EFBIG, "the style file holds " + Styles(count));
    file.WriteAt(RecordOffset(index), std::as_bytes(std::span(&style, 1)));
}

std::int32_t StyleFile::Append(const StyleRecord& style) {
    RequireOpen(FileOperation::Write);
    const FileLock lock(file, FileOperation::Write);
    const std::int32_t index = Count();
    Write(index, style);
    return index;
}
