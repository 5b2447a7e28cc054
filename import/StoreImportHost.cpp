#include "import/StoreImportHost.h"

#include "store/FileNames.h"

std::int32_t StoreImportHost::RecordCount() const {
    if (!store.FileOpen)
        return 0;
    // Once positioned, the import is the only writer and appends at the position.
    if (atEnd)
        return store.file.Position() + static_cast<std::int32_t>(batch.size());
    return store.file.Count();
}

bool StoreImportHost::OpenTarget() {
    const std::optional<std::string> chosen = AskTargetFile();
    if (!chosen)
        return false;
    const std::string path = WithBibExtension(*chosen);
    store.file.Create(path);
    atEnd = true;
    store.FileOpen = true;
    store.CurrentIndex = 0;
    TargetCreated(path);
    return true;
}

void StoreImportHost::WriteReference(const ReferenceRecord& reference) {
    if (!atEnd) {
        store.file.Seek(store.file.Count());
        atEnd = true;
    }
    if (batch.capacity() == 0)
        batch.reserve(BatchRecords);
    batch.push_back(reference);
    if (batch.size() >= BatchRecords)
        Flush();
}

void StoreImportHost::Flush() {
    if (batch.empty())
        return;
    // A batch is offered to the file once: a failed write ends the run with its error, and the flush
    // on the way out must not try it again.
    std::vector<ReferenceRecord> records;
    records.swap(batch);
    store.file.WriteRecords(records);
    records.clear();
    batch.swap(records);
}

void StoreImportHost::ShowFirstRecord() {
    Flush();
    store.RequestedIndex = 0;
    ShowRecord();
}
