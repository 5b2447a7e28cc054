#pragma once

#include "import/ImportHost.h"
#include "store/ReferenceStore.h"

#include <optional>
#include <string>

// A reference file named without an extension gets ".bib"; only the file's own name counts, not a
// "." in a directory.
std::string ImportTargetName(const std::string& path);

// The reference-file half of an ImportHost over the store: appends to the open file, creates the
// target the user names, and asks for record 0 at the end. The menu command supplies the dialogs and
// the main window's part.
class StoreImportHost : public ImportHost {
public:
    explicit StoreImportHost(ReferenceStore& store) : store(store) {}

    bool FileOpen() const override { return store.FileOpen; }
    std::int32_t RecordCount() const override;
    bool OpenTarget() override;
    void WriteReference(const ReferenceRecord& reference) override;
    void ShowFirstRecord() override;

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
};
