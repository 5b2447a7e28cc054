#pragma once

#include "import/ImportHost.h"
#include "store/ReferenceStore.h"

#include <optional>
#include <string>
#include <vector>

// The reference-file half of an ImportHost over the store: appends to the open file, creates the
// target the user names, and asks for record 0 at the end. The menu command supplies the dialogs and
// the main window's part.
//
// References are appended in batches: a system call per 4442-byte record was most of the time of a
// large import. A batch is written when it is full and whenever the run flushes (before a message,
// before the first record is shown, at the end of the run and when it ends by an exception).
class StoreImportHost : public ImportHost {
public:
    static constexpr std::size_t BatchRecords = 64;

    explicit StoreImportHost(ReferenceStore& store) : store(store) {}

    bool FileOpen() const override { return store.FileOpen; }
    std::int32_t RecordCount() const override;
    bool OpenTarget() override;
    void WriteReference(const ReferenceRecord& reference) override;
    void Flush() override;
    void ShowFirstRecord() override;
    // References written and not yet in the file.
    std::size_t Unflushed() const { return batch.size(); }

protected:
    // The save form of the file dialog with "*.*": the path chosen, or nothing on Cancel.
    virtual std::optional<std::string> AskTargetFile() = 0;
    // The target file was created and is open: the caption becomes "Folianex   " and the path.
    virtual void TargetCreated(const std::string& path) = 0;
    // RequestedIndex is 0: show it in the main window.
    virtual void ShowRecord() = 0;

    ReferenceStore& store;

private:
    bool atEnd = false;
    std::vector<ReferenceRecord> batch;
};
