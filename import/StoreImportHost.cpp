#include "import/StoreImportHost.h"

std::string ImportTargetName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.find('.', nameStart) == std::string::npos ? path + ".bib" : path;
}

std::int32_t StoreImportHost::RecordCount() const {
    if (!store.FileOpen)
        return 0;
    // Once positioned, the import is the only writer and appends at the position.
    return atEnd ? store.file.Position() : store.file.Count();
}

bool StoreImportHost::OpenTarget() {
    const std::optional<std::string> chosen = AskTargetFile();
    if (!chosen)
        return false;
    const std::string path = ImportTargetName(*chosen);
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
    store.file.Write(reference);
}

void StoreImportHost::ShowFirstRecord() {
    store.RequestedIndex = 0;
    ShowRecord();
}
