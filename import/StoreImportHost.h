#pragma once

#include "import/BackgroundJob.h"
#include "import/ImportHost.h"
#include "store/ReferenceFile.h"

#include <optional>
#include <string>
#include <vector>

// The reference-file half of an ImportHost over a reference file: appends to it while it is open,
// creates the target the user names, and asks for record 0 at the end. The session (or whoever holds
// the file) supplies the user's part and keeps its own state.
//
// References are appended in batches: a system call per 4442-byte record was most of the time of a
// large import. A batch is written when it is full and whenever the run flushes (before a message,
// before the first record is shown, at the end of the run and when it ends by an exception). A full
// batch is written on a thread of its own while the run reads on; the next full batch, and every
// flush, waits for it first, so at most one batch is on its way to the file, and a failed write is
// the error of the next reference written or of the flush: the run ends there, and the references
// finished after the failed batch are not written. Other programs may append to the file during the
// run; their records and the import's batches interleave, and none is written over.
class StoreImportHost : public ImportHost {
public:
    static constexpr std::size_t BatchRecords = 64;

    explicit StoreImportHost(ReferenceFile& file) : file(file) {}

    bool FileOpen() const override { return file.IsOpen(); }
    std::int32_t RecordCount() const override;
    bool OpenTarget() override;
    void WriteReference(const ReferenceRecord& reference) override;
    void Flush() override;
    void ShowFirstRecord() override;
    void ReadingFrom(ImportSource* source) override { input = source; }
    // References written and not yet in the file.
    std::size_t Unflushed() const { return batched + writingCount; }

protected:
    // The save form of the file dialog with "*.*": the path chosen, or nothing on Cancel.
    virtual std::optional<std::string> AskTargetFile() = 0;
    // Makes the file at `path` (".bib" added) the target, created or emptied, open in `file`.
    virtual void CreateTarget(const std::string& path) { file.Create(path); }
    // The target file was created and is open: the caption becomes "Folianex   " and the path.
    virtual void TargetCreated(const std::string& path) = 0;
    // Record `index` (0, the first) is to be shown in the main window.
    virtual void ShowRecord(std::int32_t index) = 0;

    ReferenceFile& file;

private:
    // Waits for the batch on its way to the file; when its write failed, drops the batch being
    // filled and throws the failure.
    void FinishWriting();

    ImportSource* input = nullptr;
    bool atEnd = false;
    // Once positioned at the end: where the file ended after the last batch written. Every batch
    // is appended at the end as it is then, never at a place worked out before.
    std::int32_t endWritten = 0;
    // Two batches of BatchRecords records, allocated at the first reference: the first batched of one
    // are being filled, the first writingCount of the other are on their way to the file.
    std::vector<ReferenceRecord> batch;
    std::size_t batched = 0;
    std::vector<ReferenceRecord> writing;
    std::size_t writingCount = 0;
    BackgroundJob writer; // last, so that it ends before the batches go
};
