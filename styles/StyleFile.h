#pragma once

#include "store/BinaryFile.h"
#include "store/FileLock.h"
#include "store/RecordFile.h"
#include "styles/StyleRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view StyleFileName = "revirir.st1";

// Record numbers 0-998: 999 is the item value of "NEW STYLE", so a 1000th style is refused rather
// than given a number the combo box cannot tell from it.
inline constexpr std::int32_t MaxStyles = 999;

// The style file: StyleRecords back to back, no header; style n lies at 199 * n. The count is taken
// from the file's length each time, and a trailing partial record is not counted: the next append
// writes over it. Every write holds the file's lock, and an append goes wherever the end is under
// it, so that styles added by several programs at once all land. Every failure other than
// OpenExisting throws a FileError.
class StyleFile {
public:
    // False when the file cannot be opened as asked; the caller reports it.
    bool OpenExisting(const std::string& path, FileAccess access = FileAccess::ReadWrite) {
        return file.OpenExisting(path, access);
    }
    // Creates the file, or empties an existing one.
    void Create(const std::string& path) { file.Create(path); }
    // Opens the file for reading and writing, or creates it empty when there is none. Throws.
    void OpenOrCreate(const std::string& path) { file.OpenOrCreate(path); }
    void Close() { file.Close(); }
    bool IsOpen() const noexcept { return file.IsOpen(); }
    // Open for reading only: every write fails with a FileError, so check first.
    bool IsReadOnly() const noexcept { return file.IsReadOnly(); }
    const std::string& Path() const noexcept { return file.Path(); }

    // Whole records only.
    std::int32_t Count() const;
    // True when no further style may be appended.
    bool IsFull() const { return Count() >= MaxStyles; }

    // 0 <= index < Count.
    StyleRecord Read(std::int32_t index) const;
    // 0 <= index <= Count; index == Count appends, which a full file refuses with EFBIG.
    void Write(std::int32_t index, const StyleRecord& style);
    // Writes at the end as it is under the lock and returns the new record's number.
    std::int32_t Append(const StyleRecord& style);

private:
    RecordFile<StyleRecord> file{{"style", "styles", "no style file is open"}};
};
