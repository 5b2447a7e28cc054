#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The open project: a reference file of its own (".pro", records in citing order, no header) and
// the name it was created or opened under, ProjectName. Save Project moves the work to another file
// but keeps the name, so Name() and Path() may differ. Every failure other than Open throws a
// FileError.
class ProjectFile {
public:
    // ".pro" is added when the file's own name (after the last "/") has no "." at all.
    static std::string WithDefaultExtension(std::string_view path);

    // Creates the file, or empties an existing one, and keeps it open.
    void Create(const std::string& path);
    // False when the file cannot be opened as asked; nothing changes then.
    bool Open(const std::string& path, FileAccess access = FileAccess::ReadWrite);
    void Close();
    bool IsOpen() const noexcept { return file.IsOpen(); }
    // Open for reading only: every change fails with a FileError, so check first.
    bool IsReadOnly() const noexcept { return file.IsReadOnly(); }
    // ProjectName: empty when no project was ever opened.
    const std::string& Name() const noexcept { return name; }
    // The file the project works on now.
    const std::string& Path() const noexcept { return file.Path(); }

    std::int32_t Count() const { return file.Count(); }
    ReferenceRecord Read(std::int32_t index) const { return file.RecordAt(index); }
    // True when there is room for one more record.
    bool HasRoom() const { return Count() < MaxRecords; }
    void Append(const ReferenceRecord& record) { file.Append(record); }
    // Puts the record at index, 0 <= index <= Count, moving it and the later ones one place on.
    // Other writers wait until the whole move is done.
    void Insert(std::int32_t index, const ReferenceRecord& record);
    // Drops the record at index, moving the later ones one place back; under the lock too.
    void Remove(std::int32_t index);

    // Save Project: the records are copied into a file of their own beside `target`, which then
    // replaces `target` in a single rename; the project goes on in `target` and the file under the
    // old name is left as it was. Until that rename `target` is untouched, and a copy that fails is
    // removed; no other file is touched, so two programs saving projects at once never meet.
    void MoveTo(const std::string& target);

    // The list lines of every record, numbered from 1.
    std::vector<std::string> ListLines() const;

private:
    ReferenceFile file;
    std::string name;
};
